/*
 * Runs a language server session: each message body is parsed, requests and notifications are
 * dispatched through name-to-member tables, and replies and publications go out through the sink.
 * Requests and notifications other than initialize and exit are turned away until initialize has
 * built the workspace. After shutdown every request is refused. Document notifications update the
 * open documents and mark the workspace stale. Idle, or the next request, rebuilds and publishes
 * diagnostics. Places from the analysis are byte columns, converted to the negotiated encoding
 * through the per-file line cache lines_, which is emptied whenever texts may have changed.
 */
#include "lsp/server.h"

#include <unistd.h>

#include <exception>
#include <new>
#include <set>

#include "lsp/file_paths.h"
#include "lsp/uri.h"
#include "platform/paths.h"
#include "vornak/tool_config.h"

namespace lsp {
namespace {

constexpr std::string_view kServerName = "vornak-lsp";
constexpr std::string_view kServerVersion = "0.2.1";

// LSP numbers of the kinds the server hands out.
constexpr int kSeverityError = 1;
constexpr int kSeverityWarning = 2;
constexpr int kSeverityInformation = 3;
constexpr int kSymbolModule = 2;
constexpr int kSymbolFunction = 12;
constexpr int kSyncIncremental = 2;

// Maps the analysis's completion kinds to the protocol's item kind numbers; a value outside the
// enum falls through to 1.
int CompletionItemKind(CompletionKind kind) {
  switch (kind) {
    case CompletionKind::kInstruction:
      return 3;  // Function
    case CompletionKind::kKeyword:
      return 14;
    case CompletionKind::kLabel:
      return 18;  // Reference
    case CompletionKind::kMission:
      return 17;  // File
    case CompletionKind::kVariable:
      return 6;
    case CompletionKind::kModel:
      return 7;  // Class
    case CompletionKind::kObject:
      return 5;  // Field
  }
  return 1;
}

// Used inside handlers so that Request answers with InvalidParams instead of an internal error.
[[noreturn]] void InvalidParams(std::string message) {
  throw RequestError{ErrorCode::kInvalidParams, std::move(message)};
}

// Falls back to "/" when getcwd fails, for instance on a longer path than the 4096-byte buffer. On
// success the buffer is cut at the terminating NUL.
std::string CurrentFolder() {
  std::string folder(4096, '\0');
  if (getcwd(folder.data(), folder.size()) == nullptr) return "/";
  folder.resize(folder.find('\0'));
  return folder;
}

}  // namespace

// Every handler must appear in one of the two tables. A method missing here is answered
// MethodNotFound as a request or silently dropped as a notification, even if the member exists.
Server::Server(ServerContext context, Sink send)
    : context_(std::move(context)),
      send_(std::move(send)),
      requests_({
          {"initialize", &Server::Initialize},
          {"shutdown", &Server::Shutdown},
          {"textDocument/hover", &Server::Hover},
          {"textDocument/completion", &Server::Completion},
          {"textDocument/definition", &Server::Definition},
          {"textDocument/references", &Server::References},
          {"textDocument/documentSymbol", &Server::DocumentSymbols},
          {"workspace/symbol", &Server::WorkspaceSymbols},
      }),
      notifications_({
          {"initialized", &Server::Initialized},
          {"exit", &Server::Exit},
          {"textDocument/didOpen", &Server::DidOpen},
          {"textDocument/didChange", &Server::DidChange},
          {"textDocument/didSave", &Server::DidSave},
          {"textDocument/didClose", &Server::DidClose},
          {"workspace/didChangeWatchedFiles", &Server::DidChangeWatchedFiles},
      }) {}

void Server::Log(const std::string& text) const {
  if (context_.log != nullptr) std::fprintf(context_.log, "vornak-lsp: %s\n", text.c_str());
}

// The line cache is emptied first because the previous message may have changed a document's text.
void Server::Receive(std::string_view body) {
  lines_.clear();
  ReadResult read = ReadMessage(body);
  if (read.failure) {
    Log(read.failure->message);
    // A body that cannot be read is answered with the id the reader recovered, which may be null,
    // so the client learns of it without the session ending.
    send_(ErrorMessage(read.failure->id, read.failure->code, read.failure->message));
    return;
  }
  const Message& message = *read.message;
  switch (message.kind) {
    case Message::Kind::kRequest:
      return Request(message);
    case Message::Kind::kNotification:
      return Notification(message);
    case Message::Kind::kResponse:
      return;  // the server sends no requests, so there is nothing to match it with
  }
}

// Checks run in a fixed order: shutdown first, so that even initialize is refused after shutdown,
// then initialization, then the method name. Before initialize an unknown method therefore gets
// ServerNotInitialized, not MethodNotFound.
void Server::Request(const Message& message) {
  try {
    if (shut_down_) throw RequestError{ErrorCode::kInvalidRequest, "the server is shut down"};
    const auto handler = requests_.find(message.method);
    if (!initialized_ && message.method != "initialize") {
      throw RequestError{ErrorCode::kServerNotInitialized, "the server is not initialized"};
    }
    if (handler == requests_.end()) {
      throw RequestError{ErrorCode::kMethodNotFound, "no method " + message.method};
    }
    // A request wants the latest build anyway: what it changed is published first, so that a
    // client that never pauses still gets its diagnostics.
    if (initialized_) Idle();
    // Handlers run only once initialized_ is set, so they may dereference workspace_ without
    // checking.
    send_(ResponseMessage(message.id, (this->*handler->second)(message.params)));
  } catch (const RequestError& error) {
    send_(ErrorMessage(message.id, error.code, error.message));
  } catch (const Json::exception& error) {
    send_(ErrorMessage(message.id, ErrorCode::kInvalidParams, error.what()));
  } catch (const std::exception& error) {
    // Only unexpected exceptions are logged; protocol errors reach the client alone.
    Log(message.method + ": " + error.what());
    send_(ErrorMessage(message.id, ErrorCode::kInternalError, error.what()));
  }
}

// Notifications get no reply, so any failure is only logged. Unknown methods and anything before
// initialize are dropped, except exit, which must work at any time and touches no workspace state.
void Server::Notification(const Message& message) {
  const auto handler = notifications_.find(message.method);
  if (handler == notifications_.end()) return;  // "$/..." and the rest may be dropped
  if (!initialized_ && message.method != "exit") return;
  try {
    (this->*handler->second)(message.params);
  } catch (const RequestError& error) {
    Log(message.method + ": " + error.message);
  } catch (const std::exception& error) {
    Log(message.method + ": " + error.what());
  }
}

void Server::Idle() {
  // Nothing to do before initialize or when no document changed since the last refresh.
  if (workspace_ == nullptr || !workspace_->stale()) return;
  // Refresh may rebuild from new texts, so cached lines from earlier conversions would give wrong
  // columns.
  lines_.clear();
  try {
    const std::vector<Workspace::Publication> publications = workspace_->Refresh();
    for (const Workspace::Publication& publication : publications) {
      Json diagnostics = Json::array();
      for (const FileDiagnostic& diagnostic : publication.diagnostics) {
        // Severity maps error to 1 and warning to 2. Every other severity is published as 3.
        Json item = {{"range", ToJson(RangeOf(diagnostic.place))},
                     {"severity", diagnostic.severity == vornak::Severity::kError ? kSeverityError
                                  : diagnostic.severity == vornak::Severity::kWarning
                                      ? kSeverityWarning
                                      : kSeverityInformation},
                     {"source", "vornak"},
                     {"message", diagnostic.message}};
        if (!diagnostic.code.empty()) item["code"] = diagnostic.code;
        if (!diagnostic.related.empty()) {
          Json related = Json::array();
          for (const FileDiagnostic::Related& note : diagnostic.related) {
            related.push_back(
                {{"location", LocationJson(UriOfPath(note.place.path), RangeOf(note.place))},
                 {"message", note.message}});
          }
          item["relatedInformation"] = std::move(related);
        }
        diagnostics.push_back(std::move(item));
      }
      Json params = {{"uri", UriOfPath(publication.path)}, {"diagnostics", std::move(diagnostics)}};
      // The version is attached only for documents the client has open; files read from disk carry
      // none.
      if (const Document* document = documents_.Find(publication.path)) {
        params["version"] = document->version;
      }
      send_(NotificationMessage("textDocument/publishDiagnostics", std::move(params)));
    }
  } catch (const std::exception& error) {
    Log(std::string("building: ") + error.what());
  }
}

std::string Server::PathOfUri(const std::string& uri) const {
  const std::optional<std::string> path = PathFromUri(uri);
  if (!path || path->empty() || path->front() != '/') {
    throw RequestError{ErrorCode::kInvalidParams, "not a file URI: " + uri};
  }
  return CanonicalPath(*path);
}

std::string Server::UriOfPath(const std::string& path) const {
  // An open document keeps the exact URI the client sent, so replies echo the client's spelling
  // instead of one rebuilt from the canonical path.
  if (const Document* document = documents_.Find(path)) return document->uri;
  return UriFromPath(path);
}

// Converts a byte range on one line into protocol columns. Each file's lines are split once per
// message and reused from lines_.
Range Server::RangeOf(const Place& place) {
  auto found = lines_.find(place.path);
  if (found == lines_.end()) {
    found = lines_.emplace(place.path, TextLines(workspace_->TextOf(place.path))).first;
  }
  const std::string_view line = found->second.Line(static_cast<size_t>(place.line));
  const int64_t begin = ColumnOfByte(line, place.begin, encoding_);
  // kLineEnd stands for the whole rest of the line. The end is clamped so that it is never before
  // the start.
  const int64_t end =
      ColumnOfByte(line, place.end == kLineEnd ? line.size() : place.end, encoding_);
  return {{place.line, begin}, {place.line, std::max(begin, end)}};
}

// Locations come out in the order the analysis gave them.
Json Server::LocationsOf(const std::vector<Place>& places) {
  Json locations = Json::array();
  for (const Place& place : places) {
    locations.push_back(LocationJson(UriOfPath(place.path), RangeOf(place)));
  }
  return locations;
}

Json Server::SymbolsOf(const std::vector<SymbolAnswer>& symbols) {
  Json list = Json::array();
  for (const SymbolAnswer& symbol : symbols) {
    list.push_back(
        {{"name", symbol.name},
         {"kind", symbol.kind == SymbolAnswer::Kind::kLabel ? kSymbolFunction : kSymbolModule},
         {"location", LocationJson(UriOfPath(symbol.place.path), RangeOf(symbol.place))},
         {"containerName", symbol.container}});
  }
  return list;
}

// The position's character is converted from the negotiated units back to a byte column, which is
// what the analysis methods take. analysis is null when no project covers the file, and each
// handler then gives its empty answer.
Server::Target Server::TargetOf(const Json& params) {
  const DocumentPosition at = ReadDocumentPosition(params);
  Target target;
  target.path = PathOfUri(at.uri);
  target.analysis = workspace_->AnalysisFor(target.path);
  target.line = at.position.line;
  // emplace keeps an entry already cached during this message; line_text is viewed from the entry
  // held in lines_.
  const TextLines& lines =
      lines_.emplace(target.path, TextLines(workspace_->TextOf(target.path))).first->second;
  target.line_text = lines.Line(static_cast<size_t>(at.position.line));
  target.column = ByteOfColumn(target.line_text, at.position.character, encoding_);
  return target;
}

Json Server::Initialize(const Json& params) {
  // initialized_ is set only at the end, so an initialize rejected for bad params leaves the
  // server uninitialized and may be sent again.
  if (initialized_) throw RequestError{ErrorCode::kInvalidRequest, "initialize was sent twice"};
  if (!params.is_object()) InvalidParams("initialize needs its parameters");

  // UTF-8 columns when the client offers them: they are the byte columns the build counts.
  if (const Json* general = OptionalMember(Member(params, "capabilities"), "general")) {
    if (const Json* encodings = OptionalMember(*general, "positionEncodings")) {
      if (encodings->is_array()) {
        for (const Json& encoding : *encodings) {
          // Any "utf-8" entry in the client's list wins, whatever its position. Otherwise the
          // UTF-16 default stays.
          if (encoding == "utf-8") encoding_ = PositionEncoding::kUtf8;
        }
      }
    }
  }

  // Relative paths of the options are taken from the workspace's root.
  std::string root = CurrentFolder();
  if (const Json* root_uri = OptionalMember(params, "rootUri"); root_uri && root_uri->is_string()) {
    if (const std::optional<std::string> path = PathFromUri(root_uri->get<std::string>())) {
      // A rootUri that is missing, not a string or not an absolute file path leaves the current
      // folder as root.
      if (!path->empty() && path->front() == '/') root = *path;
    }
  }
  WorkspaceSettings settings;
  const std::string program_folder(platform::FolderPart(context_.program_path));
  // The tool configuration is looked for from the executable's folder, with the process
  // environment, before any client option is read.
  settings.build.tool_config =
      vornak::FindToolConfig("", program_folder + "vornak", context_.environment).path;
  if (const Json* options = OptionalMember(params, "initializationOptions")) {
    // An absent option gives an empty string, which the settings treat as unset. An empty string
    // also stays empty. A non-string fails the whole initialize. Any other value is made canonical
    // against root.
    const auto option = [&](std::string_view name) -> std::string {
      const Json* value = OptionalMember(*options, name);
      if (value == nullptr) return {};
      if (!value->is_string())
        InvalidParams("initializationOptions." + std::string(name) + " is not a string");
      const std::string text = value->get<std::string>();
      return text.empty() ? text : CanonicalPath(text, root);
    };
    settings.project = option("project");
    settings.build.opcodes = option("opcodes");
    settings.build.ide = option("ide");
  }
  // The workspace reads open texts through documents_, so documents_ must outlive it; it is
  // declared before workspace_.
  workspace_ = std::make_unique<Workspace>(std::move(settings), documents_);
  initialized_ = true;

  return {
      {"capabilities",
       {{"positionEncoding", EncodingName(encoding_)},
        {"textDocumentSync",
         {{"openClose", true}, {"change", kSyncIncremental}, {"save", {{"includeText", false}}}}},
        {"hoverProvider", true},
        {"completionProvider", {{"triggerCharacters", {"@", "$", "%", "&"}}}},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"documentSymbolProvider", true},
        {"workspaceSymbolProvider", true}}},
      {"serverInfo", {{"name", kServerName}, {"version", kServerVersion}}}};
}

