// The golden case runner: writes files, runs tools and compares results in directive order.
#include "tests/golden_case_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

// Environment() walks this list to start each tool's variables from the runner's own.
extern char** environ;

namespace golden {
namespace {

// RunTool polls the child every 2 ms. Past this many seconds it kills the child with SIGKILL and
// records a "timed out" failure.
constexpr int kRunTimeoutSeconds = 120;

// Reads the whole file in binary, so CR LF pairs come back unchanged. Returns nullopt only when
// the stream cannot be opened, which is why callers also test is_directory themselves.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Creates missing parent folders and truncates any old content. A failed write throws, and RunCase
// reports that as a "case error" rather than a failure.
void WriteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Splits on single spaces. A double quote toggles quoting and is dropped, so `a "b c" ""` gives
// ["a", "b c", ""]. The empty pair still yields an argument because it sets in_word. Runs of
// spaces give no empty arguments, and tabs are not separators.
std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool in_word = false;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (c == ' ' && !quoted) {
      if (in_word) args.push_back(std::move(current));
      current.clear();
      in_word = false;
    } else {
      current += c;
      in_word = true;
    }
  }
  if (in_word) args.push_back(std::move(current));
  return args;
}

// Thrown when a case needs what the runner does not have (root, to run as another user).
struct CaseSkipped {
  std::string reason;
};

// Status stays -1 until a RUN. STATUS, STDOUT and STDERR directives read the most recent run's
// result.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Created once per case. root_ holds the stdout and stderr captures beside the case folder, so
// LISTING of the case folder never shows them.
class CaseRunner {
 public:
  // Every directive path is taken relative to folder_, which is root/case.
  CaseRunner(ToolPaths tools, fs::path root, bool rebase)
      : tools_(std::move(tools)),
        root_(std::move(root)),
        folder_(root_ / "case"),
        rebase_(rebase) {}

  // Runs every directive in order; returns the failures found.
  std::vector<std::string> Run(CaseFile* file) {
    // Tools are copied lazily, at the first directive that is not TOOLDIR. That way, leading
    // TOOLDIR directives decide where the copies go, and the last of them wins.
    fs::create_directories(folder_);
    tool_folder_ = folder_;
    bool tools_copied = false;
    auto& directives = file->directives;
    for (size_t index = 0; index < directives.size(); ++index) {
      Directive& d = directives[index];
      if (d.name == "TOOLDIR") {
        tool_folder_ = folder_ / d.argument;
        continue;
      }
      if (!tools_copied) {
        CopyTools();
        tools_copied = true;
      }
      Apply(&d, directives, index);
    }
    // A case made only of TOOLDIR directives, or of none at all, still gets its tools copied.
    if (!tools_copied) CopyTools();
    return failures_;
  }

