/*
 * Tests of ReadAllParts, run against projects held in memory. Each test builds a TestProject,
 * reads it through Read, and then checks one or more of these: the part list, the records and
 * labels of single parts, the console text, the thrown message, or the recorded diagnostics.
 * ReadResult keeps the state after reading, so that parts read before a failure can still be
 * inspected.
 */
#include "vornak/core/statement_reader.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/error.h"
#include "vornak/core/test_project.h"

namespace vornak {
namespace {

// The outcome of one read. error is empty when nothing was thrown, and console holds whatever the
// reader printed.
struct ReadResult {
  BuildState state;
  std::string error;
  std::string console;

  // Decodes the records of part |part| in the order they were stored. The part must lie within
  // parts, or indexing fails.
  std::vector<TOpCode> Records(size_t part) const {
    std::vector<TOpCode> records;
    RecordReader reader(state.parts[part].records);
    for (TOpCode record; reader.Next(&record);) records.push_back(record);
    return records;
  }

  // Lists each label as NAME@offset in id order, where offset is the index of the record the label
  // points at.
  std::vector<std::string> Labels(size_t part) const {
    std::vector<std::string> labels;
    const ScriptPart& script_part = state.parts[part];
    for (uint32_t id = 0; id < script_part.label_offsets.size(); ++id) {
      labels.push_back(std::string(script_part.label_names.Name(id)) + "@" +
                       std::to_string(script_part.label_offsets[id]));
    }
    return labels;
  }
};

// Catches only platform::Error, so any other exception still fails the test.
ReadResult Read(const TestProject& project, DiagnosticOptions options = {}) {
  ReadResult result{LoadedState(project), "", ""};
  // Replaces the state's diagnostics so that |options|, such as warnings_are_errors, take effect
  // for this read.
  result.state.diagnostics = Diagnostics(options);
  CapturedConsole console;
  try {
    ReadAllParts(&result.state, MemorySources(&project.files), console.console());
  } catch (const platform::Error& error) {
    result.error = error.what();
  }
  result.console = console.Text();
  return result;
}

// The default project reads main.gsr as its main part, so a single source lands in part 0.
ReadResult ReadMain(const std::string& source, DiagnosticOptions options = {}) {
  TestProject project;
  project.files["main.gsr"] = source;
  return Read(project, options);
}

// Labels are stored upper-cased. A label name ends at the first blank, so "LOOP:" keeps its colon.
// Labels after the last instruction point one past it, here at offset 2. The long label is cut to
// 64 characters: six groups of ten plus "G123".
TEST(StatementReaderTest, ReadsLabelsAtTheNextInstructionAndSkipsCommentsAndBlankLines) {
  const ReadResult result = ReadMain(
      "; comment\r\n   ; indented comment\r\n\r\n\t@start\r\n@twice\r\nwait_frames 1\r\n@X\r\n"
      "@LOOP: the rest is ignored\r\n!goto @start\r\n"
      "@A123456789B123456789C123456789D123456789E123456789F123456789G123456789\r\n");
  ASSERT_EQ(result.error, "");
  const std::vector<TOpCode> records = result.Records(0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Opcode, 1);
  EXPECT_FALSE(records[0].Negated);
  EXPECT_EQ(records[1].Opcode, 2);
  EXPECT_TRUE(records[1].Negated);
  EXPECT_EQ(result.Labels(0),
            (std::vector<std::string>{"START@0", "TWICE@0", "X@1", "LOOP:@1",
                                      "A123456789B123456789C123456789D123456789E123456789F123456789"
                                      "G123@2"}));
}

// Each case puts its mission file at the exact path the directive should build. A wrong path shows
// up as a file that is not found.
TEST(StatementReaderTest, AddsAPartPerMissionDirective) {
  struct Case {
    const char* line;
    const char* path;
  };
  const Case cases[] = {
      {"#MISSION intro", "C:\\m\\intro.gsr"},
      {"#mission intro ; first", "C:\\m\\intro.gsr"},
      {"  #Mission\tintro", "C:\\m\\intro.gsr"},
      {"#MISSION  intro", "C:\\m\\.gsr"},  // the second blank ends an empty name
      {"#MISSION", "C:\\m\\.gsr"},
      {"#MISSION intro.gsr", "C:\\m\\intro..gsr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestProject project;
    // This overrides the folder used by the other tests, where missions resolve under "m\\".
    project.mission_folder = "C:\\m\\";
    project.files["main.gsr"] = std::string(c.line) + "\r\nNOP\r\n";
    project.files[c.path] = "NOP\r\n";
    const ReadResult result = Read(project);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.state.part_list, (std::vector<std::string>{"main.gsr", c.path}));
  }
}

// Parts are appended as directives are met. Reading main adds a, b, a; the first a adds c; b adds
// nothing; the second a adds c again. That gives six entries.
TEST(StatementReaderTest, ReadsMissionsInTheOrderTheyAreNamedRepeatsIncluded) {
  TestProject project;
  project.files = {{"main.gsr", "#MISSION a\r\n#MISSION b\r\n#MISSION a\r\nNOP\r\n"},
                   {"m\\a.gsr", "#mission c\r\n@in_a\r\nNOP\r\n"},
                   {"m\\b.gsr", "NOP\r\nNOP\r\n"},
                   {"m\\c.gsr", ""}};
  const ReadResult result = Read(project);
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.state.part_list, (std::vector<std::string>{"main.gsr", "m\\a.gsr", "m\\b.gsr",
                                                              "m\\a.gsr", "m\\c.gsr", "m\\c.gsr"}));
  // Part 2 is b.gsr, which holds two NOP lines.
  EXPECT_EQ(result.Records(2).size(), 2u);
  // Part 3 is the second reading of a.gsr. The directive line makes no record, so IN_A points at
  // offset 0.
  EXPECT_EQ(result.Labels(3), std::vector<std::string>{"IN_A@0"});
}

// A file that cannot be read fails the build but prints no console lines, as the header states.
TEST(StatementReaderTest, MissingMissionFileFailsWithoutConsoleLines) {
  const ReadResult result = ReadMain("#MISSION absent\r\n");
  EXPECT_EQ(result.error, "File not found");
  EXPECT_EQ(result.console, "");
}

TEST(StatementReaderTest, FindsTheOpcodeOfAWordOrOfAHexadecimalNumber) {
  struct Case {
    const char* line;
    uint16_t opcode;
    bool negated;
  };
  // A set bit 15 negates the opcode, with or without "!", and "!" does not cancel it. The number
  // is hexadecimal, so "452" is 0x452, which is 1106. Eight digits are accepted, as in "00000003".
  const Case cases[] = {
      {"WAIT_FRAMES 1", 1, false}, {"Wait_Frames\t1", 1, false}, {"!wait_frames 1", 1, true},
      {"0001 1", 1, false},        {"8001 1", 1, true},          {"!8001 1", 1, true},
      {"00000003 1,2", 3, false},  {"452", 1106, false},         {"!1 0", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ReadResult result = ReadMain(c.line);
    ASSERT_EQ(result.error, "");
    const std::vector<TOpCode> records = result.Records(0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Opcode, c.opcode);
    EXPECT_EQ(records[0].Negated, c.negated);
  }
}

// The instruction word is scanned eight bytes at a time: words of every length up to two
// runs of eight and more, in any case, end at a tab or a space wherever it falls in a run, and
// only the ASCII letters are upper-cased in the word the error names.
TEST(StatementReaderTest, FindsTheWordWhereverItsEndFalls) {
  // Builds twenty opcode names of lengths 1 to 20, each given key 0x300 + length, and one source
  // line per name.
  TestProject project;
  std::string main;
  for (size_t length = 1; length <= 20; ++length) {
    std::string name;
    for (size_t i = 0; i < length; ++i) name += static_cast<char>('A' + (i * 7 + length) % 26);
    char key[8];
    // For length 1 this gives "0301". The key ends up as the opcode number the test expects for
    // that line.
    std::snprintf(key, sizeof key, "%04zX", 0x300 + length);
    project.opcodes += std::string(key) + "=1," + name + "_\r\n";
    std::string mixed = name + "_";
    // Lower-cases the letters at even indices except the trailing '_', so matching must ignore
    // case.
    for (size_t i = 0; i + 1 < mixed.size(); i += 2) mixed[i] = static_cast<char>(mixed[i] | 0x20);
    // Odd lengths end the word with a space and even lengths with a tab, so both separators land
    // at varied places in a run.
    main += mixed + (length % 2 ? " 1\r\n" : "\t1\r\n");
  }
  project.files["main.gsr"] = main;
  const ReadResult read = Read(project);
  ASSERT_EQ(read.error, "");
  const std::vector<TOpCode> records = read.Records(0);
  ASSERT_EQ(records.size(), 20u);
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].Opcode, 0x301 + i) << i;

