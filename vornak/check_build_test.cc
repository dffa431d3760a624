/*
 * Tests CheckBuild on a project written to a fresh temporary folder whose saved main part holds an
 * invalid instruction. SetUp gives the opcode and IDE files in the options, so the empty tool
 * configuration path is never read. One test checks through OverlaySources and then from disk,
 * comparing diagnostics and confirming no file is added; the other names an absent project file.
 */
#include "vornak/check_build.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "vornak/core/test_project.h"

namespace vornak {
namespace {

namespace fs = std::filesystem;

class CheckBuildTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array, not
    // a string literal.
    char pattern[] = "/tmp/vornak_check_XXXXXX";
    folder_ = mkdtemp(pattern);
    Write("ops.ini", kTestOpcodes);
    Write("game.ide", "1, CRATE\r\n");
    Write("project.ini", "[script]\r\nmain_thread=" + folder_ + "/main.gsr\r\noutput=" + folder_ +
                             "/out.scm\r\nmission_dir=" + folder_ + "/m\r\n");
    fs::create_directory(folder_ + "/m");
    // BOGUS makes the saved main part faulty; only the run without buffers reads it and reports
    // it.
    Write("main.gsr", "#mission one\r\nBOGUS 1\r\n");
    Write("m/one.gsr", "NOP\r\n");
    options_.operand = folder_ + "/project.ini";
    options_.opcodes = folder_ + "/ops.ini";
    options_.ide = folder_ + "/game.ide";
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
  }

  std::string folder_;
  Options options_;
};

TEST_F(CheckBuildTest, ReadsTheEditorsBuffersInPlaceOfTheFilesAndWritesNothing) {
  // The saved main part has a fault; the editor's buffer of it, another one, in the mission's
  // buffer too, which reaches a file that exists only as a buffer.
  std::map<std::string, std::string> buffers = {
      {folder_ + "/main.gsr", "#mission one\r\nNOP\r\n  GOTO @nowhere\r\n"},
      {folder_ + "/m/one.gsr", "#mission two\r\nNOP\r\n"},
      {folder_ + "/m/two.gsr", "SET_VAR $a, 5000.5\r\nSET_VAR $a, 1\r\n"}};
  const BuildState state = CheckBuild(options_, "", OverlaySources(&buffers));
  EXPECT_EQ(DescribeDiagnostics(state.diagnostics),
            (std::vector<std::string>{
                folder_ + "/m/two.gsr:1:13+6 warning: 5000.5 is outside -2048 to 2047.9375 and is "
                          "stored as 904.5 [decimal-range]",
                folder_ + "/main.gsr:3:8+8 error: Target label @NOWHERE does not exist"}));
  EXPECT_FALSE(fs::exists(folder_ + "/out.scm"));
  // Five entries: the four files in the folder and the folder m, since directory_iterator does not
  // descend; no output or temporary file was left.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()),
            5);  // the files written above

  // Without buffers the files on disk are read.
  const BuildState saved = CheckBuild(options_, "", FileSources());
  EXPECT_EQ(DescribeDiagnostics(saved.diagnostics),
            std::vector<std::string>{folder_ +
                                     "/main.gsr:2:1+5 error: BOGUS is not a valid instruction or "
                                     "label"});
}

TEST_F(CheckBuildTest, RecordsAFailureOfTheStartUp) {
  options_.operand = folder_ + "/absent.ini";
  // The operand does not end in .gsr and names no file, so FromProjectFile fails with no setting
  // and the diagnostic has no position.
  const BuildState state = CheckBuild(options_, "", FileSources());
  EXPECT_EQ(DescribeDiagnostics(state.diagnostics),
            std::vector<std::string>{":0:0+0 error: the project file \"" + folder_ +
                                     "/absent.ini\" does not exist"});
}

}  // namespace
}  // namespace vornak