Json Server::Shutdown(const Json&) {
  // Later requests are refused by Request, but notifications still run until exit.
  shut_down_ = true;
  return nullptr;
}

void Server::Exit(const Json&) { exited_ = true; }

Json Server::Hover(const Json& params) {
  const Target target = TargetOf(params);
  if (target.analysis == nullptr) return nullptr;
  const std::optional<HoverAnswer> answer =
      target.analysis->Hover(target.path, target.line, target.column);
  if (!answer) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", answer->markdown}}},
          {"range", ToJson(RangeOf(answer->place))}};
}

Json Server::Completion(const Json& params) {
  const Target target = TargetOf(params);
  if (target.analysis == nullptr) return nullptr;
  const std::optional<CompletionAnswer> answer =
      target.analysis->Complete(target.path, target.line, target.column, target.line_text);
  if (!answer) return nullptr;
  const Json range = ToJson(RangeOf(answer->replace));
  Json items = Json::array();
  for (const CompletionEntry& entry : answer->entries) {
    items.push_back({{"label", entry.label},
                     {"kind", CompletionItemKind(entry.kind)},
                     {"detail", entry.detail},
                     {"textEdit", {{"range", range}, {"newText", entry.label}}}});
  }
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}

Json Server::Definition(const Json& params) {
  const Target target = TargetOf(params);
  if (target.analysis == nullptr) return Json::array();
  return LocationsOf(target.analysis->Definition(target.path, target.line, target.column));
}