  // The bytes outside the ASCII letters must come back unchanged in the message, while the ASCII
  // letters are upper-cased.
  const ReadResult bad = ReadMain("wait_fr\xE9mes_@z{`\x7F\xFA 1");
  EXPECT_EQ(bad.error,
            "  Error in file main.gsr.  WAIT_FR\xE9MES_@Z{`\x7F\xFA is not a valid instruction or "
            "label (line: 1)");
}

TEST(StatementReaderTest, ReportsABadLineWithTheFileAndItsLineNumber) {
  struct Case {
    const char* source;
    const char* console;
    const char* message;
  };
  // The console always prints two lines, but the thrown message has three forms: "  Error in file
  // X.  …(line: N)" for word and directive faults, "Error in file X  … at L:C" for a missing label
  // name, and "X:  … (line: N)" for parameter faults. Because "," does not end a word,
  // "WAIT_FRAMES," is the word. Nine hex digits are not taken as a number. "!8000" is opcode 0
  // negated, which falls outside the range.
  const Case cases[] = {
      {"; 1\r\n; 2\r\n; 3\r\n; 4\r\nbogus 1\r\n",
       "  Error in file main.gsr\n  BOGUS is not a valid instruction or label (line: 5)\n",
       "  Error in file main.gsr.  BOGUS is not a valid instruction or label (line: 5)"},
      {"WAIT_FRAMES, 1",
       "  Error in file main.gsr\n  WAIT_FRAMES, is not a valid instruction or label (line: 1)\n",
       "  Error in file main.gsr.  WAIT_FRAMES, is not a valid instruction or label (line: 1)"},
      {"! 1", "  Error in file main.gsr\n   is not a valid instruction or label (line: 1)\n",
       "  Error in file main.gsr.   is not a valid instruction or label (line: 1)"},
      {"100000001",
       "  Error in file main.gsr\n  100000001 is not a valid instruction or label "
       "(line: 1)\n",
       "  Error in file main.gsr.  100000001 is not a valid instruction or label (line: 1)"},
      {"NOP\r\n0453",
       "  Error in file main.gsr\n  0453 is not a valid opcode number (0001 to 0452, or 8001 to "
       "8452 negated) (line: 2)\n",
       "  Error in file main.gsr.  0453 is not a valid opcode number (0001 to 0452, or 8001 to "
       "8452 negated) (line: 2)"},
      {"!8000",
       "  Error in file main.gsr\n  8000 is not a valid opcode number (0001 to 0452, or 8001 to "
       "8452 negated) (line: 1)\n",
       "  Error in file main.gsr.  8000 is not a valid opcode number (0001 to 0452, or 8001 to "
       "8452 negated) (line: 1)"},
      {"#define speed 4",
       "  Error in file main.gsr\n  #DEFINE is not a valid directive (line: 1)\n",
       "  Error in file main.gsr.  #DEFINE is not a valid directive (line: 1)"},
      {"#MISSION;x", "  Error in file main.gsr\n  #MISSION;X is not a valid directive (line: 1)\n",
       "  Error in file main.gsr.  #MISSION;X is not a valid directive (line: 1)"},
      {"@", "  Error in file main.gsr\n  Label name expected at 1:2\n",
       "Error in file main.gsr  Label name expected at 1:2"},
      {"NOP\r\n\r\n  @ name", "  Error in file main.gsr\n  Label name expected at 3:2\n",
       "Error in file main.gsr  Label name expected at 3:2"},
      {"NOP\r\nNOP 1", "  main.gsr\n  Too many parameters (line: 2)\n",
       "main.gsr:  Too many parameters (line: 2)"},
  };
  // Each case reads only main.gsr. The console and the message both come from the first fault.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const ReadResult result = ReadMain(c.source);
    EXPECT_EQ(result.console, c.console);
    EXPECT_EQ(result.error, c.message);
  }
}

