/*
 * Tests the two start-up steps, InitialiseAssembler and OpenProject, against a temporary folder
 * that holds a working set-up. SetUpFolder keeps each file's text in files_, with "$D" standing
 * for the folder. Start writes those files, expands "$D" in the path options, runs both steps in
 * order and returns a thrown platform::Error's message. Each case edits or erases entries of
 * files_ before calling Start. It then compares the message, the recorded diagnostics or the
 * state's paths with expected texts expanded the same way. The folder goes when its SetUpFolder
 * does, so every case starts from the same set-up.
 */
#include "vornak/config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/error.h"
#include "vornak/core/test_project.h"

namespace vornak {
namespace {

// A folder holding a complete, valid set-up; each case changes one piece of it. "$D" in a text
// stands for the folder.
class SetUpFolder {
 public:
  SetUpFolder() {
    // mkdtemp creates the folder and writes its name over the six X's in place, so the pattern
    // must be a writable array rather than a string literal.
    char pattern[] = "/tmp/vornak_config_XXXXXX";
    folder_ = mkdtemp(pattern);
    // These are only texts until Start writes them, so a case may change or drop any entry first;
    // every line ends in "\r\n" as the configuration files are written.
    files_ = {{"vornak.ini", "[paths]\r\nop=$D/ops.ini\r\nide=$D/game.ide\r\n"},
              {"ops.ini", kTestOpcodes},
              {"game.ide", "1, CRATE\r\n"},
              {"project.ini",
               "[script]\r\nmain_thread=$D/main.gsr\r\noutput=$D/out.scm\r\n"
               "mission_dir=$D/missions\r\n"},
              {"main.gsr", "NOP\r\n"}};
    // The missions folder is made at once because it is no entry of files_; the cases that name a
    // folder where a file is expected point at it.
    std::filesystem::create_directory(folder_ + "/missions");
  }
  ~SetUpFolder() { std::filesystem::remove_all(folder_); }

  // Each "$D" is replaced by the folder's path, e.g. "$D/ops.ini" becomes the folder followed by
  // "/ops.ini"; the search resumes where the replacement begins, which holds no "$D".
  std::string Expand(std::string text) const {
    for (size_t at = text.find("$D"); at != text.npos; at = text.find("$D", at)) {
      text.replace(at, 2, folder_);
    }
    return text;
  }

  // Writes the set-up and runs both start-up steps with the command line |options|; returns the
  // failure's message or "".
  std::string Start(Options options) {
    // Binary mode keeps the "\r\n" line ends as written; an entry erased by a case is simply not
    // written, which is how a case makes a file missing.
    for (const auto& [name, text] : files_) {
      std::ofstream(folder_ + "/" + name, std::ios::binary) << Expand(text);
    }
    // Empty options stay empty after expansion and so count as not given.
    for (std::string* path : {&options.operand, &options.output, &options.mission_dir,
                              &options.opcodes, &options.ide}) {
      *path = Expand(*path);
    }
    // The tool configuration is read before the project, so its failures come first; any exception
    // other than platform::Error escapes and fails the test.
    try {
      InitialiseAssembler(folder_ + "/vornak.ini", options, &state_);
      OpenProject(options, &state_);
    } catch (const platform::Error& error) {
      return error.what();
    }
    // An empty text means both steps succeeded, which is what the success cases expect as their
    // message.
    return "";
  }

