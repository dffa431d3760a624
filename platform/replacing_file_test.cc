/*
 * Runs each ReplacingFile case once per TemporaryKind, each in a fresh temporary folder, and
 * judges the outcome by file contents, permissions and the folder's listing, hidden names
 * included. kUnnamed falls back to a hidden name where the file system makes no unnamed files, so
 * named() probes the test folder, and the expected counts of leftover files then hold on either
 * kind of file system.
 */
#include "platform/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Test names show the kind of temporary file by its name.
void PrintTo(ReplacingFile::TemporaryKind kind, std::ostream* out) {
  *out << (kind == ReplacingFile::TemporaryKind::kNamed ? "named" : "unnamed");
}

namespace {

namespace fs = std::filesystem;

// Every case runs with both kinds of temporary file.
class ReplacingFileTest : public ::testing::TestWithParam<ReplacingFile::TemporaryKind> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "replacing_file_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Names in |folder|, sorted, hidden temporary files included.
  std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    // The iterator also lists names that start with ".", so hidden temporary files show here.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::optional<ReplacingFile> Create(const std::string& path) {
    return ReplacingFile::Create(path, GetParam());
  }
  // Whether the temporary file has a name: always for kNamed, and for kUnnamed where the file
  // system makes no unnamed files.
  bool named() const {
    if (GetParam() == ReplacingFile::TemporaryKind::kNamed) return true;
    // Opens the folder with O_TMPFILE, as CreateUnnamed does; where that fails, kUnnamed falls
    // back to a hidden name.
    const int fd = open(root_.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) return true;
    close(fd);
    return false;
  }
  mode_t ModeOf(const std::string& path) {
    struct stat info;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
  }

  std::string root_;
};

TEST_P(ReplacingFileTest, CommitReplacesTheContent) {
  std::string path = root_ + "/main.scm";
  WriteFile(path, "earlier content, longer than the new");
  std::optional<ReplacingFile> file = Create(path);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(Contents(path), "earlier content, longer than the new");
  // Small writes gathered into blocks, then one larger than a block, keep their order.
  std::string big(3 * 1024 * 1024, 'b');
  ASSERT_TRUE(file->Write("head:"));
  ASSERT_TRUE(file->Write(big));
  ASSERT_TRUE(file->Write(":tail"));
  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(Contents(path), "head:" + big + ":tail");
  EXPECT_EQ(Listing(root_), std::vector<std::string>{"main.scm"});
  // Commit closed the file, so both calls find no descriptor and return false.
  EXPECT_FALSE(file->Write("more"));
  EXPECT_FALSE(file->Commit());
}

TEST_P(ReplacingFileTest, UncommittedFilesLeaveNoTrace) {
  std::string existing = root_ + "/main.scm";
  WriteFile(existing, "earlier");
  {
    std::optional<ReplacingFile> file = Create(existing);
    ASSERT_TRUE(file.has_value());
    ASSERT_TRUE(file->Write("new"));
    file->Discard();
    EXPECT_FALSE(file->Commit());
  }
  {
    std::optional<ReplacingFile> file = Create(root_ + "/new.scm");
    ASSERT_TRUE(file.has_value());
    ASSERT_TRUE(file->Write("new"));
    // Moving hands the temporary file on; only the last owner removes it. An unnamed one is not
    // seen in the folder at all.
    ReplacingFile moved = std::move(*file);
    // The moved-from file holds no descriptor and no temporary name, so destroying it here removes
    // nothing; the count is main.scm plus, for a named temporary file, its hidden name.
    file.reset();
    EXPECT_EQ(Listing(root_).size(), named() ? 2u : 1u);
  }
  EXPECT_EQ(Contents(existing), "earlier");
  EXPECT_EQ(Listing(root_), std::vector<std::string>{"main.scm"});
}

TEST_P(ReplacingFileTest, ReplacesTheFileFoundIgnoringCase) {
  fs::create_directory(root_ + "/Out");
  WriteFile(root_ + "/Out/out.scm", "earlier");
  std::optional<ReplacingFile> file = Create(root_ + "\\OUT\\OUT.SCM");
  ASSERT_TRUE(file.has_value());
  // final_path shows the existing spelling, so the rename replaces out.scm rather than adding
  // OUT.SCM beside it.
  EXPECT_EQ(file->final_path(), root_ + "/Out/out.scm");
  ASSERT_TRUE(file->Write("new"));
  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(Listing(root_ + "/Out"), std::vector<std::string>{"out.scm"});
  EXPECT_EQ(Contents(root_ + "/Out/out.scm"), "new");
}