// A word of any length is shown cut to its first 1000 characters, on the console and in the
// message that goes to the result file.
TEST(StatementReaderTest, ALongWordIsShownCut) {
  // The word is 100000 characters. It is shown as its first 1000, upper-cased, followed by "...".
  const ReadResult result = ReadMain("NOP\r\n" + std::string(100000, 'q') + " 1");
  const std::string shown = std::string(1000, 'Q') + "... is not a valid instruction or label";
  EXPECT_EQ(result.console, "  Error in file main.gsr\n  " + shown + " (line: 2)\n");
  EXPECT_EQ(result.error, "  Error in file main.gsr.  " + shown + " (line: 2)");
}

// The failing part is named by its entry in the part list, "m\\one.gsr", not by the main file's
// path.
TEST(StatementReaderTest, ConstructionFailureNamesThePartAsStored) {
  TestProject project;
  project.main_file = "C:\\src\\Main.gsr";
  project.files = {{"C:\\src\\Main.gsr", "#MISSION one\r\n"}, {"m\\one.gsr", "SET_VAR 1"}};
  const ReadResult result = Read(project);
  // SET_VAR needs two parameters, and the single one given is reported with its count.
  EXPECT_EQ(result.console, "  m\\one.gsr\n  Expected 2 parameters. But only found 1 (line: 1)\n");
  EXPECT_EQ(result.error, "m\\one.gsr:  Expected 2 parameters. But only found 1 (line: 1)");
}

