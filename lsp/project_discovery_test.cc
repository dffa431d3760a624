/*
 * Tests CandidateProjects on a temporary tree of files and HasScriptSection on single texts.
 */
#include "lsp/project_discovery.h"

#include <gtest/gtest.h>

#include "lsp/test_support.h"

namespace lsp {
namespace {

TEST(ProjectDiscoveryTest, ListsProjectFilesNearestFirst) {
  TempFolder folder;
  folder.Write("b.ini", "[script]\nmain_thread=x.gsr\n");
  folder.Write("a.ini", "; a comment\n[ Script ]\n");
  folder.Write("vornak.ini", "[paths]\nop=opcodes.ini\n");
  folder.Write("src/project.INI", "[script]\n");
  folder.Write("src/main.gsr", "");
  folder.Write("src/missions/dock.gsr", "");
  // This makes a folder named like a project file, which must not be listed.
  folder.Write("src/missions/[script].ini/x", "");  // a folder is no project file
  const std::vector<std::string> found = CandidateProjects(folder.path() + "src/missions/dock.gsr");
  // Folders above the temporary one may hold project files too, so only a lower bound on the count
  // is checked.
  ASSERT_GE(found.size(), 3u);
  // The nearer src folder comes first. In the top folder a.ini sorts before b.ini, and vornak.ini
  // is left out for having no [script] section.
  EXPECT_EQ(found[0], folder.path() + "src/project.INI");
  EXPECT_EQ(found[1], folder.path() + "a.ini");
  EXPECT_EQ(found[2], folder.path() + "b.ini");
}

TEST(ProjectDiscoveryTest, KnowsAScriptSection) {
  EXPECT_TRUE(HasScriptSection("[script]"));
  EXPECT_TRUE(HasScriptSection("x=1\r\n  [SCRIPT] \r\nmain_thread=a"));
  EXPECT_FALSE(HasScriptSection("[scripts]\n"));
  EXPECT_FALSE(HasScriptSection("; [script]\n"));
  EXPECT_FALSE(HasScriptSection("main_thread=[script]\n"));
  EXPECT_FALSE(HasScriptSection(""));
}

}  // namespace
}  // namespace lsp