TEST_P(ReplacingFileTest, CreateRefusesPathsThatNameNoFile) {
  fs::create_directory(root_ + "/folder");
  // A path ending in either separator has an empty file name, "/folder" is not a regular file, and
  // "/missing/out.scm" has no folder to hold a temporary file; none of them leaves a file behind.
  for (std::string path : {std::string(), root_ + "/folder", root_ + "/FOLDER\\",
                           root_ + "/missing/out.scm", root_ + "/new/"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(Create(path).has_value());
  }
  EXPECT_EQ(Listing(root_), std::vector<std::string>{"folder"});
}

TEST_P(ReplacingFileTest, LinksAreFollowedToTheFileReplaced) {
  fs::create_directory(root_ + "/real");
  fs::create_directory(root_ + "/links");
  WriteFile(root_ + "/real/target.scm", "earlier");
  // Each relative link target resolves against its own link's folder: out.scm leads to hop.scm,
  // and hop.scm to ../real/target.scm.
  fs::create_symlink("../real/target.scm", root_ + "/links/hop.scm");
  fs::create_symlink("hop.scm", root_ + "/links/out.scm");
  std::optional<ReplacingFile> file = Create(root_ + "/links/out.scm");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(Listing(root_ + "/links").size(), 2u);  // the temporary file is beside the target
  ASSERT_TRUE(file->Write("new"));
  ASSERT_TRUE(file->Commit());
  EXPECT_TRUE(fs::is_symlink(root_ + "/links/out.scm"));
  EXPECT_EQ(Contents(root_ + "/real/target.scm"), "new");
  EXPECT_EQ(Listing(root_ + "/real"), std::vector<std::string>{"target.scm"});

  // A link that names itself never reaches a file, so following stops at the hop limit and Create
  // gives no value.
  fs::create_symlink("loop.scm", root_ + "/links/loop.scm");
  EXPECT_FALSE(Create(root_ + "/links/loop.scm").has_value());
}

TEST_P(ReplacingFileTest, PermissionsOfNewAndReplacedFiles) {
  // With umask 022, the mode 0666 of a new file comes out as 0644; the earlier mask is put back at
  // the end.
  mode_t mask = umask(022);
  std::optional<ReplacingFile> file = Create(root_ + "/new.scm");
  ASSERT_TRUE(file.has_value() && file->Commit());
  EXPECT_EQ(ModeOf(root_ + "/new.scm"), 0644u);

  WriteFile(root_ + "/kept.scm", "earlier");
  fs::permissions(root_ + "/kept.scm", fs::perms(0640));
  file = Create(root_ + "/kept.scm");
  // The replaced file's 0640 is copied onto the temporary file with fchmod, which the umask does
  // not narrow.
  ASSERT_TRUE(file.has_value() && file->Commit());
  EXPECT_EQ(ModeOf(root_ + "/kept.scm"), 0640u);
  umask(mask);
}

TEST_P(ReplacingFileTest, FailedRenameRemovesTheTemporaryFile) {
  std::string path = root_ + "/main.scm";
  std::optional<ReplacingFile> file = Create(path);
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(file->Write("new"));
  // A folder that appears at the path in the meantime cannot be replaced by a file.
  fs::create_directory(path);
  WriteFile(path + "/inside", "x");
  EXPECT_FALSE(file->Commit());
  EXPECT_EQ(Listing(root_), std::vector<std::string>{"main.scm"});
  EXPECT_TRUE(fs::is_directory(path));
}

// A process killed before the commit runs no destructor: an unnamed temporary file goes with it.
TEST_P(ReplacingFileTest, KilledProcessLeavesOnlyANamedTemporary) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::optional<ReplacingFile> file = Create(root_ + "/main.scm");
    // The write is above the direct-write size, so its bytes reach the temporary file before the
    // kill; _exit ends the child without running the exit handlers it inherited from the parent.
    if (!file || !file->Write(std::string(3 << 20, 'x'))) _exit(1);
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // A named temporary file survives the kill; an unnamed one goes with the process.
  EXPECT_EQ(Listing(root_).size(), named() ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ReplacingFileTest,
                         ::testing::Values(ReplacingFile::TemporaryKind::kUnnamed,
                                           ReplacingFile::TemporaryKind::kNamed),
                         [](const auto& info) {
                           return info.param == ReplacingFile::TemporaryKind::kNamed ? "Named"
                                                                                     : "Unnamed";
                         });

}  // namespace
}  // namespace platform