// A mission that names a file already on its own chain of naming is refused. The console names
// only the file, and shows the chain from the main part to the repeat.
TEST(StatementReaderTest, RefusesMissionsThatNameEachOtherInACycle) {
  struct Case {
    std::map<std::string, std::string> files;
    const char* console;
  };
  // The third case has the main part naming itself, which is the shortest cycle.
  const Case cases[] = {
      {{{"m\\main.gsr", "#MISSION a\r\n"},
        {"m\\a.gsr", "#MISSION b\r\n"},
        {"m\\b.gsr", "NOP\r\n#MISSION a\r\n"}},
       "  Error in file b.gsr\n  Missions name each other in a cycle: main.gsr -> a.gsr -> b.gsr "
       "-> a.gsr (line: 2)\n"},
      {{{"m\\main.gsr", "#MISSION a\r\n"}, {"m\\a.gsr", "#MISSION a\r\n"}},
       "  Error in file a.gsr\n  Missions name each other in a cycle: main.gsr -> a.gsr -> a.gsr "
       "(line: 1)\n"},
      {{{"m\\main.gsr", "#MISSION main\r\n"}},
       "  Error in file main.gsr\n  Missions name each other in a cycle: main.gsr -> main.gsr "
       "(line: 1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.console);
    TestProject project;
    project.main_file = "m\\main.gsr";
    project.files = c.files;
    const ReadResult result = Read(project);
    EXPECT_EQ(result.console, c.console);
  }
}

// The part list grows to main, a, b, shared, b, shared, shared. The files b and shared recur on
// separate branches, but none of them names an ancestor of its own, so no cycle is reported.
TEST(StatementReaderTest, ReadsAFileOnTwoBranchesButNotOnItsOwnChain) {
  TestProject project;
  project.files = {{"main.gsr", "#MISSION a\r\n#MISSION b\r\n"},
                   {"m\\a.gsr", "#MISSION shared\r\n#MISSION b\r\n"},
                   {"m\\b.gsr", "#MISSION shared\r\n"},
                   {"m\\shared.gsr", "NOP\r\n"}};
  const ReadResult result = Read(project);
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.state.part_list.size(), 7u);
}

TEST(StatementReaderTest, RefusesMoreThan65535Parts) {
  std::string main;
  for (int i = 0; i < 65535; ++i) main += "#MISSION x\r\n";
  TestProject project;
  project.files = {{"main.gsr", main}, {"m\\x.gsr", ""}};
  const ReadResult result = Read(project);
  EXPECT_EQ(result.error,
            "  Error in file main.gsr.  Too many script parts: a project holds at most 65535 "
            "(line: 65535)");
  EXPECT_EQ(result.state.part_list.size(), 65535u);
}