Json Server::References(const Json& params) {
  const Target target = TargetOf(params);
  bool include_declaration = false;
  // includeDeclaration is checked before the analysis, so a wrongly typed flag is reported even
  // for a file no project covers. When absent it defaults to false.
  if (const Json* context = OptionalMember(params, "context")) {
    if (const Json* include = OptionalMember(*context, "includeDeclaration")) {
      if (!include->is_boolean()) InvalidParams("includeDeclaration is not a boolean");
      include_declaration = include->get<bool>();
    }
  }
  if (target.analysis == nullptr) return Json::array();
  return LocationsOf(
      target.analysis->References(target.path, target.line, target.column, include_declaration));
}

Json Server::DocumentSymbols(const Json& params) {
  const std::string path = PathOfUri(DocumentUri(params));
  const ProjectAnalysis* analysis = workspace_->AnalysisFor(path);
  if (analysis == nullptr) return Json::array();
  return SymbolsOf(analysis->DocumentSymbols(path));
}

Json Server::WorkspaceSymbols(const Json& params) {
  const std::string query = StringMember(params, "query");
  std::vector<SymbolAnswer> symbols;
  std::set<std::string> seen;  // a file read by two projects is listed once
  for (const ProjectAnalysis* analysis : workspace_->Analyses()) {
    for (SymbolAnswer& symbol : analysis->LabelSymbols(query)) {
      // The NUL separator keeps pairs apart that plain concatenation would merge, such as path "a"
      // with name "bc" and path "ab" with name "c". The first project to report a pair wins.
      const std::string key = symbol.place.path + '\0' + symbol.name;
      if (seen.insert(key).second) symbols.push_back(std::move(symbol));
    }
  }
  return SymbolsOf(symbols);
}

