// The real vornak-lsp driven over its standard input and output, as an editor drives it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>

#include "lsp/test_support.h"
#include "lsp/transport.h"
#include "lsp/uri.h"

namespace lsp {
namespace {

using Clock = std::chrono::steady_clock;
// Bound on every wait in Await and ExitStatus, so a server that hangs fails within 20 seconds.
constexpr auto kPatience = std::chrono::seconds(20);

// A server process and the client's ends of its pipes. Every wait is bounded, so a server that
// hangs fails the test rather than stalling it.
class ServerProcess {
 public:
  // Forks and execs the built server with its stdin and stdout on two pipes and stderr on
  // /dev/null, inside |folder|; the parent keeps only the write end to the server and the read end
  // from it.
  explicit ServerProcess(const std::string& folder) {
    int to_server[2];
    int from_server[2];
    if (pipe(to_server) != 0 || pipe(from_server) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_server[0], STDIN_FILENO);
      dup2(from_server[1], STDOUT_FILENO);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      // Each pipe end is closed in the child after dup2; a kept copy of the write end would stop
      // the server from ever reading end of input after CloseInput.
      for (const int fd : {to_server[0], to_server[1], from_server[0], from_server[1], null}) {
        close(fd);
      }
      // 127 is the child's exit status when chdir or exec fails.
      if (chdir(folder.c_str()) != 0) _exit(127);
      execl(VORNAK_LSP_PATH, "vornak-lsp", static_cast<char*>(nullptr));
      _exit(127);
    }
    // With the child's ends closed here, a read of output_ reports end once the server's stdout
    // closes.
    close(to_server[0]);
    close(from_server[1]);
    input_ = to_server[1];
    output_ = from_server[0];
    // Ignoring SIGPIPE makes a write to a server that has gone fail with an error instead of
    // killing the test process.
    signal(SIGPIPE, SIG_IGN);
  }
  // A process whose status ExitStatus never collected is killed and reaped, so a failing test
  // leaves no server running.
  ~ServerProcess() {
    if (input_ >= 0) close(input_);
    close(output_);
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Writes bytes with no framing added, for malformed frames; one write call must take every byte.
  void SendRaw(std::string_view bytes) {
    ASSERT_EQ(write(input_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void Send(const Json& message) { MessageWriter(input_).Write(Serialize(message)); }
  void Request(int id, std::string_view method, Json params) {
    Send(RequestMessage(id, method, std::move(params)));
  }
  void Notify(std::string_view method, Json params) {
    Send(NotificationMessage(method, std::move(params)));
  }
  // The server then reads end of input, as from a client that leaves; -1 keeps the destructor from
  // closing the descriptor again.
  void CloseInput() {
    close(input_);
    input_ = -1;
  }

  // The next message that |wanted| accepts; the others are passed over. Null after the patience
  // runs out or the output ends.
  Json Await(const std::function<bool(const Json&)>& wanted) {
    // Messages already buffered are checked first; then poll waits for the time left, and one read
    // appends up to 64 KiB to received_ before checking again.
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      while (std::optional<Json> message = Take()) {
        if (wanted(*message)) return *message;
      }
      pollfd ready{output_, POLLIN, 0};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      // A remaining time under 1 ms would give poll a timeout of 0 or a negative one, which waits
      // forever; clamping to 1 keeps the wait bounded, and a timeout just loops back to the
      // deadline check.
      if (poll(&ready, 1, static_cast<int>(std::max<int64_t>(left.count(), 1))) <= 0) continue;
      char block[65536];
      const ssize_t got = read(output_, block, sizeof block);
      // 0 means the server closed its output; the test sees null, as on timeout.
      if (got <= 0) return nullptr;
      received_.append(block, static_cast<size_t>(got));
    }
    return nullptr;
  }
  Json Response(int id) {
    return Await([id](const Json& m) { return m.contains("id") && m["id"] == id; });
  }
  // The diagnostics published next for |uri|.
  Json Diagnostics(const std::string& uri) {
    const Json message = Await([&uri](const Json& m) {
      return m.value("method", "") == "textDocument/publishDiagnostics" &&
             m["params"]["uri"] == uri;
    });
    // A null from timeout passes through as is, so callers can check is_null.
    return message.is_null() ? message : message["params"];
  }

  // The exit status, waiting at most the patience; none when the process is still running.
  std::optional<int> ExitStatus() {
    // Polls waitpid without blocking every 10 ms; a death by signal gives 128 plus the signal
    // number, as shells report it.
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        // A stored status tells the destructor the process is already reaped.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      usleep(10000);
    }
    return std::nullopt;
  }

 private:
  // One frame off the front of received_, or none until the blank line and the whole body have
  // arrived. The length is read after the first colon, which in the server's frames belongs to
  // Content-Length: for "Content-Length: 2\r\n\r\n{}", end is 17, the body starts at 21, and 23
  // bytes are erased.
  std::optional<Json> Take() {
    const size_t end = received_.find("\r\n\r\n");
    if (end == std::string::npos) return std::nullopt;
    const size_t length = std::stoul(received_.substr(received_.find(':') + 1));
    if (received_.size() < end + 4 + length) return std::nullopt;
    Json message = Json::parse(received_.substr(end + 4, length));
    received_.erase(0, end + 4 + length);
    return message;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string received_;
  std::optional<int> status_;
};

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The opcode and object paths are relative, naming the files WriteTestProject writes inside the
// folder.
Json Initialize(const TempFolder& folder) {
  return {
      {"processId", nullptr},
      {"rootUri", UriFromPath(folder.path())},
      {"capabilities", Json::object()},
      {"initializationOptions", {{"opcodes", "data/opcodes.ini"}, {"ide", "data/objects.ide"}}}};
}

TEST(StdioTest, ASessionAsAnEditorHasIt) {
  TempFolder folder;
  WriteTestProject(folder);
  ServerProcess server(folder.path());
  server.Request(1, "initialize", Initialize(folder));
  const Json initialized = server.Response(1);
  ASSERT_FALSE(initialized.is_null());
  EXPECT_EQ(initialized["result"]["serverInfo"]["name"], "vornak-lsp");
  server.Notify("initialized", Json::object());

  // A mistyped instruction word.
  const std::string uri = folder.Uri("src/missions/dock.gsr");
  const std::string text = FileText(folder.path() + "src/missions/dock.gsr");
  std::string mistyped = text;
  mistyped.replace(mistyped.find("REMOVE_OBJECT"), 13, "REMOVE_OBJCT");
  server.Notify("textDocument/didOpen",
                {{"textDocument",
                  {{"uri", uri}, {"languageId", "gsr"}, {"version", 1}, {"text", mistyped}}}});
  Json published = server.Diagnostics(uri);
  ASSERT_FALSE(published.is_null());
  ASSERT_EQ(published["diagnostics"].size(), 1u) << published.dump();
  EXPECT_EQ(published["version"], 1);
  EXPECT_EQ(published["diagnostics"][0]["message"],
            "REMOVE_OBJCT is not a valid instruction or label");
  EXPECT_EQ(published["diagnostics"][0]["range"],
            Json::parse(R"({"start":{"line":2,"character":2},"end":{"line":2,"character":14}})"));

  // Fixed by an edit of the word alone.
  Json change = {{"range", Json::parse(R"({"start":{"line":2,"character":12},
                                          "end":{"line":2,"character":12}})")},
                 {"text", "E"}};
  // An incremental change: inserting "E" at column 12, just after "REMOVE_OBJ" (columns 2 to 11),
  // restores REMOVE_OBJECT.
  server.Notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                           {"contentChanges", Json::array({change})}});
  published = server.Diagnostics(uri);
  ASSERT_FALSE(published.is_null());
  EXPECT_EQ(published["diagnostics"], Json::array());
  EXPECT_EQ(published["version"], 2);

  server.Request(2, "textDocument/hover", At(uri, 2, 4));
  const std::string hover = server.Response(2)["result"]["contents"]["value"];
  EXPECT_NE(hover.find("**REMOVE_OBJECT** · opcode `0107` · 1 parameter"), std::string::npos);
  EXPECT_NE(hover.find("**Object position**"), std::string::npos);

  server.Request(3, "textDocument/completion", At(uri, 3, 16));
  const Json items = server.Response(3)["result"]["items"];
  ASSERT_EQ(items.size(), 2u) << items.dump();
  EXPECT_EQ(items[0]["label"], "LOOP");
  EXPECT_EQ(items[1]["label"], "START");

  server.Request(4, "textDocument/definition", At(uri, 4, 9));
  const Json definition = server.Response(4)["result"];
  ASSERT_EQ(definition.size(), 1u);
  EXPECT_EQ(definition[0]["uri"], folder.Uri("src/main.gsr"));
  EXPECT_EQ(definition[0]["range"]["start"]["line"], 1);

  Json references = At(uri, 2, 17);
  references["context"] = {{"includeDeclaration", true}};
  server.Request(5, "textDocument/references", references);
  EXPECT_EQ(server.Response(5)["result"].size(), 2u);

  // shutdown and then exit give exit status 0; the close of input at the end of the next test
  // gives 1.
  server.Request(6, "shutdown", nullptr);
  EXPECT_TRUE(server.Response(6).contains("result"));
  server.Notify("exit", nullptr);
  EXPECT_EQ(server.ExitStatus(), 0);
}

// Bad frames, bad messages and any bytes as a document: each is answered or passed over, the
// session goes on, and a client that goes away without shutdown ends it.
TEST(StdioTest, OutlivesBadInputAndAClientThatLeaves) {
  TempFolder folder;
  WriteTestProject(folder);
  ServerProcess server(folder.path());
  server.Request(1, "initialize", Initialize(folder));
  ASSERT_FALSE(server.Response(1).is_null());

  // Two blocks without a usable length: "nine" is no number, and the next block has no
  // Content-Length at all. Then a 5-byte body that is no complete JSON, before a hover whose empty
  // params must be refused with -32602.
  server.SendRaw("Content-Length: nine\r\n\r\nContent-Type: x\r\n\r\n");
  server.SendRaw("Content-Length: 5\r\n\r\n{\"a\":");
  server.Request(2, "textDocument/hover", Json::object());
  EXPECT_EQ(server.Response(2)["error"]["code"], -32602);

  // A fixed seed makes the 4096 bytes the same on every run.
  std::mt19937 random(15);
  std::string bytes(4096, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  // JSON carries text: the bytes as Latin-1 characters, so that every byte value is there.
  std::string text;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x80) {
      text.push_back(byte);
    } else {
      // Two-byte UTF-8 for values from 0x80 up: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 |
      // 0x29).
      text.push_back(static_cast<char>(0xC0 | (value >> 6)));
      text.push_back(static_cast<char>(0x80 | (value & 0x3F)));
    }
  }
  const std::string uri = folder.Uri("src/main.gsr");
  server.Notify(
      "textDocument/didOpen",
      {{"textDocument", {{"uri", uri}, {"languageId", "gsr"}, {"version", 1}, {"text", text}}}});
  // Even garbage text must be published for, and a hover in it must get a result member.
  EXPECT_FALSE(server.Diagnostics(uri).is_null());
  server.Request(3, "textDocument/hover", At(uri, 3, 3));
  EXPECT_TRUE(server.Response(3).contains("result"));

  // Closing input without shutdown is expected to end the server with status 1.
  server.CloseInput();
  EXPECT_EQ(server.ExitStatus(), 1);
}

}  // namespace
}  // namespace lsp