  // Left public so that cases can edit files_ before Start and read state_ after it; state_
  // collects the diagnostics of both steps.
  std::string folder_;
  std::map<std::string, std::string> files_;
  BuildState state_;
};

// Only the operand is set; the other options keep the defaults of Options.
Options Project(const char* operand) {
  Options options;
  options.operand = operand;
  return options;
}

TEST(ConfigTest, ChecksEveryPathInOrderWithItsOwnMessage) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> changes;  // an empty text removes the file
    const char* operand;
    const char* message;
  };
  // The cases show the order of the checks. Erasing both ops.ini and game.ide still yields the
  // opcode message, so the opcode file is checked first. A project without main_thread fails on
  // its missing mission folder, so the folder is checked before the main thread. A directory named
  // as the opcode file counts as missing. A missing op key reports an empty path. A mission_dir
  // gets a backslash appended in the message. A missing output key reports "Cannot create file "
  // with nothing after it.
  const Case cases[] = {
      {"no tool configuration",
       {{"vornak.ini", ""}},
       "$D/project.ini",
       "Vornak configuration file \"$D/vornak.ini\" does not exist, Aborting"},
      {"no op key",
       {{"vornak.ini", "[paths]\r\nide=$D/game.ide\r\n"}},
       "$D/project.ini",
       "Scm opcode ini \"\" does not exist, Aborting"},
      {"opcode file missing",
       {{"ops.ini", ""}, {"game.ide", ""}},
       "$D/project.ini",
       "Scm opcode ini \"$D/ops.ini\" does not exist, Aborting"},
      {"opcode path names a folder",
       {{"vornak.ini", "[paths]\r\nop=$D/missions\r\n"}},
       "$D/project.ini",
       "Scm opcode ini \"$D/missions\" does not exist, Aborting"},
      {"IDE file missing",
       {{"game.ide", ""}},
       "$D/project.ini",
       "IDE File \"$D/game.ide\" does not exist, Aborting"},
      {"opcode file malformed",
       {{"ops.ini", "0001=1 ,WAIT\r\n"}},
       "$D/project.ini",
       "'1 ' is not a valid integer value"},
      {"no argument", {}, "", "No project file specified"},
      {"project missing", {}, "$D/absent.ini", "No project \"$D/absent.ini\" not found"},
      {"mission folder missing before main thread",
       {{"project.ini", "[script]\r\nmission_dir=$D/nowhere\r\n"}},
       "$D/project.ini",
       "Mission directory \"$D/nowhere\\\" does not exist!"},
      {"no main thread",
       {{"project.ini", "[script]\r\nmission_dir=$D/missions\\\r\n"}},
       "$D/project.ini",
       "No main thread declared, Aborting"},
      {"main thread missing",
       {{"main.gsr", ""}},
       "$D/project.ini",
       "Main thread \"$D/main.gsr\", Aborting"},
      {"no output",
       {{"project.ini", "[script]\r\nmission_dir=$D\r\nmain_thread=$D/main.gsr\r\n"}},
       "$D/project.ini",
       "Cannot create file "},
      {"output names a folder",
       {{"project.ini",
         "[script]\r\nmission_dir=$D\r\nmain_thread=$D/main.gsr\r\noutput=$D/missions\r\n"}},
       "$D/project.ini",
       "Cannot create file $D/missions"},
      {"output in a missing folder",
       {{"project.ini",
         "[script]\r\nmission_dir=$D\r\nmain_thread=$D/main.gsr\r\noutput=$D/no/out.scm\r\n"}},
       "$D/project.ini",
       "Cannot create file $D/no/out.scm"},
  };
  // Every case gets a fresh folder; SCOPED_TRACE adds the case's name to any failure inside the
  // loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFolder setup;
    for (const auto& [name, text] : c.changes) {
      if (text.empty()) {
        setup.files_.erase(name);
      } else {
        setup.files_[name] = text;
      }
    }
    // Both sides are expanded, so the random folder name never has to appear in the table.
    EXPECT_EQ(setup.Start(Project(c.operand)), setup.Expand(c.message));
  }
}

// The diagnostics point at the configured value that failed, in words that say what is wrong.
TEST(ConfigTest, RecordsAFailureAtTheValueThatNamesTheFile) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> changes;
    const char* operand;
    const char* diagnostic;
  };
  const Case cases[] = {
      {"no op key",
       {{"vornak.ini", "[paths]\r\nide=$D/game.ide\r\n"}},
       "$D/project.ini",
       ":0:0+0 error: no opcode definition file is named: $D/vornak.ini gives no value for op in "
       "section [paths]"},
      {"IDE file missing",
       {{"game.ide", ""}},
       "$D/project.ini",
       "$D/vornak.ini:3:5+$N error: the IDE file \"$D/game.ide\" does not exist"},
      {"opcode file malformed",
       {{"ops.ini", "; ops\r\n0001=1 ,WAIT\r\n"}},
       "$D/project.ini",
       "$D/ops.ini:2:6+2 error: '1 ' is not a valid integer value"},
      {"project missing",
       {},
       "$D/absent.ini",
       ":0:0+0 error: the project file \"$D/absent.ini\" does not exist"},
      {"main thread missing",
       {{"main.gsr", ""}},
       "$D/project.ini",
       "$D/project.ini:2:13+$N error: the main source file \"$D/main.gsr\" does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFolder setup;
    for (const auto& [name, text] : c.changes) {
      if (text.empty()) {
        setup.files_.erase(name);
      } else {
        setup.files_[name] = text;
      }
    }
    // Only that something was thrown is checked here; the thrown message is covered by the
    // previous test.
    EXPECT_NE(setup.Start(Project(c.operand)), "");
    // Every path here is as long as "$D/game.ide".
    std::string expected = setup.Expand(c.diagnostic);
    // Only one "$N" is replaced, and no diagnostic here holds more than one; "/game.ide" and
    // "/main.gsr" are both 9 characters, so one length serves both.
    if (const size_t at = expected.find("$N"); at != expected.npos) {
      expected.replace(at, 2, std::to_string(setup.Expand("$D/game.ide").size()));
    }
    // Exactly one diagnostic is expected, so a step that records a second entry fails the case.
    EXPECT_EQ(DescribeDiagnostics(setup.state_.diagnostics), std::vector<std::string>{expected});
  }
}

TEST(ConfigTest, CutsAPathAfter255Characters) {
  SetUpFolder setup;
  // A path of the folder, "/" and 300 a's is longer than 255 characters; cut at 255 it names no
  // file, so the main-thread check fails on the cut path before the missing output key is reached.
  const std::string main_thread = setup.Expand("$D/") + std::string(300, 'a');
  setup.files_["project.ini"] = "[script]\r\nmission_dir=$D\r\nmain_thread=" + main_thread;
  EXPECT_EQ(setup.Start(Project("$D/project.ini")),
            "Main thread \"" + main_thread.substr(0, 255) + "\", Aborting");
}

