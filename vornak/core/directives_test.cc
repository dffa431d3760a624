/*
 * Tests the header directives, #bytes, the sized-integer and byte-text parameter forms and escape
 * decoding. Each test compiles a main part through the test project helpers and compares either a
 * hex dump of the compiled file or code, or the exact error text. MainCode folds both outcomes
 * into one string, so a single table of cases can hold successes and failures side by side.
 */
#include "vornak/core/directives.h"

#include <gtest/gtest.h>

#include "vornak/core/directive_text.h"
#include "vornak/core/scm_format.h"
#include "vornak/core/test_project.h"

namespace vornak {
namespace {

const std::string kSignatureHex = Hex(kSignature);

// The bytes of the main part of |main_source|, or its error.
std::string MainCode(const std::string& main_source) {
  // A failed build yields its error message instead of a hex dump, which is how ParamFormsTest can
  // expect "Too many parameters" in the same column as encoded bytes.
  const TestBuild build = CompileMain(main_source);
  return build.ok ? Hex(build.Code()) : build.error;
}

TEST(HeaderDirectivesTest, EachStatementReplacesOneChoiceOfTheHeader) {
  // The source uses CRLF line ends, a trailing comment, and directive words in mixed case
  // (#Padding Objects, #MAINSIZE). Two #padding objects lines both land after the object table, so
  // padding for one segment accumulates rather than being replaced.
  const TestBuild build = CompileMain(
      "#jump variables 0x8002 7 255\r\n"
      "#jump missions 3 1 0 ; a comment\r\n"
      "#variables 6\r\n"
      "#variablebytes 12 AA bb\r\n"
      "#signature \"Sig\\x00x\\\\\"\r\n"
      "#object \"car\"\r\n"
      "#objectcount -2\r\n"
      "#padding objects 01\r\n"
      "#padding missions 02 03\r\n"
      "#Padding Objects 04\r\n"
      "#mainend 1234\r\n"
      "#MAINSIZE -1\r\n"
      "NOP");
  ASSERT_EQ(build.error, "");
  // The count field carries the stated #objectcount value, not the number of entries actually
  // listed, and the variable area stays zero except at the bytes #variablebytes set.
  EXPECT_EQ(Hex(build.state.compiled),
            "02 80 07 0E 00 00 00 FF "  // the variable area: 6 bytes, two of them set
            "00 00 00 00 AA BB "
            "02 00 01 4C 00 00 00 00 FE FF FF FF "  // the object count
            "53 69 67 00 78 5C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "63 61 72 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "01 04 "  // the padding after the object table
            "03 00 01 62 00 00 00 00 D2 04 00 00 FF FF FF FF 00 00 00 00 02 03 "
            "05 00");
  // code_start is where the NOP begins, so it equals the length of the stated header.
  EXPECT_EQ(build.state.code_start, 98);
}

TEST(HeaderDirectivesTest, PinnedVariablesStayAndOthersFollowTheArea) {
  struct Case {
    const char* source;
    const char* header;  // the variable segment
    const char* code;    // SET_VAR $a, $b
  };
  // Each case checks the variable segment and the offsets SET_VAR writes for $a and $b. In the
  // last case $b resolves to the pin made as $B, so pinned names match regardless of case, and two
  // names may share one offset.
  const Case cases[] = {
      // Without pins, the order of the names.
      {"SET_VAR $b, $a", "02 00 01 10 00 00 00 00 00 00 00 00 00 00 00 00",
       "03 00 02 0C 00 02 08 00"},
      // A pin, and a variable after the area that the pins make.
      {"#variable $b 9\r\nSET_VAR $b, $a",
       "02 00 01 14 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "03 00 02 09 00 02 10 00"},
      // A stated size; the others from the next multiple of 4.
      {"#variables 5\r\n#variable $a 100\r\nSET_VAR $b, $a\r\nSET_VAR $c, $a",
       "02 00 01 18 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "03 00 02 10 00 02 64 00 03 00 02 14 00 02 64 00"},
      // Two names at one offset, and a variable pinned outside the area.
      {"#variables 0\r\n#variable $a 0\r\n#variable $B 0\r\nSET_VAR $b, $a",
       "02 00 01 08 00 00 00 00", "03 00 02 00 00 02 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const TestBuild build = CompileMain(c.source);
    ASSERT_EQ(build.error, "");
    const std::string& file = build.state.compiled;
    // The byte at index 3 of the file serves as the variable segment's end, so this substring is
    // that segment alone.
    EXPECT_EQ(Hex(file.substr(0, file[3])), c.header);
    EXPECT_EQ(Hex(build.Code()), c.code);
  }
}

// The listed entries keep their spelling and order, and "lamp" and "LAMP" stay two entries. %crate
// resolves to the listed "Crate" rather than the model CRATE from the ide text. The unlisted %new
// and %apple follow in sorted order, upper-cased.
TEST(HeaderDirectivesTest, AListedObjectTableKeepsItsOrderAndWinsOverModels) {
  TestProject project;
  project.ide = "200, CRATE\r\n";
  project.files["main.gsr"] =
      "#object \"Crate\"\r\n#object \"lamp\"\r\n#object \"LAMP\"\r\n"
      "PLACE_OBJECT %crate, %LAMP, %new, %apple\r\n";
  const TestBuild build = Compile(project);
  ASSERT_EQ(build.error, "");
  const std::string& file = build.state.compiled;
  // The listed entries as written, then the new local objects in their order.
  EXPECT_EQ(file.substr(8 + 12 + 24, 5 * 24),
            std::string("Crate") + std::string(19, '\0') + "lamp" + std::string(20, '\0') + "LAMP" +
                std::string(20, '\0') + "APPLE" + std::string(19, '\0') + "NEW" +
                std::string(21, '\0'));
  // The object segment's count is six: the signature entry plus the five object entries checked
  // above.
  EXPECT_EQ(Hex(file.substr(8, 12)), "02 00 01 A4 00 00 00 00 06 00 00 00");
  // %apple is the first unlisted local object after three listed ones, so ObjectNumber gives -(3 +
  // 0 + 1) = -4; %new gets -5.
  EXPECT_EQ(Hex(build.Code()), "04 00 04 FF 04 FE 04 FB 04 FC");
  // listed_object_count and the local objects together make up the five entries that follow the
  // signature.
  EXPECT_EQ(build.state.symbols.listed_object_count + build.state.symbols.local_objects.size(), 5u);
}

// Labels on either side of the #bytes lines show that the raw bytes take up code space just as an
// instruction would.
TEST(BytesDirectiveTest, PlacesBytesWhereAnInstructionWouldStand) {
  const TestBuild build = CompileMain(
      "NOP\r\n@raw\r\n#bytes 01 02\r\n  #BYTES 0304 ; more\r\n@end\r\nGOTO @raw\r\nGOTO @end");
  ASSERT_EQ(build.error, "");
  EXPECT_EQ(Hex(build.Code()), "05 00 01 02 03 04 02 00 01 42 00 00 00 02 00 01 46 00 00 00");
  // Only the NOP and the two GOTOs are counted, so #bytes lines are not counted as instructions.
  EXPECT_EQ(build.state.instruction_total, 3);
}

TEST(ParamFormsTest, SizedIntegersAndByteTexts) {
  struct Case {
    const char* line;
    const char* code;
  };
  // A width suffix forces the encoding whatever the value's size (127:i32 takes four bytes) and is
  // accepted in either case. Byte texts are zero-filled to eight bytes, and a quote inside the
  // text does not end it.
  const Case cases[] = {
      {"WAIT_FRAMES 5:i16", "01 00 05 05 00"},
      {"WAIT_FRAMES -5:I32", "01 00 01 FB FF FF FF"},
      {"WAIT_FRAMES 0x7F:i8", "01 00 04 7F"},
      {"WAIT_FRAMES 127:i32 ; comment", "01 00 01 7F 00 00 00"},
      {"WAIT_FRAMES 2, 7:i16", "main.gsr:  Too many parameters (line: 1)"},
      {"SHOW_TEXT 'AB'", "07 00 41 42 00 00 00 00 00 00"},
      {"SHOW_TEXT '\\x01\\x2C\\x3B\\x40\\x00Z\\\\'", "07 00 01 2C 3B 40 00 5A 5C 00"},
      {"SHOW_TEXT ''", "07 00 00 00 00 00 00 00 00 00"},
      {"SHOW_TEXT 'it's'", "07 00 69 74 27 73 00 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(MainCode(c.line), c.code);
  }
}

TEST(ExactFormsTest, FaultsAreReportedWithTheFileAndLine) {
  struct Case {
    const char* source;
    const char* message;
  };
  // Every message is prefixed with the directive word in upper case. The last cases show that
  // header directives are refused after an instruction, and also after a #bytes line.
  const Case cases[] = {
      {"#jump codes 2 1 0",
       "#JUMP: 'codes' is no segment: the segments are variables, objects and "
       "missions"},
      {"#jump objects 2 1", "#JUMP: expected the byte after the target"},
      {"#jump objects 2 256 0", "#JUMP: the type byte 256 is not a number from 0 to 255"},
      {"#jump objects 2 1 0 9", "#JUMP: unexpected '9' at the end of the line"},
      {"#jump objects 2 1 0\r\n#jump objects 2 1 0",
       "#JUMP: the jump of the objects segment is "
       "stated twice"},
      {"#variables -1",
       "#VARIABLES: the variable area's size -1 is not a number from 0 to "
       "2147483647"},
      {"#variable speed 8",
       "#VARIABLE: 'speed' is no global variable: a $ and a name without ! $ "
       "% , ; @"},
      {"#variable $a 8\r\n#variable $A 12", "#VARIABLE: $A is pinned at 8 and at 12"},
      {"#variable $a 65536", "#VARIABLE: the offset 65536 is not a number from 0 to 65535"},
      {"#variablebytes 8 00",
       "#VARIABLEBYTES: #variablebytes needs the area's size first "
       "(#variables SIZE)"},
      {"#variables 4\r\n#variablebytes 10 00 00 00",
       "#VARIABLEBYTES: the bytes from offset 10 pass "
       "the end of the variable area at 12"},
      {"#signature \"abc", "#SIGNATURE: the signature has no closing double quote"},
      {"#signature abc", "#SIGNATURE: expected the signature in double quotes"},
      {"#object \"\\q\"",
       "#OBJECT: the object's entry \"\\q\" holds a backslash that is neither "
       "\\\\ nor \\x and two hexadecimal digits"},
      {"#object \"ABCDEFGHIJKLMNOPQRSTUVWXY\"",
       "#OBJECT: the object's entry "
       "\"ABCDEFGHIJKLMNOPQRSTUVWXY\" is longer than "
       "24 bytes"},
      {"#padding variables 00",
       "#PADDING: the variable segment has no padding: its size is "
       "#variables"},
      {"#padding objects 0", "#PADDING: '0' is not hexadecimal byte pairs"},
      {"#bytes", "#BYTES: expected hexadecimal byte pairs"},
      {"#mainend x",
       "#MAINEND: the main part's end x is not a number from -2147483648 to "
       "2147483647"},
      {"NOP\r\n#mainsize 0",
       "#MAINSIZE: it belongs to the header, in the main part before the "
       "first instruction"},
      {"#bytes 00\r\n#mainsize 0",
       "#MAINSIZE: it belongs to the header, in the main part before "
       "the first instruction"},
      {"#objects \"a\"", "#OBJECTS is not a valid directive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const TestBuild build = CompileMain(c.source);
    // A two-line case fails on its second line, so the expected line number follows from whether
    // the source holds a newline.
    const size_t line = std::string(c.source).find('\n') == std::string::npos ? 1 : 2;
    EXPECT_EQ(build.error, "  Error in file main.gsr.  " + std::string(c.message) +
                               " (line: " + std::to_string(line) + ")");
  }

  // The parameter forms fail as construction does, naming the part's path.
  const Case forms[] = {
      {"WAIT_FRAMES 300:i8", "'300:i8' does not fit 8 bits"},
      {"WAIT_FRAMES 40000:i16", "'40000:i16' does not fit 16 bits"},
      {"WAIT_FRAMES 5:i64", "'5:i64' has no width i8, i16 or i32 after its \":\""},
      {"WAIT_FRAMES 5x:i16", "'5x:i16' is not a valid integer value"},
      {"SHOW_TEXT 'abc", "Byte text 'abc has no closing '"},
      {"SHOW_TEXT '123456789'", "Byte text '123456789' holds more than 8 bytes"},
      {"SHOW_TEXT '\\x4'",
       "Byte text '\\x4' holds a backslash that is neither \\\\ nor \\x and "
       "two hexadecimal digits"},
  };
  // The parameter-form errors carry a different prefix from the directive errors: the part's path
  // and two spaces instead of "Error in file".
  for (const Case& c : forms) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(CompileMain(c.source).error, "main.gsr:  " + std::string(c.message) + " (line: 1)");
  }
}

TEST(DirectiveTextTest, DecodesEscapes) {
  // The expected string is built with an explicit length of 5, so its embedded NUL byte is kept.
  EXPECT_EQ(DecodeEscapes("a\\x00\\x7Fb\\\\"), std::string("a\0\x7F"
                                                           "b\\",
                                                           5));
  EXPECT_EQ(DecodeEscapes(""), "");
  // A lone backslash, an incomplete or non-hexadecimal \x, and any other escape letter all make
  // decoding fail as a whole.
  for (const char* bad : {"\\", "\\x", "\\x1", "\\xG0", "\\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(DecodeEscapes(bad), std::nullopt);
  }
}

}  // namespace
}  // namespace vornak
