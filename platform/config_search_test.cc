/*
 * Tests the configuration search against fake environments and real temporary folders. Folder
 * lists and state folders come from a map-backed Environment. Folder creation and the file search
 * run on mkdtemp trees that each test removes at its end.
 */
#include "platform/config_search.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/error.h"
#include "platform/test_support.h"

namespace platform {
namespace {

// The map is copied into the lambda, so the Environment outlives its argument.
Environment Variables(std::map<std::string, std::string> variables) {
  return [variables](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

// The second case shows that trailing slashes are not doubled, and that the relative and empty
// entries of XDG_CONFIG_DIRS are dropped while the rest keep their order; when no entry is
// absolute, /etc/xdg stands in.
TEST(ConfigSearchTest, UserThenSystemFoldersByTheBaseDirectoryRules) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::vector<std::string> folders;
    std::optional<std::string> state;
  } cases[] = {
      {{{"HOME", "/home/ann"}},
       {"/home/ann/.config/tool/", "/etc/xdg/tool/"},
       "/home/ann/.local/state/tool/"},
      {{{"HOME", "/home/ann/"},
        {"XDG_CONFIG_HOME", "/cfg"},
        {"XDG_CONFIG_DIRS", "/a:rel:/b/::"},
        {"XDG_STATE_HOME", "/st/"}},
       {"/cfg/tool/", "/a/tool/", "/b/tool/"},
       "/st/tool/"},
      // Empty or relative values count as unset; without HOME the user's folders are unknown.
      {{{"XDG_CONFIG_HOME", "cfg"}, {"XDG_CONFIG_DIRS", ""}, {"XDG_STATE_HOME", ""}},
       {"/etc/xdg/tool/"},
       std::nullopt},
      {{{"HOME", "relative"}, {"XDG_CONFIG_DIRS", "x:y"}}, {"/etc/xdg/tool/"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folders.front());
    const Environment env = Variables(c.variables);
    EXPECT_EQ(UserAndSystemConfigFolders("tool", env), c.folders);
    EXPECT_EQ(StateFolder("tool", env), c.state);
  }
}

TEST(ConfigSearchTest, CreatesFoldersAndNamesWhatStandsInTheWay) {
  char pattern[] = "/tmp/config_search_XXXXXX";
  const std::string root = mkdtemp(pattern);
  // Called with and without a trailing slash; the second call finds every folder present and
  // succeeds.
  CreateFolders(root + "/a/b/c/", 0700);
  CreateFolders(root + "/a/b/c", 0700);  // there already
  struct stat info;
  ASSERT_EQ(stat((root + "/a/b/c").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  std::ofstream(root + "/file") << "x";
  // Both paths meet the file. For the first, mkdir reports that it exists and the final stat finds
  // no folder; for the second, mkdir below a file fails with ENOTDIR. Either way the message names
  // the whole path.
  for (const std::string& path : {root + "/file", root + "/file/below"}) {
    SCOPED_TRACE(path);
    try {
      CreateFolders(path, 0700);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(),
                   ("cannot create the folder " + path + ": Not a directory").c_str());
    }
  }
  // The folder a is passed over, none is missing, and the file at index 2 is found.
  EXPECT_EQ(FirstExistingFile({root + "/a", root + "/none", root + "/file"}), 2u);
  EXPECT_EQ(FirstExistingFile({root + "/a"}), std::nullopt);
  std::filesystem::remove_all(root);
}

// A search passes over a place it may not look into, and stops at a FIFO where a file belongs.
TEST(ConfigSearchTest, FirstExistingFilePassesOverClosedFolders) {
  char pattern[] = "/tmp/config_search_test.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  std::filesystem::permissions(root, std::filesystem::perms(0755));
  std::filesystem::create_directory(root + "/closed");
  std::ofstream(root + "/closed/tool.ini") << "x";
  std::filesystem::permissions(root + "/closed", std::filesystem::perms(0700));
  std::ofstream(root + "/tool.ini") << "x";
  ASSERT_EQ(mkfifo((root + "/pipe.ini").c_str(), 0600), 0);
  // The child drops its privileges and expects index 1, with the candidate in the 0700 folder
  // passed over; exit 2, when dropping fails, makes the expectation fail.
  EXPECT_EXIT(
      {
        if (!testing::DropPrivileges()) std::_Exit(2);
        std::_Exit(FirstExistingFile({root + "/closed/tool.ini", root + "/tool.ini"}) == 1u ? 0
                                                                                            : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The FIFO throws although a readable file follows it in the list.
  EXPECT_THROW(FirstExistingFile({root + "/pipe.ini", root + "/tool.ini"}), Error);
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace platform
