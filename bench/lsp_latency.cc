// The server is driven as an editor drives it, over pipes, with its own transport and protocol
// code; each change carries a new version, and the time runs until the diagnostics of that
// version arrive.
#include "bench/lsp_latency.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "lsp/protocol.h"
#include "lsp/transport.h"
#include "lsp/uri.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using lsp::Json;

// Milliseconds as a double, so latencies below one millisecond keep their fraction.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Owns one server child process and the two pipes to it. Send writes framed messages to the
// server's stdin and Await reads framed messages from its stdout.
class Session {
 public:
  Session(const fs::path& server, const fs::path& folder) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // The child keeps only stdin and stdout, and closes all four pipe ends. Otherwise a stray
      // write end would stop either side from seeing end of file when the other closes.
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      // _exit rather than exit, so the forked child runs none of the parent's atexit handlers and
      // does not flush its copied stdio buffers.
      if (chdir(folder.c_str()) != 0) _exit(127);
      execl(server.c_str(), "vornak-lsp", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent closes the ends the child uses. With out[1] still open here, reading from from_
    // would never reach end of file after the server exits.
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    reader_ = lsp::MessageReader(from_);
  }
  // The server is killed outright rather than asked to stop, and then reaped so no zombie is left
  // behind.
  ~Session() {
    close(to_);
    close(from_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // A new writer wraps to_ for each message, so Session keeps no writer state between sends.
  void Send(const Json& message) { lsp::MessageWriter(to_).Write(lsp::Serialize(message)); }

  // The next message |wanted| accepts, within 60 seconds; null otherwise.
  template <typename Wanted>
  Json Await(Wanted wanted) {
    std::string body;
    std::string problem;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      // Each message read is queued, then parsed and removed on the next pass. A message that
      // |wanted| rejects is dropped, not kept, so stale diagnostics never satisfy a later Await.
      if (!pending_.empty()) {
        Json message = Json::parse(pending_.front());
        pending_.erase(pending_.begin());
        if (wanted(message)) return message;
        continue;
      }
      // Poll is called only when the reader reports nothing ready. Its one-second timeout sends
      // control back to the loop so the 60-second deadline is checked again.
      if (!reader_.Ready()) {
        pollfd ready{from_, POLLIN, 0};
        if (poll(&ready, 1, 1000) <= 0) continue;
      }
      // Any status other than a whole message, such as end of stream or a framing problem, ends
      // the wait with null at once instead of waiting out the deadline.
      if (reader_.Next(&body, &problem) != lsp::MessageReader::Status::kMessage) return nullptr;
      pending_.push_back(body);
    }
    return nullptr;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  // Holds -1 only until the constructor replaces it with a reader on from_.
  lsp::MessageReader reader_{-1};
  std::vector<std::string> pending_;
};

}  // namespace

// Every early return leaves latency.ok false and the unset times at 0, which is how the driver's
// check sees a server that stopped answering.
Latency MeasureLspLatency(const fs::path& server, const fs::path& project, int changes) {
  Latency latency;
  std::vector<fs::path> missions;
  for (const auto& entry : fs::recursive_directory_iterator(project)) {
    if (entry.path().extension() == ".gsr") missions.push_back(entry.path());
  }
  if (missions.empty()) return latency;
  // The files are sorted so the middle one is the same on every run. With 100 .gsr files under the
  // project, index 50 is chosen.
  std::sort(missions.begin(), missions.end());
  const fs::path source = missions[missions.size() / 2];
  std::ifstream file(source, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // The URI is made from the absolute path because the published diagnostics are matched against
  // this exact string.
  const std::string uri = lsp::UriFromPath(fs::absolute(source).string());

  Session session(server, project);
  session.Send(lsp::RequestMessage(1, "initialize",
                                   {{"processId", nullptr},
                                    {"rootUri", lsp::UriFromPath(fs::absolute(project).string())},
                                    {"capabilities", Json::object()}}));
  // Any message carrying an id is taken as the answer to initialize.
  if (session.Await([](const Json& m) { return m.contains("id"); }).is_null()) return latency;
  session.Send(lsp::NotificationMessage("initialized", Json::object()));

  // published(version) returns a predicate that accepts only diagnostics for this URI with exactly
  // that version. A publication without a version gives -1 and never matches.
  const auto published = [&uri](int version) {
    return [&uri, version](const Json& m) {
      return m.value("method", "") == "textDocument/publishDiagnostics" &&
             m["params"]["uri"] == uri && m["params"].value("version", -1) == version;
    };
  };
  auto start = Clock::now();
  session.Send(lsp::NotificationMessage(
      "textDocument/didOpen",
      {{"textDocument", {{"uri", uri}, {"languageId", "gsr"}, {"version", 1}, {"text", text}}}}));
  if (session.Await(published(1)).is_null()) return latency;
  latency.first_ms = Ms(Clock::now() - start);

  std::vector<double> times;
  for (int version = 2; version < 2 + changes; ++version) {
    // Even versions append a mistyped line and odd versions restore the original, so diagnostics
    // alternate between an error and none. With changes = 40, versions 2 to 41 are sent, 20 of
    // them with the error. Each change carries the whole text.
    const std::string changed = version % 2 == 0 ? text + "  MISTYPED_WORD 1\n" : text;
    start = Clock::now();
    session.Send(lsp::NotificationMessage("textDocument/didChange",
                                          {{"textDocument", {{"uri", uri}, {"version", version}}},
                                           {"contentChanges", {{{"text", changed}}}}}));
    if (session.Await(published(version)).is_null()) return latency;
    times.push_back(Ms(Clock::now() - start));
  }
  session.Send(lsp::RequestMessage(2, "shutdown", nullptr));
  // The shutdown answer is awaited but not checked. Exit is sent either way, and the Session
  // destructor kills the server in any case.
  session.Await([](const Json& m) { return m.value("id", 0) == 2; });
  session.Send(lsp::NotificationMessage("exit", nullptr));

  std::sort(times.begin(), times.end());
  // Index size/2 picks the upper middle for an even count. With 40 times, the 21st smallest is
  // taken.
  latency.median_ms = times[times.size() / 2];
  latency.max_ms = times.back();
  latency.ok = true;
  return latency;
}

}  // namespace bench
