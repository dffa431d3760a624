/*
 * Checks the path helpers against plain text and against a real folder tree. Splitting and
 * extension changes need no disk; the other cases run in PathsFileTest, which makes a fresh
 * temporary folder before each test, fills it with Data/Sub/File.TXT and three files whose names
 * differ only in letter case, and removes it afterwards. Expected native paths are built from
 * root_, whose own spelling is already exact, so only the part appended to it is matched without
 * regard to case.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(PathsTest, ProgramPathIsTheRunningExecutable) {
  std::string path = ProgramPath();
  EXPECT_EQ(FileNamePart(path), "platform_tests");
  EXPECT_EQ(ProgramFolder(), std::string(FolderPart(path)));
  EXPECT_EQ(ProgramFolder().back(), '/');
}

TEST(PathsTest, SplitsAtEitherSeparator) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* with_ini;
  };
  // Only the last separator counts, and within the file name only the last dot: "c.d" in
  // "a\\b/c.d\\e" is a folder, so ".ini" is appended, while "name.tar.gz" loses only ".gz". An
  // empty file name, as in "missions\\", also gets ".ini" appended.
  const Case cases[] = {
      {"tools/vornak", "tools/", "vornak", "tools/vornak.ini"},
      {"C:\\tools\\Vornak.exe", "C:\\tools\\", "Vornak.exe", "C:\\tools\\Vornak.ini"},
      {"a\\b/c.d\\e", "a\\b/c.d\\", "e", "a\\b/c.d\\e.ini"},
      {"name.tar.gz", "", "name.tar.gz", "name.tar.ini"},
      {"missions\\", "missions\\", "", "missions\\.ini"},
      {"", "", "", ".ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderPart(c.path), c.folder);
    EXPECT_EQ(FileNamePart(c.path), c.name);
    EXPECT_EQ(ChangeExtension(c.path, ".ini"), c.with_ini);
  }
}

class PathsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "paths_test.XXXXXX").string();
    // mkdtemp fills in the X's of the buffer in place, so pattern then holds the created folder's
    // name; ASSERT stops the test before anything uses an unset root_.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ + "/Data/Sub");
    Touch("Data/Sub/File.TXT");
    // NativePath must choose among these three; in byte order uppercase sorts before lowercase, so
    // "MIX.txt" comes before "Mix.TXT", which comes before "mix.txt".
    for (const char* name : {"mix.txt", "Mix.TXT", "MIX.txt"}) Touch(name);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Touch(const std::string& relative) { std::ofstream(root_ + "/" + relative) << "x"; }

  std::string root_;
};

TEST_F(PathsFileTest, NativePathMatchesComponentsIgnoringCase) {
  struct Case {
    const char* stored;
    const char* native;
  };
  const Case cases[] = {
      {"/data/SUB/file.txt", "/Data/Sub/File.TXT"},
      {"\\DATA\\sub\\FILE.txt", "/Data/Sub/File.TXT"},
      {"/Data/Sub/File.TXT", "/Data/Sub/File.TXT"},
      // The exact spelling wins; otherwise the first match in byte order.
      {"/Mix.TXT", "/Mix.TXT"},
      {"/mIx.TxT", "/MIX.txt"},
      // What matches nothing keeps its spelling, and so does everything after it.
      {"/data/NEW/Sub/Out.scm", "/Data/NEW/Sub/Out.scm"},
      {"/DATA/Sub/New.gsr", "/Data/Sub/New.gsr"},
      {"/data/./sub/../SUB/", "/Data/./Sub/../Sub/"},
      {"/data//sub", "/Data//Sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(NativePath(root_ + c.stored), root_ + c.native);
  }
  EXPECT_EQ(NativePath(""), "");
}

TEST_F(PathsFileTest, RelativePathsResolveInTheCurrentDirectory) {
  std::string previous = fs::current_path();
  fs::current_path(root_ + "/Data");
  std::string native = NativePath("sub\\FILE.txt");
  bool exists = FileExists("SUB\\file.TXT");
  // Both results are taken before the folder is restored, so no check runs while the process sits
  // inside root_, which TearDown removes.
  fs::current_path(previous);
  EXPECT_EQ(native, "Sub/File.TXT");
  EXPECT_TRUE(exists);
}

TEST_F(PathsFileTest, FileAndFolderTests) {
  fs::create_symlink(root_ + "/Data/Sub/File.TXT", root_ + "/link");
  fs::create_symlink(root_ + "/Data", root_ + "/folder_link");
  // Backslashes and the wrong case still reach the file, and a link counts by what it points to: a
  // link to a file is a file, while a link to a folder is only a folder.
  EXPECT_TRUE(FileExists(root_ + "\\data\\sub\\file.txt"));
  EXPECT_TRUE(FileExists(root_ + "/LINK"));
  EXPECT_FALSE(FileExists(root_ + "/data"));
  EXPECT_FALSE(FileExists(root_ + "/folder_link"));
  EXPECT_FALSE(FileExists(root_ + "/missing.txt"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(FolderExists(root_ + "\\DATA\\"));
  EXPECT_TRUE(FolderExists(root_ + "/folder_link"));
  EXPECT_FALSE(FolderExists(root_ + "/data/sub/file.txt"));
  EXPECT_FALSE(FolderExists(root_ + "/missing\\"));
}

// A path where something other than a file or folder stands names no file a tool could read.
TEST_F(PathsFileTest, FileExistsRefusesSpecialFiles) {
  ASSERT_EQ(mkfifo((root_ + "/pipe").c_str(), 0600), 0);
  // The pipe is made as "pipe" but named "PIPE" here, so the case-insensitive lookup must reach it
  // before its type is judged; /dev/null is a character device.
  for (const char* path : {"/dev/null", "PIPE"}) {
    SCOPED_TRACE(path);
    const std::string full = path[0] == '/' ? path : root_ + "/" + path;
    try {
      FileExists(full);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      // The message names the path as it was passed, not the spelling found on disk.
      EXPECT_EQ(std::string(error.what()),
                full + (path[0] == '/' ? " is a character device" : " is a FIFO") +
                    ", not a regular file");
    }
  }
  // The length 9 keeps the trailing NUL byte in the path; such a path reports no file, although
  // its text before the NUL names mix.txt.
  EXPECT_FALSE(FileExists(root_ + std::string("/mix.txt\0", 9)));
}

TEST_F(PathsFileTest, IdentityIsTheSameForEverySpellingAndLink) {
  // The link target is relative, so it resolves against the link's own folder, root_.
  fs::create_symlink("Data/Sub/File.TXT", root_ + "/link");
  std::optional<FileIdentity> file = IdentityOf(root_ + "/Data/Sub/File.TXT");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(IdentityOf(root_ + "\\data\\.\\SUB\\file.txt"), file);
  EXPECT_EQ(IdentityOf(root_ + "/Link"), file);
  EXPECT_EQ(IdentityOf(root_ + "/data/../data/sub/file.txt"), file);
  EXPECT_NE(IdentityOf(root_ + "/mix.txt"), file);
  EXPECT_EQ(IdentityOf(root_ + "/missing.txt"), std::nullopt);
}

}  // namespace
}  // namespace platform