// Every fault is recorded, and reading goes on past each one. Diagnostics follow the part list
// order, so the missing file's error appears after one.gsr's faults, because the file is opened
// only when its turn comes. It is still placed at the directive that named it.
TEST(StatementReaderTest, ReportsEveryFaultAtItsPlaceAndGoesOn) {
  TestProject project;
  project.files = {
      {"main.gsr",
       "#mission one\r\n#mission absent\r\n  bogus 1\r\n\t SET_VAR $a\r\n@\r\n"
       "  SHOW_TEXT \"TOO LONG TEXT\"\r\n  SET_VAR ,1\r\n  #what\r\n  SHOW_TEXT 1, 2\r\n"},
      {"m\\one.gsr", "NOP 1\r\nWAIT_FRAMES 1\r\n"}};
  const ReadResult result = Read(project);
  // The console and the failure's message carry the first fault, in the reader's form.
  EXPECT_EQ(result.console,
            "  Error in file main.gsr\n  BOGUS is not a valid instruction or label (line: 3)\n");
  EXPECT_EQ(result.error,
            "  Error in file main.gsr.  BOGUS is not a valid instruction or label (line: 3)");
  // Columns count in the untrimmed line. In "\t SET_VAR $a" the tab and the space take columns 1
  // and 2, so $a starts at column 11 with width 2. Diagnostic paths use "/".
  EXPECT_EQ(DescribeDiagnostics(result.state.diagnostics),
            (std::vector<std::string>{
                "main.gsr:3:3+5 error: BOGUS is not a valid instruction or label",
                "main.gsr:4:11+2 error: Expected 2 parameters. But only found 1",
                "main.gsr:5:2+0 error: Label name expected",
                "main.gsr:6:13+15 error: String \"TOO LONG TEXT\" is longer than 8 characters",
                "main.gsr:7:11+1 error: Parameter 1 is empty",
                "main.gsr:8:3+5 error: #WHAT is not a valid directive",
                "main.gsr:9:16+1 error: Too many parameters",
                "m/one.gsr:1:5+1 error: Too many parameters",
                "main.gsr:2:10+6 error: File not found: m/absent.gsr",
                // The warnings about the whole project's symbols come last.
                "main.gsr:4:11+2 warning: global variable $a occurs only once in the project; is "
                "it a typo? [single-use-variable]",
            }));
  // Reading went on: the good lines after the faults are read.
  EXPECT_EQ(result.Records(1).size(), 1u);
}

