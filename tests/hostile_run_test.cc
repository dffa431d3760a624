// The real tools under conditions a golden case cannot set up: a signal sent to a run in progress,
// an input of gigabytes, a result file of gigabytes, and files the system refuses to read (the
// tools then run as an unprivileged user, since root reads everything).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/test_support.h"
#include "tests/project_generator.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct RunOptions {
  bool unprivileged = false;
  int signal_number = 0;  // sent once the run has installed its handlers and worked |delay|
  std::chrono::milliseconds delay{0};
};

struct RunResult {
  int status = -1;  // the exit status, or 128 + the signal that ended the process
  std::string out;
  std::string err;
  double peak_mb = 0;
  double stop_seconds = 0;  // from the signal to the end of the process
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Whether process |pid| catches SIGINT: its handlers are installed.
bool CatchesInterrupts(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1) & 1) != 0;
    }
  }
  return false;
}

class HostileRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hostile_run_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // An unprivileged run writes its result file here.
    fs::permissions(folder_, fs::perms::all);
    for (const auto& [name, source] : {std::pair{"vornak", VORNAK_PATH}, {"mavren", MAVREN_PATH}}) {
      fs::copy_file(source, folder_ / name);
      fs::permissions(folder_ / name, fs::perms(0755));
    }
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs |tool| in the folder. It is started with posix_spawn, not a fork of this process, whose
  // memory would count in the peak memory reported for the tool.
  RunResult Run(const std::string& tool, const std::vector<std::string>& args,
                const RunOptions& options = {}) {
    const fs::path out_path = folder_ / ".stdout";
    const fs::path err_path = folder_ / ".stderr";
    std::vector<std::string> text = args;
    text.insert(text.begin(), (folder_ / tool).string());
    // Root reads every file, so a run that must be refused goes as an unprivileged user.
    if (options.unprivileged && geteuid() == 0) {
      const std::string id = std::to_string(platform::testing::kUnprivilegedId);
      text.insert(text.begin(), {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
    }
    std::vector<char*> argv;
    for (std::string& arg : text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      return {};
    }
    RunResult result;
    int status = 0;
    struct rusage usage {};
    if (options.signal_number != 0) {
      const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
      while (!CatchesInterrupts(pid) && waitpid(pid, &status, WNOHANG) == 0 &&
             Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      std::this_thread::sleep_for(options.delay);
      const Clock::time_point sent = Clock::now();
      kill(pid, options.signal_number);
      wait4(pid, &status, 0, &usage);
      result.stop_seconds = std::chrono::duration<double>(Clock::now() - sent).count();
    } else {
      wait4(pid, &status, 0, &usage);
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.peak_mb = usage.ru_maxrss / 1024.0;
    result.out = ReadFile(out_path);
    result.err = ReadFile(err_path);
    fs::remove(out_path);
    fs::remove(err_path);
    return result;
  }

  // A generated project of the assembler in the folder: |missions| parts of about half a
  // megabyte of source each. It is made by a child process: the memory it takes would otherwise
  // stay with this process and count in the peak memory reported for a tool started later.
  void WriteGeneratedProject(int missions) {
    const pid_t pid = fork();
    if (pid == 0) {
      generator::Options options;
      options.seed = 11;
      options.missions = missions;
      options.instructions_per_part = 17500;
      options.variables = 2000;
      options.local_objects = 100;
      options.models = 50;
      const generator::Project project = generator::Generate(options);
      for (const generator::TextFile& file : project.files) {
        WriteFile(folder_ / file.path, file.text);
      }
      WriteFile(folder_ / "vornak.ini",
                "[paths]\r\nop=" + project.opcode_file + "\r\nide=" + project.ide_file + "\r\n");
      WriteFile(folder_ / "project.ini",
                "[script]\r\nmain_thread=" + project.main_file +
                    "\r\noutput=out.scm\r\nmission_dir=" + project.mission_folder + "\r\n");
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  void WriteSmallProject() {
    WriteFile(folder_ / "vornak.ini", "[paths]\r\nop=ops.ini\r\nide=game.ide\r\n");
    WriteFile(folder_ / "ops.ini", "[opcodes]\r\n0005=0,NOP\r\n");
    WriteFile(folder_ / "game.ide", "");
    WriteFile(folder_ / "main.gsr", "#mission harbour\r\nNOP\r\n");
    WriteFile(folder_ / "missions/harbour.gsr", "NOP\r\n");
    WriteFile(folder_ / "project.ini",
              "[script]\r\nmain_thread=main.gsr\r\noutput=out.scm\r\nmission_dir=missions\r\n");
  }

  // A compiled file of |size| bytes, sparse beyond its header: the main part, from offset 68 to
  // the end, holds |code| and then zeros (opcode 0, which takes no parameters).
  void WriteLargeScript(int64_t size, const std::string& code) {
    std::string header(68, '\0');
    const auto put32 = [&header](size_t at, uint32_t value) {
      for (int i = 0; i < 4; ++i) header[at + i] = static_cast<char>(value >> (8 * i));
    };
    header[0] = header[8] = header[44] = 2;  // each segment opens with a jump
    header[2] = header[10] = header[46] = 1;
    put32(3, 8);    // to the object segment
    put32(11, 44);  // to the mission segment
    put32(16, 1);   // the signature entry only
    put32(47, 68);  // to the main part; no missions
    WriteFile(folder_ / "main.scm", header + code);
    fs::resize_file(folder_ / "main.scm", static_cast<uintmax_t>(size));
    WriteFile(folder_ / "mavren.ini", "[settings]\r\ninputfile=*main.scm\r\noutputdir=*out/\r\n");
    WriteFile(folder_ / "scm_asm.ini", "[opcodes]\r\n0000=0,NOTHING\r\n");
    fs::create_directory(folder_ / "out");
  }

  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

// An interrupted build stops at once, leaves the earlier compiled file as it was and no
// temporary file beside it, records the interrupt in the result file (keeping the counts of the
// earlier build) and ends with 128 + the signal's number.
TEST_F(HostileRunTest, AnInterruptStopsABuildAndLeavesNothingBehind) {
  // A build of a few tenths of a second at full speed; built with the address sanitizer the tools
  // (and the generator) run several times slower, and a quarter of it takes as long.
#if defined(__SANITIZE_ADDRESS__)
  WriteGeneratedProject(25);
#else
  WriteGeneratedProject(99);
#endif
  const RunResult first = Run("vornak", {"project.ini"});
  ASSERT_EQ(first.status, 0) << first.out;
  const std::string compiled = ReadFile(folder_ / "out.scm");
  const std::vector<std::string> listing = Listing();
  const std::string counts = ReadFile(folder_ / "Vornak.log");
  const size_t counts_end = counts.find("failed=");

  struct Case {
    int signal_number;
    int delay_ms;
  };
  for (const Case& c : {Case{SIGINT, 20}, Case{SIGTERM, 120}, Case{SIGHUP, 220}}) {
    SCOPED_TRACE(c.signal_number);
    const RunResult run =
        Run("vornak", {"project.ini"},
            {.signal_number = c.signal_number, .delay = std::chrono::milliseconds(c.delay_ms)});
    ASSERT_NE(run.status, 0) << "the build ended before the signal; the project is too small";
    EXPECT_EQ(run.status, 128 + c.signal_number);
    EXPECT_LT(run.stop_seconds, 1.0);
    EXPECT_EQ(ReadFile(folder_ / "out.scm"), compiled);
    EXPECT_EQ(Listing(), listing);
    EXPECT_EQ(ReadFile(folder_ / "Vornak.log"),
              counts.substr(0, counts_end) + "failed=1\r\nerr_message=Interrupted\r\n");
  }
}

// mavren reads no more of a large input than its walks reach, and stops on a signal too.
TEST_F(HostileRunTest, MavrenReadsLargeInputsOnlyWhereItUsesThem) {
  constexpr int64_t kTwoGigabytes = int64_t{2} << 30;
  WriteLargeScript(kTwoGigabytes, std::string("\xFF\x07", 2));  // opcode 2047: no such opcode
  const RunResult stopped = Run("mavren", {});
  EXPECT_EQ(stopped.status, 1);
  EXPECT_NE(stopped.err.find("main.scm:0x0044: opcode 2047 is outside 0 to 1153"),
            std::string::npos)
      << stopped.err;
  EXPECT_LT(stopped.peak_mb, 64);

  // Zeros to the end: the scan decodes a billion instructions, until the signal stops it.
  WriteLargeScript(kTwoGigabytes, "");
  const RunResult interrupted =
      Run("mavren", {}, {.signal_number = SIGTERM, .delay = std::chrono::milliseconds(100)});
  EXPECT_EQ(interrupted.status, 128 + SIGTERM);
  EXPECT_LT(interrupted.stop_seconds, 1.0);
  EXPECT_LT(interrupted.peak_mb, 64);
  EXPECT_TRUE(fs::is_empty(folder_ / "out"));
}

// A result file far larger than any the assembler writes is not read, but replaced.
TEST_F(HostileRunTest, AHugeResultFileIsReplaced) {
  WriteSmallProject();
  WriteFile(folder_ / "Vornak.log", "[log]\r\nfailed=0\r\n");
  fs::resize_file(folder_ / "Vornak.log", uintmax_t{3} << 30);
  const RunResult run = Run("vornak", {"project.ini"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "vornak: " + (folder_ / "Vornak.log").string() +
                         " is larger than 1 MB, more than a profile file holds; a new one "
                         "replaces it\n");
  const std::string log = ReadFile(folder_ / "Vornak.log");
  EXPECT_EQ(log.substr(0, 19), "[log]\r\ncompiletime=");
  EXPECT_NE(log.find("num_missions=1\r\n"), std::string::npos);
  EXPECT_LT(run.peak_mb, 64);
}

// A file that is there but cannot be read is reported as such, with the system's reason, by
// both tools, wherever it is read; nothing reads it as empty.
TEST_F(HostileRunTest, UnreadableFilesAreReported) {
  WriteSmallProject();
  const fs::perms none = fs::perms::none;
  struct Case {
    const char* file;
    const char* expected;  // in Vornak.log, with the program folder as "<folder>/"
  };
  const Case cases[] = {
      {"project.ini", "err_message=Unable to read project.ini: Permission denied\r\n"},
      {"vornak.ini", "err_message=Unable to read <folder>/vornak.ini: Permission denied\r\n"},
      {"ops.ini", "err_message=Unable to read ops.ini: Permission denied\r\n"},
      {"missions/harbour.gsr",
       "err_message=Unable to read missions\\harbour.gsr: Permission denied\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::permissions(folder_ / c.file, none);
    const RunResult run = Run("vornak", {"project.ini"}, {.unprivileged = true});
    fs::permissions(folder_ / c.file, fs::perms(0644));
    EXPECT_EQ(run.status, 1);
    std::string log = ReadFile(folder_ / "Vornak.log");
    const std::string folder = folder_.string() + "/";
    for (size_t at; (at = log.find(folder)) != std::string::npos;) {
      log.replace(at, folder.size(), "<folder>/");
    }
    EXPECT_NE(log.find(c.expected), std::string::npos) << log;
  }

  WriteLargeScript(1000, "");
  fs::permissions(folder_ / "main.scm", none);
  const RunResult mavren = Run("mavren", {}, {.unprivileged = true});
  EXPECT_EQ(mavren.status, 1);
  EXPECT_NE(mavren.err.find("main.scm: unable to read the input file: Permission denied"),
            std::string::npos)
      << mavren.err;
}

}  // namespace
