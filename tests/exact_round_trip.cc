/*
 * Runs the disassembler and then the assembler in memory on one compiled image and records how far
 * the round trip got. MemoryParts catches each part text the disassembler writes into
 * ExactResult::sources under its path; the assembler then reads those same texts through
 * MemorySources. A platform::Error from either stage ends the trip with its message, and the
 * disassembled and assembled flags show which stage finished.
 */
#include "tests/exact_round_trip.h"

#include <cstdio>
#include <span>

#include "mavren/names.h"
#include "mavren/writer.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/line_reader.h"
#include "vornak/core/build_state.h"
#include "vornak/core/pipeline.h"
#include "vornak/core/statement_reader.h"

namespace roundtrip {
namespace {

// Given to the disassembler as its output folder and to the assembler as its mission folder, so
// the part paths one writes are the ones the other looks for.
constexpr char kMissionFolder[] = "m\\";

class MemoryParts : public mavren::PartSink {
 public:
  explicit MemoryParts(ExactResult* result) : result_(*result) {}
  void Start(int64_t, const std::vector<std::string>&) override {}
  void BeginPart(const std::string& path) override {
    // The first part begun is the main part, which the assembler is given as its part list.
    if (result_.main_path.empty()) result_.main_path = path;
    current_ = &result_.sources[path];
    // A path begun a second time keeps only the text written after the last BeginPart.
    current_->clear();
  }
  void Write(std::string_view text) override { current_->append(text); }
  void EndPart(int64_t) override {}

 private:
  ExactResult& result_;
  std::string* current_ = nullptr;
};

std::FILE* NullConsole() {
  // Opened once for the process; the assembler's console messages go nowhere.
  static std::FILE* file = std::fopen("/dev/null", "w");
  return file;
}

// The first bytes at which |a| and |b| differ, in hexadecimal around them.
std::string FirstDifference(std::string_view a, std::string_view b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  auto around = [at](std::string_view bytes) {
    std::string text;
    char pair[4];
    for (size_t i = at; i < bytes.size() && i < at + 16; ++i) {
      std::snprintf(pair, sizeof pair, "%02X ", static_cast<uint8_t>(bytes[i]));
      text += pair;
    }
    return text;
  };
  return "first difference at offset " + std::to_string(at) + " (lengths " +
         std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ")\n  input:   " + around(a) + "\n  rebuilt: " + around(b);
}

}  // namespace

std::string ExactResult::Report(std::string_view image) const {
  std::string report =
      !assembled ? "the assembler failed: " + message : FirstDifference(image, rebuilt);
  for (const auto& [path, text] : sources) report += "\n--- " + path + "\n" + text;
  return report;
}

ExactResult ExactRoundTrip(std::string_view image, std::string_view opcode_file,
                           mavren::DisSettings settings) {
  ExactResult result;
  // Exact output is forced whatever settings the caller passed.
  settings.exact = 1;
  settings.output_dir = kMissionFolder;
  try {
    const mavren::NameTables names = mavren::LoadNameTables(opcode_file, "scm_asm.ini");
    MemoryParts sink(&result);
    mavren::Disassemble(std::span(reinterpret_cast<const uint8_t*>(image.data()), image.size()),
                        "input.scm", settings, names, sink);
  } catch (const platform::Error& error) {
    result.message = error.what();
    return result;
  }
  result.disassembled = true;

  vornak::BuildState state;
  platform::Console console(NullConsole());
  try {
    platform::LineReader opcodes = platform::LineReader::FromMemory(opcode_file);
    state.opcodes.Load(opcodes, "opcodes.ini");
    state.mission_folder = kMissionFolder;
    state.part_list = {result.main_path};
    vornak::CompileProject(&state, vornak::MemorySources(&result.sources), console);
  } catch (const platform::Error& error) {
    result.message = error.what();
    return result;
  }
  // Set only after CompileProject returned, so Holds compares rebuilt bytes only when they exist.
  result.assembled = true;
  result.rebuilt = std::move(state.compiled);
  return result;
}

}  // namespace roundtrip
