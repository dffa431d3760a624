/*
 * Compiles small projects through the test_project helpers and checks what CompileProject leaves.
 * It checks the header bytes and code_start, the Start and Size of each part laid out behind the
 * header, and that output larger than the 2 MB output block is written whole. For failing builds
 * it checks the console lines, the thrown message and the diagnostics each failing phase records.
 * Compile and CompileMain return a TestBuild whose error, console, ok and state hold the outcome.
 */
#include "vornak/core/pipeline.h"

#include <gtest/gtest.h>

#include "vornak/core/scm_format.h"
#include "vornak/core/test_project.h"

namespace vornak {
namespace {

const std::string kSignatureHex = Hex(kSignature);

// With no variables, objects or missions, the header alone takes 64 bytes, so the code starts at
// 64.
TEST(PipelineTest, WritesTheHeaderOfAMainPartAlone) {
  const TestBuild build = CompileMain("NOP");
  ASSERT_EQ(build.error, "");
  EXPECT_EQ(Hex(build.state.compiled),
            "02 00 01 08 00 00 00 00 "  // variables: none
            "02 00 01 2C 00 00 00 00 01 00 00 00 " +
                kSignatureHex +  // objects: the signature
                " 02 00 01 40 00 00 00 00 42 00 00 00 02 00 00 00 00 00 00 00 "  // no missions
                "05 00");
  EXPECT_TRUE(build.ok);
  EXPECT_EQ(build.state.code_start, 64);
}

TEST(PipelineTest, SizesTheHeaderByVariablesObjectsAndMissions) {
  TestProject project;
  // $a and $b are two global variables, and %thing and the 24-character name are two local
  // objects. There is one mission; these counts drive the sizes in the comments below.
  project.files = {{"main.gsr", "SET_VAR $a, $b\r\nWAIT_FRAMES %thing\r\n#MISSION one\r\n"},
                   {"m\\one.gsr", "NOP\r\nWAIT_FRAMES %ABCDEFGHIJKLMNOPQRSTUVWX"}};
  const TestBuild build = Compile(project);
  ASSERT_EQ(build.error, "");
  const std::string& file = build.state.compiled;
  // S2 = 8 + 4 * 2 = 16, S3 = 16 + 36 + 24 * 2 = 100, C = 100 + 20 + 4 = 124.
  EXPECT_EQ(Hex(file.substr(0, 16)), "02 00 01 10 00 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(Hex(file.substr(16, 12)), "02 00 01 64 00 00 00 00 03 00 00 00");
  // Each object name takes 24 bytes, zero-filled; THING is stored upper-cased.
  EXPECT_EQ(file.substr(52, 48),
            std::string("ABCDEFGHIJKLMNOPQRSTUVWX") + "THING" + std::string(19, '\0'));
  // The main part is 8 + 4 bytes; the mission starts where it ends.
  EXPECT_EQ(Hex(file.substr(100, 24)),
            "02 00 01 7C 00 00 00 00 88 00 00 00 0C 00 00 00 01 00 00 00 88 00 00 00");
  // After the 124-byte header come the main part's 12 bytes and the mission's 6.
  EXPECT_EQ(file.size(), 124u + 12 + 6);
}

// The file goes out in blocks of a few megabytes: parts that together fill more than one, and one
// part larger than a block, are written whole and in place.
TEST(PipelineTest, WritesFilesLargerThanItsOutputBlock) {
  // Each line is one START_SCRIPT with 40 parameters. Encoded, it takes 7 + 39 * 5 + 1 = 203
  // bytes, so m\b's 12000 lines alone come to 2436000 bytes, more than the 2097152-byte block.
  std::string line = "START_SCRIPT 100000";
  for (int i = 1; i < 40; ++i) line += ", -100000";
  line += "\r\n";
  std::string instruction("\x06\x00\x01\xA0\x86\x01\x00", 7);
  for (int i = 1; i < 40; ++i) instruction += std::string("\x01\x60\x79\xFE\xFF", 5);
  instruction += '\0';
  const std::pair<const char*, int> parts[] = {
      {"main.gsr", 9000}, {"m\\a.gsr", 9000}, {"m\\b.gsr", 12000}};
  TestProject project;
  for (const auto& [path, lines] : parts) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += line;
    project.files[path] = text;
  }
  // The directives go in front of the main part's lines, so a and b become mission parts.
  project.files["main.gsr"] = "#MISSION a\r\n#MISSION b\r\n" + project.files["main.gsr"];
  const TestBuild build = Compile(project);
  ASSERT_EQ(build.error, "");
  const std::string& file = build.state.compiled;
  size_t at = static_cast<size_t>(build.state.code_start);
  for (const auto& [path, lines] : parts) {
    SCOPED_TRACE(path);
    // at is never reset between parts, so each part must begin exactly where the previous one
    // ended.
    for (int i = 0; i < lines; ++i, at += instruction.size()) {
      ASSERT_EQ(file.compare(at, instruction.size(), instruction), 0) << "instruction " << i;
    }
  }
  EXPECT_EQ(file.size(), at);
}

TEST(PipelineTest, LaysThePartsOutOneBehindTheOther) {
  TestProject project;
  // Mission a is named twice, giving four parts: main, a, labels and a again.
  project.files = {
      {"main.gsr", "#MISSION a\r\n#MISSION labels\r\n#MISSION a\r\nSET_VAR 1000, 1000\r\nNOP\r\n"},
      {"m\\a.gsr", "SET_VAR 100000, 100000\r\nSET_VAR 1, 1\r\n"},
      {"m\\labels.gsr", "@only\r\n@labels\r\n"}};
  const TestBuild build = Compile(project);
  ASSERT_EQ(build.error, "");
  const std::vector<ScriptPart>& parts = build.state.parts;
  const int32_t code = build.state.code_start;
  // Three missions add 12 bytes to the 64-byte header, 4 per mission.
  ASSERT_EQ(code, 64 + 12);
  EXPECT_EQ(std::make_pair(parts[0].Start, parts[0].Size), std::make_pair(code, 10));
  EXPECT_EQ(std::make_pair(parts[1].Start, parts[1].Size), std::make_pair(code + 10, 18));
  // A part of labels alone has size 0 and starts where the next part starts.
  EXPECT_EQ(std::make_pair(parts[2].Start, parts[2].Size), std::make_pair(code + 28, 0));
  EXPECT_EQ(std::make_pair(parts[3].Start, parts[3].Size), std::make_pair(code + 28, 18));
  EXPECT_EQ(build.state.compiled.size(), static_cast<size_t>(code + 46));
  // Six instructions: two in main and two in each copy of a; the labels add none.
  EXPECT_EQ(build.state.instruction_total, 6);
}

TEST(PipelineTest, ReportsFailuresInThePhaseThatMeetsThem) {
  struct Case {
    const char* main;
    const char* console;
    const char* message;
  };
  // Sizing failures throw before anything is printed. Writing failures print the part's path and
  // then the message. When both occur, sizing happens first, so its message wins.
  const Case cases[] = {
      // Sizing: nothing is printed.
      {"WAIT_FRAMES 1 2", "", "'1 2' is not a valid integer value"},
      {"WAIT_FRAMES +1", "", "Unknown param type"},
      {"WAIT_FRAMES %broken", "", "'1A' is not a valid integer value"},
      {"WAIT_FRAMES %tower", "", "Object %TOWER has the number 40000, outside -32768..32767"},
      {"GOTO @nowhere\r\nWAIT_FRAMES +1", "", "Unknown param type"},  // layout comes first
      // Writing: the part's path and the message.
      {"WAIT_FRAMES 1.2.3", "  main.gsr\n  '1.2.3' is not a valid floating point value\n",
       "'1.2.3' is not a valid floating point value"},
      {"WAIT_FRAMES !xyz", "  main.gsr\n  '$xyz' is not a valid integer value\n",
       "'$xyz' is not a valid integer value"},
      {"GOTO @nowhere", "  main.gsr\n  Target label @NOWHERE does not exist\n",
       "Target label @NOWHERE does not exist"},
      {"#MISSION one\r\nLOAD_MISSION &two", "  main.gsr\n  two is not defined.\n",
       "two is not defined."},
      {"#MISSION one\r\nNOP", "  m\\one.gsr\n  Target label @X does not exist\n",
       "Target label @X does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main);
    TestProject project;
    // Gives BROKEN the number 1a, which is no decimal integer, and TOWER 40000, which passes
    // 32767; the %broken and %tower cases are refused on these numbers.
    project.ide = "1a, BROKEN\r\n40000, TOWER\r\n";
    // m\one.gsr holds GOTO @x, which matters only in the cases that declare mission one.
    project.files = {{"main.gsr", c.main}, {"m\\one.gsr", "GOTO @x"}};
    const TestBuild build = Compile(project);
    EXPECT_FALSE(build.ok);
    EXPECT_EQ(build.console, c.console);
    EXPECT_EQ(build.error, c.message);
  }
}

// Sizing and writing find a refused parameter by its record; the file is read again to show where
// it stands, with comments, labels and directives between the instructions.
TEST(PipelineTest, ReportsEveryRefusedParameterOfThePhaseAtItsPlace) {
  struct Case {
    const char* main;
    const char* mission;
    std::vector<std::string> diagnostics;
  };
  // Every fault of the failing phase is recorded, not just the first. Columns count the tab and
  // each leading blank as one column: in "\tSET_VAR $a, +4", "+4" starts at column 14.
  const Case cases[] = {
      {"; sizing\r\n#MISSION one\r\n  WAIT_FRAMES 1x\r\n@here\r\n\tSET_VAR $a, +4 ; sign\r\n"
       "SET_VAR $a, @nowhere",
       "\r\n PLACE_OBJECT 1, 2, 3,%tower\r\n",
       {"main.gsr:3:15+2 error: '1x' is not a valid integer value",
        "main.gsr:5:14+2 error: Unknown param type",
        "m/one.gsr:2:23+6 error: Object %TOWER has the number 40000, outside -32768..32767"}},
      {"#MISSION one\r\nNOP\r\n@back\r\n  GOTO @nowhere\r\nSET_VAR 1.2.3, !q\r\n",
       "@first\r\nNOP\r\n  GOTO @first\r\nGOTO @back\r\nLOAD_MISSION   &two ; x\r\n",
       {"main.gsr:4:8+8 error: Target label @NOWHERE does not exist",
        "main.gsr:5:9+5 error: '1.2.3' is not a valid floating point value",
        "main.gsr:5:16+2 error: '$q' is not a valid integer value",
        "m/one.gsr:3:8+6 error: Target label @FIRST is at the start of this mission, where no "
        "jump can lead (the target would read as offset 0)",
        "m/one.gsr:5:16+4 error: two is not defined."}},
      // Raw bytes are records too, which the walk counts.
      {"#bytes 01 02\r\nNOP\r\n#BYTES 03\r\n  GOTO @nowhere\r\n",
       "",
       {"main.gsr:4:8+8 error: Target label @NOWHERE does not exist"}},
      // The first fault in a mission: the walk starts at that part.
      {"#MISSION one\r\nNOP\r\n",
       "NOP\r\nGOTO @x\r\nGOTO @y",
       {"m/one.gsr:2:6+2 error: Target label @X does not exist",
        "m/one.gsr:3:6+2 error: Target label @Y does not exist"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main);
    TestProject project;
    project.ide = "40000, TOWER\r\n";
    project.files = {{"main.gsr", c.main}, {"m\\one.gsr", c.mission}};
    const TestBuild build = Compile(project);
    EXPECT_FALSE(build.ok);
    // Mission paths are shown with '/', although the project names them with '\'.
    EXPECT_EQ(DescribeDiagnostics(build.state.diagnostics), c.diagnostics);
  }
}

TEST(PipelineTest, RefusesMoreLocalObjectsThanA16BitNumberHolds) {
  std::string main;
  for (int i = 0; i <= 32768; ++i) {
    // to_string(100000 + i).substr(1) zero-pads i to five digits; for example, 7 gives "00007".
    const std::string digits = std::to_string(100000 + i).substr(1);
    main += "WAIT_FRAMES %O" + digits + "\r\n";
  }
  const TestBuild build = CompileMain(main);
  // O32768 is the 32769th object, and its number, -32769, lies one below what 16 bits hold.
  EXPECT_EQ(build.error, "Object %O32768 has the number -32769, outside -32768..32767");
  // As with the other sizing failures, nothing is printed.
  EXPECT_EQ(build.console, "");
}

}  // namespace
}  // namespace vornak
