// The language server on an arbitrary byte stream as its client's input: framing, JSON, the
// protocol's life cycle, documents of any bytes and every request on them. Sessions open documents
// under a fixed folder that holds a small project (made once), so that inputs reach the builds,
// the index and the answers. Every input must end its session without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "lsp/session.h"

namespace {

// The folder the seed corpus names in its URIs and options.
constexpr const char* kFolder = "/tmp/vornak-lsp-fuzz/";

void WriteFile(const std::string& relative, std::string_view text) {
  const std::filesystem::path path = std::string(kFolder) + relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void MakeProject() {
  WriteFile("data/opcodes.ini",
            "[opcodes]\n0001=1,WAIT_FRAMES\n0002=1,GOTO\n0003=2,SET_VAR\n0009=-1,START_TASK\n"
            "004D=1,GOTO_UNLESS\n00D6=1,IF_ALL\n0107=1,REMOVE_OBJECT\n0213=2,PLACE_OBJECT\n"
            "03A4=1,NAME_PART\n0417=1,START_MISSION\n");
  WriteFile("data/objects.ide", "1200, CRATE_A, crates, 80, 0\n90, BUOY, sea, 40, 0\n");
  WriteFile("project.ini",
            "[script]\nmain_thread=src/main.gsr\noutput=out/game.scm\nmission_dir=src/missions\n");
  WriteFile("src/main.gsr",
            "#mission dock\n@start\n  SET_VAR $shift, 1\n  PLACE_OBJECT %crate_a, %lamp\n"
            "  START_MISSION &dock\n  GOTO @start\n");
  WriteFile("src/missions/dock.gsr",
            "  SET_VAR $SHIFT, 2\n@loop\n  REMOVE_OBJECT %lamp\n  GOTO_UNLESS @loop\n"
            "  GOTO @start\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = (MakeProject(), true);
  (void)made;
  lsp::MessageReader input =
      lsp::MessageReader::FromMemory(std::string_view(reinterpret_cast<const char*>(data), size));
  lsp::ServerContext context{"/nonexistent/vornak-lsp",
                             [](std::string_view) { return std::optional<std::string>(); },
                             nullptr};
  lsp::RunSession(input, [](std::string_view) { return true; }, context);
  return 0;
}
