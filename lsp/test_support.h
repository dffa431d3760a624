// Test fixtures of the language server: a project written to a fresh folder, and a client that
// talks to a server in the same process, the way an editor does.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/protocol.h"
#include "lsp/server.h"

namespace lsp {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, canonical, ending in "/".
  const std::string& path() const { return path_; }
  // Writes |text| to the file at |relative|, making its folders.
  void Write(const std::string& relative, std::string_view text) const;
  void Remove(const std::string& relative) const;
  std::string Uri(const std::string& relative) const;

 private:
  std::string path_;
};

// The instruction set and objects of the tests, and a small project that uses them: a main part
// with a mission "dock", in project.ini. Texts use LF line ends.
extern const char* const kTestOpcodes;
extern const char* const kTestObjects;
void WriteTestProject(const TempFolder& folder);

// A client of an in-process server. Requests are answered at once; the server's notifications
// are kept until taken.
class TestClient {
 public:
  TestClient();

  // initialize with |options| as initializationOptions and |capabilities|, then initialized.
  Json Initialize(const TempFolder& folder, Json options, Json capabilities = Json::object());
  // The whole response to a request.
  Json Request(std::string_view method, Json params);
  void Notify(std::string_view method, Json params);
  // Sends a raw message body.
  void Raw(std::string_view body);
  // Lets the server build and publish, as it does when its input is drained.
  void Idle() { server_.Idle(); }

  void Open(const std::string& uri, const std::string& text, int version = 1);
  // Replaces the whole text.
  void Change(const std::string& uri, const std::string& text, int version);

  // The diagnostics last published for |uri| since the last call, or null when none were.
  Json TakeDiagnostics(const std::string& uri);
  // Every message the server sent that was not taken, in order.
  std::vector<Json>& sent() { return sent_; }
  Server& server() { return server_; }

 private:
  std::vector<Json> sent_;
  Server server_;
  int next_id_ = 1;
};

// Params of a textDocument/position request.
Json At(const std::string& uri, int line, int character);

}  // namespace lsp
