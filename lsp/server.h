// The language server: one handler per protocol method, dispatched by name, over the workspace of
// open documents and their projects. It follows the protocol's life cycle (initialize, requests,
// shutdown, exit), answers a malformed or unknown request with the protocol's error, and never
// lets a fault in one message end the session.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lsp/documents.h"
#include "lsp/protocol.h"
#include "lsp/workspace.h"
#include "platform/config_search.h"

namespace lsp {

struct ServerContext {
  std::string program_path;  // the server's executable: vornak.ini is looked for beside it
  platform::Environment environment = platform::ProcessEnvironment();
  std::FILE* log = stderr;  // what the server has to say outside the protocol; null: nothing
};

class Server {
 public:
  using Sink = std::function<void(const Json& message)>;

  Server(ServerContext context, Sink send);

  // Handles one message body.
  void Receive(std::string_view body);
  // The input is drained: builds what changed and publishes the diagnostics.
  void Idle();

  bool exited() const { return exited_; }
  // The process's exit status: 0 after shutdown and exit, 1 when the session ended otherwise.
  int exit_status() const { return exited_ && shut_down_ ? 0 : 1; }

 private:
  using RequestHandler = Json (Server::*)(const Json& params);
  using NotificationHandler = void (Server::*)(const Json& params);

  void Request(const Message& message);
  void Notification(const Message& message);
  void Log(const std::string& text) const;

  // The canonical path of a document URI; RequestError for one that names no file.
  std::string PathOfUri(const std::string& uri) const;
  std::string UriOfPath(const std::string& path) const;
  Range RangeOf(const Place& place);
  Json LocationsOf(const std::vector<Place>& places);
  Json SymbolsOf(const std::vector<SymbolAnswer>& symbols);
  // The document, its analysis and the byte column of a textDocument/position request.
  struct Target {
    std::string path;
    const ProjectAnalysis* analysis;
    int64_t line;
    size_t column;
    std::string_view line_text;
  };
  Target TargetOf(const Json& params);

  Json Initialize(const Json& params);
  Json Shutdown(const Json& params);
  Json Hover(const Json& params);
  Json Completion(const Json& params);
  Json Definition(const Json& params);
  Json References(const Json& params);
  Json DocumentSymbols(const Json& params);
  Json WorkspaceSymbols(const Json& params);

  void Initialized(const Json&) {}
  void Exit(const Json& params);
  void DidOpen(const Json& params);
  void DidChange(const Json& params);
  void DidSave(const Json& params);
  void DidClose(const Json& params);
  void DidChangeWatchedFiles(const Json& params);

  ServerContext context_;
  Sink send_;
  const std::unordered_map<std::string_view, RequestHandler> requests_;
  const std::unordered_map<std::string_view, NotificationHandler> notifications_;
  bool initialized_ = false;
  bool shut_down_ = false;
  bool exited_ = false;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  Documents documents_;
  std::unique_ptr<Workspace> workspace_;              // made by initialize
  std::unordered_map<std::string, TextLines> lines_;  // of files whose places are being converted
};

}  // namespace lsp
