/*
 * Tests how OpcodeTable loads an opcode file from a LineReader over memory and how Def and Find
 * answer afterwards. The cases cover the fixed columns of an entry line, the lines that are
 * skipped or ignored, and how duplicate names and opcodes resolve. They also cover the malformed
 * lines that throw platform::Error and the warnings Load reports when it is given a Diagnostics.
 * Every load uses the file name "ops.ini", which the expected messages quote.
 */
#include "vornak/core/opcode_table.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "vornak/core/test_project.h"

namespace vornak {
namespace {

// Passes no Diagnostics, so a case built on this helper sees only the table's contents or a thrown
// platform::Error.
OpcodeTable LoadText(const std::string& text) {
  OpcodeTable table;
  platform::LineReader lines = platform::LineReader::FromMemory(text);
  table.Load(lines, "ops.ini");
  return table;
}

TEST(OpcodeTableTest, ReadsEntryLinesByTheirFixedColumns) {
  struct Case {
    const char* line;
    uint16_t opcode;
    int32_t count;
    const char* name;
  };
  // Each line is read by position: four hexadecimal digits of key, one separator character, the
  // count up to the first comma, then the name after it.
  const Case cases[] = {
      {"0001=1,name", 1, 1, "NAME"},       // the whole line is upper-cased first
      {"0001:1,NAME", 1, 1, "NAME"},       // the fifth character is not looked at
      {"0001= 1,NAME", 1, 1, "NAME"},      // blanks before the count
      {"0001=1,NAME ", 1, 1, "NAME "},     // the name is not trimmed
      {"0001=-1,LIST", 1, -1, "LIST"},     // an open list
      {"0001=2,A,B", 1, 2, "A,B"},         // the name runs to the end of the line
      {"00a1=0,LOWER", 0xA1, 0, "LOWER"},  // a lower-case key
      {"0452=3,LAST", 1106, 3, "LAST"},    // the highest opcode
      {"0003=+2,PLUS", 3, 2, "PLUS"},      // a signed count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const OpcodeTable table = LoadText(c.line);
    // Def is asked for the expected opcode, so a key read in the wrong base would leave the
    // looked-up entry at its defaults. For example, 0452 must be read as 1106, not as decimal 452.
    EXPECT_EQ(table.Def(c.opcode).count, c.count);
    EXPECT_EQ(table.Def(c.opcode).name, c.name);
  }
}

TEST(OpcodeTableTest, SkipsCommentsSectionsAndEmptyLinesAndIgnoresKeysWithoutAnEntry) {
  // Blank lines, [section] headers and ';' comments are skipped in any section. Keys 0000, 0453
  // and FFFF lie outside 0001 to 0452, so ZERO, BEYOND and TOP are never stored.
  const OpcodeTable table = LoadText(
      "\r\n[opcodes]\r\n; 0001=1,COMMENT\r\n[variables]\r\n0000=1,ZERO\r\n0453=1,BEYOND\r\n"
      "FFFF=1,TOP\r\n0002=1,GOTO\r\n");
  EXPECT_EQ(table.Find("GOTO"), 2);
  for (const char* name : {"COMMENT", "ZERO", "BEYOND", "TOP"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(table.Find(name));
  }
  // Opcode 1 appears only inside a comment, so its entry keeps count 0 and an empty name.
  EXPECT_EQ(table.Def(1).count, 0);
  EXPECT_EQ(table.Def(1).name, "");
}

TEST(OpcodeTableTest, FindsTheLowestOpcodeOfANameAndTheLaterEntryOfAnOpcode) {
  // TWICE is given to 9 and then to 4; OLD and NEW both claim opcode 7, and the later line
  // replaces the earlier one.
  const OpcodeTable table =
      LoadText("0009=1,TWICE\r\n0004=2,TWICE\r\n0007=1,OLD\r\n0007=3,NEW\r\n0008=1,NAME \r\n");
  // Find returns the lowest opcode that holds a name, not the opcode of the first line that gave
  // it.
  EXPECT_EQ(table.Find("TWICE"), 4);
  // OLD was replaced together with its entry, so no lookup reaches it any more.
  EXPECT_FALSE(table.Find("OLD"));
  EXPECT_EQ(table.Find("NEW"), 7);
  EXPECT_EQ(table.Def(7).count, 3);
  EXPECT_FALSE(table.Find("NAME"));  // stored with its trailing blank
  EXPECT_FALSE(table.Find("new"));   // words are compared exactly
}

TEST(OpcodeTableTest, RefusesMalformedEntriesNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The first five messages come from the integer parser and carry no file or line. The key is
  // parsed with a '$' put in front of it, and the count is taken after upper-casing, which is why
  // 'x' shows as 'X'. Only the comma check and the range check add the file, the line number
  // counted over comment lines too, and the line as written (note "Name" is not upper-cased).
  const Case cases[] = {
      {"    ", "'$    ' is not a valid integer value"},
      {"XY01=1,NAME", "'$XY01' is not a valid integer value"},
      {"0001=1 ,NAME", "'1 ' is not a valid integer value"},
      {"0001=,NAME", "'' is not a valid integer value"},
      {"0001=x,NAME", "'X' is not a valid integer value"},
      {"; fine\r\n0001=1",
       "Opcode file \"ops.ini\", line 2: \"0001=1\" has no \",\" after the "
       "parameter count"},
      {"0001", "Opcode file \"ops.ini\", line 1: \"0001\" has no \",\" after the parameter count"},
      {"0001=-2,Name",
       "Opcode file \"ops.ini\", line 1: \"0001=-2,Name\" has a parameter count "
       "below -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      LoadText(c.text);
      ADD_FAILURE() << "loaded";
    } catch (const platform::Error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(OpcodeTableTest, WarnsOfLinesIgnoredAndNamesNoWordCanReach) {
  const std::string text =
      "[opcodes]\r\n0000=0,ZERO\r\n0453=1,BEYOND\r\n0009=1,TWICE\r\n0004=2,TWICE\r\n"
      "0008=1,TRAIL \r\n0007=1, LEAD\r\n0006=0,\r\n; x\ry\r\n";
  Diagnostics diagnostics;
  OpcodeTable table;
  platform::LineReader lines = platform::LineReader::FromMemory(text);
  // Given a Diagnostics, Load reports the lines it ignores and the names no word can reach.
  // Without one, the same text loads silently, as in the tests above.
  table.Load(lines, "ops.ini", &diagnostics);
  // Locations read file:line:column+length, with 1-based columns. The per-line warnings come in
  // text order. The duplicate-name warning and its note come after them, once the whole file is
  // read and the lowest opcode of a name is known.
  EXPECT_EQ(DescribeDiagnostics(diagnostics),
            (std::vector<std::string>{
                "ops.ini:2:1+4 warning: the key 0000 lies outside 0001 to 0452, so the line is "
                "ignored [opcode-range]",
                "ops.ini:3:1+4 warning: the key 0453 lies outside 0001 to 0452, so the line is "
                "ignored [opcode-range]",
                "ops.ini:6:8+6 warning: the name \"TRAIL \" holds a blank, which no instruction "
                "word can; opcode 0008 can only be given by its number [opcode-name-blank]",
                "ops.ini:7:8+5 warning: the name \" LEAD\" holds a blank, which no instruction "
                "word can; opcode 0007 can only be given by its number [opcode-name-blank]",
                "ops.ini:9:4+1 warning: carriage return without a line feed: it is dropped and "
                "does not end the line (does the file end its lines with CR alone?) [lone-cr]",
                "ops.ini:4:8+5 warning: opcode 0009 has the name TWICE of opcode 0004, which the "
                "name finds; 0009 can only be given by its number [duplicate-opcode]",
                "ops.ini:5:0+0 note: opcode 0004 is defined here",
            }));
  // The warnings leave the table as it would be without them: TWICE still finds 4.
  EXPECT_EQ(table.Find("TWICE"), 4);

  // Under -Werror the load fails once the file is read, with the first warning.
  DiagnosticOptions options;
  // Each warning now counts as an error, but Load throws only after reading the whole file. It
  // throws the first warning, with the file, the line and the line's text in front of it.
  options.warnings_are_errors = true;
  Diagnostics strict(options);
  platform::LineReader again = platform::LineReader::FromMemory(text);
  try {
    OpcodeTable().Load(again, "ops.ini", &strict);
    ADD_FAILURE() << "loaded";
  } catch (const platform::Error& error) {
    EXPECT_STREQ(error.what(),
                 "Opcode file \"ops.ini\", line 2: \"0000=0,ZERO\" the key 0000 lies outside 0001 "
                 "to 0452, so the line is ignored");
  }
  // All six warnings were counted; the note is not.
  EXPECT_EQ(strict.error_count(), 6u);
}

}  // namespace
}  // namespace vornak