TEST(StatementReaderTest, WarnsOfWhatIsLikelyAMistake) {
  struct Case {
    const char* source;
    std::vector<std::string> diagnostics;
  };
  const Case cases[] = {
      {"SET_VAR $a, 2047.9375\r\nSET_VAR $a, -2048.0\r\nSET_VAR $a,  5000.5\r\n"
       "SET_VAR $a, -2048.1",
       {"main.gsr:3:14+6 warning: 5000.5 is outside -2048 to 2047.9375 and is stored as 904.5 "
        "[decimal-range]",
        "main.gsr:4:13+7 warning: -2048.1 is outside -2048 to 2047.9375 and is stored as 2047.9375 "
        "[decimal-range]"}},
      {"START_SCRIPT \"A,B\", \"C;D\", \"E\r\n",
       {"main.gsr:1:14+2 warning: string \"A is cut short by \",\", which ends a parameter; a "
        "string cannot hold any of ! $ % , ; @ [string-split]",
        "main.gsr:1:21+2 warning: string \"C is cut short by \";\", which ends a parameter; a "
        "string cannot hold any of ! $ % , ; @ [string-split]"}},
      {"SHOW_TEXT \"OPEN",
       {"main.gsr:1:11+5 warning: string \"OPEN has no closing quote, and its last character is "
        "dropped [string-split]"}},
      {"@loop\r\nNOP\r\n  @Loop ; again\r\nGOTO @loop",
       {"main.gsr:3:3+5 warning: label @LOOP is defined again in this file; references reach only "
        "its first definition [duplicate-label]",
        "main.gsr:1:1+0 note: the first definition of @LOOP"}},
      {"NOP\r\n; a\rb\r\nNOP\r",
       {"main.gsr:2:4+1 warning: carriage return without a line feed: it is dropped and does not "
        "end the line (does the file end its lines with CR alone?) [lone-cr]"}},
      {"SET_VAR $Speed, 1\r\nSET_VAR $speed, $sped",
       {"main.gsr:2:17+5 warning: global variable $sped occurs only once in the project; is it a "
        "typo? [single-use-variable]"}},
      {"PLACE_OBJECT %CARGO_PD, %cargo_pod, %FLAT BED, %LAMP\r\nPLACE_OBJECT %CARGO_PD, "
       "%GARGO_PODS, "
       "%OCRAGO_POD, %ARGO_POD",
       {"main.gsr:1:14+9 warning: %CARGO_PD is no model of the IDE file and becomes a local "
        "object; did you mean %CARGO_POD? [model-typo]",
        "main.gsr:1:37+9 warning: %FLAT BED is no model of the IDE file and becomes a local "
        "object; did you mean %FLATBED? [model-typo]",
        "main.gsr:2:51+9 warning: %ARGO_POD is no model of the IDE file and becomes a local "
        "object; "
        "did you mean %CARGO_POD? [model-typo]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TestProject project;
    // Gives the model names that the model-typo cases are checked against.
    project.ide = "1, CARGO_POD\r\n2, FLATBED\r\n3, LAMP\r\n";
    project.files["main.gsr"] = c.source;
    const ReadResult result = Read(project);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.console, "");
    EXPECT_EQ(DescribeDiagnostics(result.state.diagnostics), c.diagnostics);
  }
}

// A label counts as reached when any part refers to it. @START is referenced only from a.gsr, and
// @BACK only by its own GOTO.
TEST(StatementReaderTest, WarnsOfMissionsNamedTwiceAndOfLabelsNothingReaches) {
  TestProject project;
  project.files = {{"main.gsr", "#mission a\r\n@start\r\n@unused\r\nNOP\r\n#mission A\r\n"},
                   {"m\\a.gsr", "@own\r\nNOP\r\n@back\r\nGOTO @start\r\nGOTO @back\r\n"},
                   {"m\\A.gsr", "NOP\r\n"}};
  DiagnosticOptions options;
  // Turns on unused-label, which these options leave off otherwise.
  options.SetWarning("unused-label", true);
  const ReadResult result = Read(project, options);
  EXPECT_EQ(result.error, "");
  // With the memory opener, "A" and "a" resolve to distinct stored paths, so this project has no
  // duplicate-mission warning.
  EXPECT_EQ(DescribeDiagnostics(result.state.diagnostics),
            (std::vector<std::string>{
                "main.gsr:3:1+7 warning: label @UNUSED is not referenced [unused-label]",
                "m/a.gsr:1:1+4 warning: label @OWN is not referenced [unused-label]",
            }));

  // Two spellings of one file on disk are one mission named twice.
  TestProject twice;
  // The same path is named twice. The warning points at the repeat, and its note points at the
  // first naming.
  twice.files = {{"main.gsr", "#mission a\r\nNOP\r\n#mission a\r\n"}, {"m\\a.gsr", "NOP\r\n"}};
  EXPECT_EQ(DescribeDiagnostics(Read(twice).state.diagnostics),
            (std::vector<std::string>{
                "main.gsr:3:10+1 warning: the mission file m/a.gsr is named again; it is read and "
                "compiled as a part once more [duplicate-mission]",
                "main.gsr:1:10+1 note: named first here",
            }));
}

// With warnings_are_errors set, the first warning becomes the failure. It is printed and thrown in
// the parameter-fault form, and reading still goes on.
TEST(StatementReaderTest, WerrorFailsTheReadingWithTheFirstWarning) {
  DiagnosticOptions options;
  options.warnings_are_errors = true;
  const ReadResult result =
      ReadMain("NOP\r\nSET_VAR $a, 4096.0\r\nSET_VAR $a, 5000.0\r\n", options);
  EXPECT_EQ(result.console,
            "  main.gsr\n  4096.0 is outside -2048 to 2047.9375 and is stored as 0.0 (line: 2)\n");
  EXPECT_EQ(result.error,
            "main.gsr:  4096.0 is outside -2048 to 2047.9375 and is stored as 0.0 (line: 2)");
  // Both range warnings count as errors, the 4096.0 one and the 5000.0 one.
  EXPECT_EQ(result.state.diagnostics.error_count(), 2u);
}

}  // namespace
}  // namespace vornak