void Server::DidOpen(const Json& params) {
  const Json& item = Member(params, "textDocument");
  Document document{StringMember(item, "uri"), IntegerMember(item, "version"),
                    StringMember(item, "text")};
  // The URI is checked before anything is stored, so a rejected open leaves documents_ unchanged.
  const std::string path = PathOfUri(document.uri);
  documents_.Open(path, std::move(document));
  workspace_->Opened(path);
}

void Server::DidChange(const Json& params) {
  const Json& item = Member(params, "textDocument");
  const std::string path = PathOfUri(StringMember(item, "uri"));
  const int64_t version = IntegerMember(item, "version");
  const Json& list = Member(params, "contentChanges");
  if (!list.is_array()) InvalidParams("contentChanges is not an array");
  // All changes are read before any is applied, so one malformed entry rejects the whole
  // notification and the document stays as it was.
  std::vector<TextChange> changes;
  for (const Json& change : list) {
    TextChange text_change;
    text_change.text = StringMember(change, "text");
    if (const Json* range = OptionalMember(change, "range")) text_change.range = ReadRange(*range);
    changes.push_back(std::move(text_change));
  }
  // Change reports false for a document that was never opened; the resulting error is only logged
  // by Notification.
  if (!documents_.Change(path, version, changes, encoding_)) {
    InvalidParams("didChange for a document that is not open");
  }
  workspace_->Changed(path);
}

// A save sends no text, so the workspace is only marked changed.
void Server::DidSave(const Json& params) { workspace_->Changed(PathOfUri(DocumentUri(params))); }

void Server::DidClose(const Json& params) {
  const std::string path = PathOfUri(DocumentUri(params));
  // The document is closed before the workspace hears of it, so a later refresh of that path reads
  // the file on disk.
  documents_.Close(path);
  workspace_->Closed(path);
}

// The list of changed files is ignored; the workspace is told that files changed.
void Server::DidChangeWatchedFiles(const Json&) { workspace_->FilesChanged(); }

}  // namespace lsp