 private:
  // Mode 0755 lets the unprivileged user run the copies under user=nobody.
  void CopyTools() {
    fs::create_directories(tool_folder_);
    for (const auto& [name, source] : tools_) {
      fs::path target = tool_folder_ / name;
      fs::copy_file(source, target, fs::copy_options::overwrite_existing);
      fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
  }

  // Each failure starts with a ";;; NAME: argument" line naming its directive, followed by the
  // details.
  void Fail(const Directive& d, const std::string& what) {
    failures_.push_back(";;; " + d.name + ": " + d.argument + "\n" + what);
  }

  void Apply(Directive* d, std::vector<Directive>& all, size_t index) {
    const fs::path path = folder_ / d->argument;
    if (d->name == "FILE") {
      WriteFile(path, JoinLines(d->body, "\r\n"));
    } else if (d->name == "FILE-LF") {
      WriteFile(path, JoinLines(d->body, "\n"));
    } else if (d->name == "FILE-NOEOL") {
      std::string text = JoinLines(d->body, "\r\n");
      // Drops the two bytes of the final CR LF, so the file's last line has no line end.
      if (!text.empty()) text.resize(text.size() - 2);
      WriteFile(path, text);
    } else if (d->name == "FILE-HEX") {
      std::string bytes;
      if (!ParseHex(d->body, &bytes)) throw std::runtime_error("malformed hex in FILE-HEX");
      WriteFile(path, bytes);
    } else if (d->name == "FOLDER") {
      fs::create_directories(path);
    } else if (d->name == "REMOVE") {
      fs::remove(path);
    } else if (d->name == "OWNER") {
      GiveToUnprivilegedUser(path);
    } else if (d->name == "ENV") {
      SetVariable(d->argument);
    } else if (d->name == "FIFO") {
      fs::create_directories(path.parent_path());
      // Fails if the path already exists. The 0644 mode is still reduced by the process umask.
      if (mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("cannot make FIFO " + d->argument);
    } else if (d->name == "LINK" || d->name == "HARDLINK") {
      std::vector<std::string> names = SplitArguments(d->argument);
      if (names.size() != 2) throw std::runtime_error(d->name + " needs two paths");
      const fs::path link = folder_ / names[0];
      fs::create_directories(link.parent_path());
      if (d->name == "LINK") {
        fs::create_symlink(names[1], link);  // the target as written, relative to the link
      } else {
        // Unlike LINK, the hard link's target is resolved against the case folder.
        fs::create_hard_link(folder_ / names[1], link);
      }
    } else if (d->name == "RUN") {
      // The expected status comes from a later STATUS directive, so the check happens here, inside
      // the run.
      RunTool(*d, ExpectedStatus(all, index));
    } else if (d->name == "STATUS") {
      // Outside rebase this does nothing here, since ExpectedStatus already consumed the value. In
      // rebase it records the status actually seen.
      if (rebase_) d->argument = std::to_string(last_.status);
    } else if (d->name == "STDOUT" || d->name == "STDERR") {
      // Tool output is compared with LF line ends, even though FILE bodies are written with CR LF.
      CompareText(d, d->name == "STDOUT" ? last_.out : last_.err, "\n");
    } else if (d->name == "EXPECT" || d->name == "EXPECT-LF") {
      std::optional<std::string> actual = ReadFile(path);
      // A directory counts as missing, so EXPECT never matches a folder.
      if (!actual || fs::is_directory(path)) return Fail(*d, "file does not exist");
      CompareText(d, *actual, d->name == "EXPECT" ? "\r\n" : "\n");
    } else if (d->name == "EXPECT-HEX") {
      std::optional<std::string> actual = ReadFile(path);
      if (!actual || fs::is_directory(path)) return Fail(*d, "file does not exist");
      std::string expected;
      if (!ParseHex(d->body, &expected)) throw std::runtime_error("malformed hex in EXPECT-HEX");
      if (expected == *actual) return;
      // Rebase rewrites the directive in place instead of failing. The caller owns |file| and can
      // write the updated case back.
      if (rebase_) {
        d->body = FormatHex(*actual);
      } else {
        Fail(*d, LineDiff(FormatHex(expected), FormatHex(*actual)));
      }
    } else if (d->name == "ABSENT") {
      std::error_code ec;
      // symlink_status makes a dangling symlink count as existing. Any error leaves ec set and
      // counts as absent.
      if (fs::exists(fs::symlink_status(path, ec))) Fail(*d, "exists");
    } else if (d->name == "SAME") {
      std::vector<std::string> names = SplitArguments(d->argument);
      if (names.size() != 2) throw std::runtime_error("SAME needs two paths");
      std::optional<std::string> a = ReadFile(folder_ / names[0]);
      std::optional<std::string> b = ReadFile(folder_ / names[1]);
      if (!a || !b) return Fail(*d, "file does not exist");
      if (*a != *b) Fail(*d, LineDiff(FormatHex(*a), FormatHex(*b)));
    } else if (d->name == "LISTING") {
      std::vector<std::string> names;
      std::error_code ec;
      // Includes dot files but never "." or "..". The names are sorted, so the body must list them
      // in sorted order whatever order the filesystem gives.
      for (const auto& entry : fs::directory_iterator(path, ec)) {
        names.push_back(entry.path().filename().string());
      }
      if (ec) return Fail(*d, "cannot list the folder");
      std::sort(names.begin(), names.end());
      if (names == d->body) return;
      if (rebase_) {
        d->body = names;
      } else {
        Fail(*d, LineDiff(d->body, names));
      }
    } else {
      throw std::runtime_error("unknown directive " + d->name);
    }
  }

  // Makes |path| (a folder, made when missing, with everything in it) the unprivileged user's.
  void GiveToUnprivilegedUser(const fs::path& path) {
    // Without root this throws CaseSkipped, so the whole case is skipped, not failed.
    RequireRoot();
    fs::create_directories(path);
    std::vector<fs::path> paths = {path};
    // The iterator does not descend into symlinked folders, and lchown changes each link itself,
    // not its target.
    for (const auto& entry : fs::recursive_directory_iterator(path)) paths.push_back(entry.path());
    for (const fs::path& each : paths) {
      // kUnprivilegedId serves as both the user id and the group id.
      if (lchown(each.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) {
        throw std::runtime_error("cannot hand over " + each.string());
      }
    }
  }

  static void RequireRoot() {
    if (geteuid() != 0) throw CaseSkipped{"running a tool as another user needs root"};
  }

  // "NAME=VALUE" sets a variable for the runs that follow, "<case>" in VALUE standing for the
  // case's folder; "NAME" alone unsets it.
  void SetVariable(const std::string& setting) {
    // A bare "NAME" stores nullopt, which Environment() drops, so a variable the runner itself has
    // can be removed. For example, "CFG=<case>/x" becomes CFG=<root>/case/x.
    const size_t equals = setting.find('=');
    if (equals == std::string::npos) {
      variables_[setting] = std::nullopt;
      return;
    }
    std::string value = setting.substr(equals + 1);
    const std::string token = "<case>";
    for (size_t at = value.find(token); at != std::string::npos; at = value.find(token, at)) {
      value.replace(at, token.size(), folder_.string());
    }
    variables_[setting.substr(0, equals)] = value;
  }

  // The tools' environment: the runner's own, except that the configuration and state folders
  // of the person running the tests are out of reach. HOME is the folder "home" of the case (not
  // made unless a case or a tool makes it) and no XDG_ variable is set, unless the case's ENV
  // directives say otherwise.
  std::vector<std::string> Environment() const {
    // The map lets later sources override earlier ones and yields the variables sorted by name.
    std::map<std::string, std::optional<std::string>> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const size_t equals = text.find('=');
      const std::string name = text.substr(0, equals);
      if (name == "HOME" || name.rfind("XDG_", 0) == 0) continue;
      variables[name] = text.substr(equals + 1);
    }
    // HOME is set before the ENV settings are applied, so "ENV HOME=..." replaces it and a bare
    // "ENV HOME" removes it.
    variables["HOME"] = (folder_ / "home").string();
    for (const auto& [name, value] : variables_) variables[name] = value;
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) {
      if (value) result.push_back(name + "=" + *value);
    }
    return result;
  }

  // A run expects status 0 unless a STATUS directive follows it before the next run.
  static int ExpectedStatus(const std::vector<Directive>& all, size_t index) {
    // Only the directives up to the next RUN are searched, and the first STATUS wins. A
    // non-numeric argument makes stoi throw, which ends the case as a case error.
    for (size_t i = index + 1; i < all.size() && all[i].name != "RUN"; ++i) {
      if (all[i].name == "STATUS") return std::stoi(all[i].argument);
    }
    return 0;
  }

  void CompareText(Directive* d, const std::string& raw, std::string_view line_end) {
    // The case folder's path and compile times are masked first, so the bodies stay the same
    // across temporary folders and builds.
    std::string actual = MaskCompileTime(MaskCaseFolder(raw, folder_.string()));
    if (actual == JoinLines(d->body, line_end)) return;
    std::vector<std::string> actual_lines;
    bool fits = true;
    if (line_end == "\n") {
      actual_lines = SplitLines(actual);
      // A body can only express text whose last line is terminated. Output ending without "\n"
      // cannot be rebased line by line.
      fits = actual.empty() || actual.back() == '\n';
    } else {
      // CR LF text: every line must end with CR LF for the body to express it.
      for (std::string& line : SplitLines(actual)) {
        // A line without CR means the line ends are mixed, which a CR LF body cannot state.
        if (line.empty() || line.back() != '\r') fits = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        actual_lines.push_back(std::move(line));
      }
      fits = fits && (actual.empty() || actual.back() == '\n');
    }
    if (rebase_ && fits) {
      d->body = actual_lines;
    } else if (rebase_ && d->name.rfind("EXPECT", 0) == 0) {
      d->name = "EXPECT-HEX";
      d->body = FormatHex(raw);
    } else {
      std::string note =
          fits ? "" : "(the actual text does not end every line with the line end)\n";
      Fail(*d, note + LineDiff(d->body, actual_lines));
    }
  }

  void RunTool(const Directive& d, int expected_status) {
    // Leading words containing '=' are prefixes. For example, "cwd=sub name=alt tool -x" runs in
    // case/sub a copy of tool named alt, with argv ["<tool folder>/alt", "-x"]. Because of this, a
    // tool name cannot contain '='.
    std::vector<std::string> args = SplitArguments(d.argument);
    fs::path cwd = folder_;
    bool unprivileged = false;
    std::string name;
    while (!args.empty() && args[0].find('=') != std::string::npos) {
      const std::string prefix = args[0];
      args.erase(args.begin());
      if (prefix.rfind("cwd=", 0) == 0) {
        cwd = folder_ / prefix.substr(4);
      } else if (prefix == "user=nobody") {
        unprivileged = true;
      } else if (prefix.rfind("name=", 0) == 0) {
        name = prefix.substr(5);
      } else {
        throw std::runtime_error("unknown RUN prefix " + prefix);
      }
    }
    // The tool must be one of tools_ even when name= gives it another file name.
    if (args.empty() || !tools_.count(args[0])) {
      throw std::runtime_error("RUN names no known tool: " + d.argument);
    }
    fs::create_directories(cwd);
    if (unprivileged) {
      RequireRoot();
      // The unprivileged user may pass through the temporary folders and read what lies there.
      fs::permissions(root_, fs::perms::owner_all | fs::perms::others_exec);
      // The case folder gets mode 0755, so the unprivileged user can list and read it. Only the
      // folder's own mode changes.
      fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
    }
    fs::path program = tool_folder_ / args[0];
    if (!name.empty()) {
      // The same executable under another name, beside the others.
      const fs::path renamed = tool_folder_ / name;
      fs::copy_file(program, renamed, fs::copy_options::overwrite_existing);
      program = renamed;
    }
    // Both capture files are overwritten by each run.
    const fs::path out_path = root_ / "stdout";
    const fs::path err_path = root_ / "stderr";
    // envp points into |environment|, which must stay alive until execve in the child.
    std::vector<std::string> environment = Environment();
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      // Any setup failure in the child exits with 126. That keeps it apart from 127, which means
      // execve itself failed.
      int in = open("/dev/null", O_RDONLY);
      int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || err < 0) _exit(126);
      // The order matters: once setuid drops root, the process can no longer clear its groups or
      // change its group id.
      if (unprivileged && (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 ||
                           setuid(kUnprivilegedId) != 0)) {
        _exit(126);
      }
      if (chdir(cwd.c_str()) != 0) _exit(126);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<std::string> argv_text = args;
      // The child's argv[0] is the full path of the program that actually runs, including a
      // renamed copy.
      argv_text[0] = program.string();
      std::vector<char*> argv;
      for (std::string& a : argv_text) argv.push_back(a.data());
      argv.push_back(nullptr);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    int wait_status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunTimeoutSeconds);
    // The loop polls with WNOHANG instead of blocking, so the deadline can be enforced.
    while (waitpid(pid, &wait_status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &wait_status, 0);
        Fail(d, "timed out");
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A signal maps to 128 plus its number. A timed-out run therefore reports 137, which also
    // fails the status check unless 137 was expected.
    last_.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    last_.out = ReadFile(out_path).value_or("");
    last_.err = ReadFile(err_path).value_or("");
    // In rebase mode a wrong status is not a failure, because the following STATUS directive
    // records what was seen.
    if (last_.status != expected_status && !rebase_) {
      Fail(d, "exit status " + std::to_string(last_.status) + ", expected " +
                  std::to_string(expected_status) + "\nstdout:\n" + last_.out + "stderr:\n" +
                  last_.err);
    }
  }