TEST(ConfigTest, MakesTheMainSourcePartZeroAndEndsTheMissionFolderWithABackslash) {
  SetUpFolder setup;
  ASSERT_EQ(setup.Start(Project("$D/project.ini")), "");
  EXPECT_EQ(setup.state_.part_list, std::vector<std::string>{setup.folder_ + "/main.gsr"});
  // The project's mission_dir "$D/missions" has a backslash appended.
  EXPECT_EQ(setup.state_.mission_folder, setup.folder_ + "/missions\\");
  EXPECT_EQ(setup.state_.opcodes.Find("NOP"), 5);
  // The IDE line "1, CRATE" is looked up as "%CRATE".
  EXPECT_TRUE(setup.state_.models.Find("%CRATE"));
  // A set output means the temporary file replacing the output was created.
  EXPECT_TRUE(setup.state_.output);

  SetUpFolder with_backslash;
  with_backslash.files_["project.ini"] =
      "[script]\r\nmain_thread=$D/main.gsr\r\noutput=$D/out.scm\r\nmission_dir=$D/missions\\\r\n";
  ASSERT_EQ(with_backslash.Start(Project("$D/project.ini")), "");
  // A mission_dir that already ends in a backslash gets no second one.
  EXPECT_EQ(with_backslash.state_.mission_folder, with_backslash.folder_ + "/missions\\");
}

// Options stand in for the configuration's and the project's paths; a main source file given
// alone is built without a project file.
TEST(ConfigTest, OptionsStandInForConfiguredPaths) {
  struct Case {
    const char* name;
    // Options given for the project's paths end in "/" rather than "\", e.g. "$D" becomes "$D/". A
    // main source operand alone takes its own folder for the missions and its path with ".scm" for
    // the output, so "$D/MAIN.GSR" gives "$D/MAIN.scm".
    std::vector<std::string> options;  // operand, -o, --mission-dir, --opcodes, --ide
    bool without_config;
    const char* message;
    // These defaults are read only by the cases that succeed.
    const char* main_source = "";
    const char* mission_folder = "";
    const char* output = "";
  };
  const Case cases[] = {
      {"opcode and IDE files given: no configuration needed",
       {"$D/project.ini", "", "", "$D/ops.ini", "$D/game.ide"},
       true,
       "",
       "$D/main.gsr",
       "$D/missions\\",
       "$D/out.scm"},
      {"only one of them given: the configuration is needed",
       {"$D/project.ini", "", "", "$D/ops.ini", ""},
       true,
       "Vornak configuration file \"$D/vornak.ini\" does not exist, Aborting"},
      {"a given opcode file that is missing",
       {"$D/project.ini", "", "", "$D/none.ini", ""},
       false,
       "Scm opcode ini \"$D/none.ini\" does not exist, Aborting"},
      {"output and mission folder given",
       {"$D/project.ini", "$D/other.scm", "$D", "", ""},
       false,
       "",
       "$D/main.gsr",
       "$D/",
       "$D/other.scm"},
      {"a main source file alone",
       {"$D/main.gsr", "", "", "", ""},
       false,
       "",
       "$D/main.gsr",
       "$D/",
       "$D/main.scm"},
      {"a main source file with its missions elsewhere",
       {"$D/MAIN.GSR", "", "$D/missions\\", "", ""},
       false,
       "",
       "$D/MAIN.GSR",
       "$D/missions\\",
       "$D/MAIN.scm"},
      {"a main source file that is missing",
       {"$D/none.gsr", "", "", "", ""},
       false,
       "Main thread \"$D/none.gsr\", Aborting"},
      {"a mission folder that is missing",
       {"$D/main.gsr", "", "$D/none", "", ""},
       false,
       "Mission directory \"$D/none/\" does not exist!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFolder setup;
    // Cases without the tool configuration show whether the given --opcodes and --ide options are
    // enough on their own.
    if (c.without_config) setup.files_.erase("vornak.ini");
    Options options = Project(c.options[0].c_str());
    options.output = c.options[1];
    options.mission_dir = c.options[2];
    options.opcodes = c.options[3];
    options.ide = c.options[4];
    // ASSERT, so a wrong outcome stops the test before the state is read.
    ASSERT_EQ(setup.Start(options), setup.Expand(c.message));
    // A failure case ends at its message; only successes go on to check the state.
    if (*c.message != 0) continue;
    EXPECT_EQ(setup.state_.part_list, std::vector<std::string>{setup.Expand(c.main_source)});
    EXPECT_EQ(setup.state_.mission_folder, setup.Expand(c.mission_folder));
    EXPECT_EQ(setup.state_.output_path, setup.Expand(c.output));
  }
}

}  // namespace
}  // namespace vornak
