/*
 * Test fixtures built on two helpers. TempFolder makes a fresh folder with mkdtemp under the
 * system's temporary folder, writes files into it by relative path and removes the whole tree when
 * destroyed; WriteTestProject fills one with an opcode table, an object list, project.ini and two
 * scripts. TestClient holds a Server in the same process whose send callback appends each outgoing
 * message to sent_; Request and TakeDiagnostics then pick their messages out of that list, so they
 * depend on the server having sent them while Receive ran.
 */
#include "lsp/test_support.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "lsp/file_paths.h"
#include "lsp/uri.h"

namespace lsp {

const char* const kTestOpcodes =
    "[opcodes]\n"
    "0001=1,WAIT_FRAMES\n"
    "0002=1,GOTO\n"
    "0003=2,SET_VAR\n"
    "0009=-1,START_TASK\n"
    "004D=1,GOTO_UNLESS\n"
    "00D6=1,IF_ALL\n"
    "0107=1,REMOVE_OBJECT\n"
    "0213=2,PLACE_OBJECT\n"
    "0417=1,START_MISSION\n";

const char* const kTestObjects = "1200, CRATE_A, crates, 80, 0\n90, BUOY, sea, 40, 0\n";

void WriteTestProject(const TempFolder& folder) {
  folder.Write("data/opcodes.ini", kTestOpcodes);
  folder.Write("data/objects.ide", kTestObjects);
  folder.Write(
      "project.ini",
      "[script]\nmain_thread=src/main.gsr\noutput=out/game.scm\nmission_dir=src/missions\n");
  // The trailing numbers are the 0-based line indexes that positions in tests refer to.
  folder.Write("src/main.gsr",
               "#mission dock\n"                   // 0
               "@start\n"                          // 1
               "  SET_VAR $shift, 1\n"             // 2
               "  PLACE_OBJECT %crate_a, %lamp\n"  // 3
               "  START_MISSION &dock\n"           // 4
               "  GOTO @start\n");                 // 5
  folder.Write("src/missions/dock.gsr",
               "  SET_VAR $SHIFT, 2\n"    // 0
               "@loop\n"                  // 1
               "  REMOVE_OBJECT %lamp\n"  // 2
               "  GOTO_UNLESS @loop\n"    // 3
               "  GOTO @start\n");        // 4
}

// mkdtemp fills in the XXXXXX in place; the canonical path gets a trailing "/" so relative names
// can be appended directly.
TempFolder::TempFolder() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/lsp-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = CanonicalPath(pattern) + "/";
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& relative, std::string_view text) const {
  const std::filesystem::path file = path_ + relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

void TempFolder::Remove(const std::string& relative) const {
  std::filesystem::remove(path_ + relative);
}

std::string TempFolder::Uri(const std::string& relative) const {
  return UriFromPath(path_ + relative);
}

// sent_ is declared before server_, so the vector exists before the server and its callback that
// appends to it. The context's function answers every string with no value.
TestClient::TestClient()
    : server_(ServerContext{"/nonexistent/vornak-lsp",
                            [](std::string_view) { return std::optional<std::string>(); }, nullptr},
              [this](const Json& message) { sent_.push_back(message); }) {}

Json TestClient::Initialize(const TempFolder& folder, Json options, Json capabilities) {
  Json response = Request("initialize", {{"processId", nullptr},
                                         {"rootUri", UriFromPath(folder.path())},
                                         {"capabilities", std::move(capabilities)},
                                         {"initializationOptions", std::move(options)}});
  Notify("initialized", Json::object());
  return response;
}

// Ids count up from 1. The response is found only if the server sent it during Receive; it is
// removed from sent_, and when no message has the id the result is null.
Json TestClient::Request(std::string_view method, Json params) {
  const int id = next_id_++;
  Raw(Serialize(RequestMessage(id, method, std::move(params))));
  for (auto message = sent_.begin(); message != sent_.end(); ++message) {
    if (message->contains("id") && (*message)["id"] == id) {
      Json response = std::move(*message);
      sent_.erase(message);
      return response;
    }
  }
  return nullptr;
}

void TestClient::Notify(std::string_view method, Json params) {
  Raw(Serialize(NotificationMessage(method, std::move(params))));
}

void TestClient::Raw(std::string_view body) { server_.Receive(body); }

void TestClient::Open(const std::string& uri, const std::string& text, int version) {
  Notify("textDocument/didOpen",
         {{"textDocument",
           {{"uri", uri}, {"languageId", "gsr"}, {"version", version}, {"text", text}}}});
}

void TestClient::Change(const std::string& uri, const std::string& text, int version) {
  Notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                    {"contentChanges", {{{"text", text}}}}});
}

// Every publication for |uri| is removed and the last one's diagnostics are kept: after two
// publications, the second's list comes back and sent_ holds neither.
Json TestClient::TakeDiagnostics(const std::string& uri) {
  Json found = nullptr;
  for (auto message = sent_.begin(); message != sent_.end();) {
    if ((*message).value("method", "") == "textDocument/publishDiagnostics" &&
        (*message)["params"]["uri"] == uri) {
      found = (*message)["params"]["diagnostics"];
      message = sent_.erase(message);
    } else {
      ++message;
    }
  }
  return found;
}

Json At(const std::string& uri, int line, int character) {
  return {{"textDocument", {{"uri", uri}}},
          {"position", {{"line", line}, {"character", character}}}};
}

}  // namespace lsp