  ToolPaths tools_;
  fs::path root_;
  fs::path folder_;
  fs::path tool_folder_;
  bool rebase_;
  RunResult last_;
  std::map<std::string, std::optional<std::string>> variables_;  // set by ENV directives
  std::vector<std::string> failures_;
};
}  // namespace

std::vector<std::string> RunCase(
    CaseFile* file, const ToolPaths& tools, bool rebase, bool* skipped,
    const std::function<void(const std::filesystem::path& folder)>& inspect) {
  // mkdtemp fills in the XXXXXX in place, which is why the string's own buffer is passed.
  std::string root_template = (fs::temp_directory_path() / "golden-XXXXXX").string();
  if (!mkdtemp(root_template.data())) return {"case error: cannot create a temporary folder"};
  const fs::path root = root_template;
  std::vector<std::string> failures;
  try {
    // |inspect| sees the case folder only when Run returns normally, and always before the folder
    // is removed.
    failures = CaseRunner(tools, root, rebase).Run(file);
    if (inspect) inspect(root / "case");
  } catch (const CaseSkipped& skip) {
    if (skipped != nullptr) *skipped = true;
  } catch (const std::exception& e) {
    failures.push_back(std::string("case error: ") + e.what());
  }
  std::error_code ec;
  // Errors removing the temporary folder are ignored, so cleanup never adds a failure.
  fs::remove_all(root, ec);
  return failures;
}

}  // namespace golden
