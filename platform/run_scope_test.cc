#include "platform/run_scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/input_file.h"
#include "platform/paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class RunScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "run_scope_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  void Touch(const std::string& name) { std::ofstream(root_ + "/" + name) << "x"; }

  std::string root_;
};

// An input is found by identity, whatever path names it.
TEST_F(RunScopeTest, InputsAreFoundByEverySpellingAndLink) {
  RunScope scope;
  fs::create_directory(root_ + "/Sources");
  Touch("Sources/main.gsr");
  ASSERT_EQ(InputFile::Open(root_ + "/Sources/main.gsr").fault(), InputFile::Fault::kNone);
  fs::create_symlink("Sources/main.gsr", root_ + "/soft.gsr");
  fs::create_hard_link(root_ + "/Sources/main.gsr", root_ + "/hard.gsr");
  Touch("other.gsr");
  const std::string name = root_ + "/Sources/main.gsr";
  EXPECT_EQ(InputNamedBy(root_ + "\\SOURCES\\Main.GSR"), name);
  EXPECT_EQ(InputNamedBy(root_ + "/soft.gsr"), name);
  EXPECT_EQ(InputNamedBy(root_ + "/hard.gsr"), name);
  EXPECT_EQ(InputNamedBy(root_ + "/Sources/../Sources/main.gsr"), name);
  EXPECT_EQ(InputNamedBy(root_ + "/other.gsr"), std::nullopt);
  EXPECT_EQ(InputNamedBy(root_ + "/missing.gsr"), std::nullopt);
  EXPECT_EQ(InputNamedBy(""), std::nullopt);
}

// A file noted before it exists (a result file written at the end) is found by its place.
TEST_F(RunScopeTest, InputsNotYetThereAreFoundByTheirPlace) {
  RunScope scope;
  NoteInput(root_ + "/Result.log");
  EXPECT_EQ(InputNamedBy(root_ + "/Result.log"), root_ + "/Result.log");
  EXPECT_EQ(InputNamedBy(root_ + "/./RESULT.LOG"), root_ + "/Result.log");
  EXPECT_EQ(InputNamedBy(root_ + "/Result.txt"), std::nullopt);
  Touch("Result.log");
  EXPECT_EQ(InputNamedBy(root_ + "/result.log"), root_ + "/Result.log");
}

TEST_F(RunScopeTest, ScopesEndAndNest) {
  Touch("a.ini");
  {
    RunScope outer;
    NoteInput(root_ + "/a.ini");
    {
      RunScope inner;
      EXPECT_EQ(RunScope::Current(), &inner);
      EXPECT_EQ(InputNamedBy(root_ + "/a.ini"), std::nullopt);
    }
    EXPECT_EQ(RunScope::Current(), &outer);
    EXPECT_EQ(InputNamedBy(root_ + "/a.ini"), root_ + "/a.ini");
  }
  EXPECT_EQ(RunScope::Current(), nullptr);
  EXPECT_EQ(InputNamedBy(root_ + "/a.ini"), std::nullopt);
}

// Within a run a folder is listed once for every name looked up in another letter case; the run
// forgets its listings when it changes a folder itself.
TEST_F(RunScopeTest, FoldersAreListedOncePerRun) {
  fs::create_directory(root_ + "/missions");
  Touch("missions/harbour.gsr");
  RunScope scope;
  EXPECT_EQ(NativePath(root_ + "/missions/HARBOUR.gsr"), root_ + "/missions/harbour.gsr");
  Touch("missions/storm.gsr");  // made by someone else during the run
  EXPECT_EQ(NativePath(root_ + "/missions/Storm.gsr"), root_ + "/missions/Storm.gsr");
  ForgetFolderListings();
  EXPECT_EQ(NativePath(root_ + "/missions/Storm.gsr"), root_ + "/missions/storm.gsr");
}

}  // namespace
}  // namespace platform
