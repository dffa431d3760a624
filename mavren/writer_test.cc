/*
 * Tests the writing half of the disassembler on small images built with the test byte builders.
 * Each test assembles a script of main code, missions and objects, runs Disassemble or the
 * DisassembleText helper against an opcode table, and compares the part texts line by line.
 * MainLines and ErrorOf wrap the two common paths: one returns the instruction lines of the main
 * part, the other the text of the platform::Error that a stop throws. The cases cover the name and
 * parameter columns, if-block indenting, and the texts of numbers, variables, objects and
 * missions. They also cover label lines and names, offsets as comments, the stops with their
 * messages, and which parts stay in the sink when a later part stops.
 */
#include "mavren/writer.h"

#include <gtest/gtest.h>

#include "mavren/test_support.h"
#include "platform/error.h"
#include "platform/number_text.h"

namespace mavren {
namespace {

using namespace testing;  // NOLINT: the byte builders

// Each entry is the opcode in hexadecimal, its parameter count and an optional name. The tests
// write these opcodes in decimal as Op(1), Op(2), Op(77), Op(214), Op(263), Op(867), Op(950),
// Op(932) and Op(1047). 0005 has no name, so it is written as its four digits, and 0007 has a
// count of -1.
const char kOpcodes[] =
    "[opcodes]\n"
    "0001=2,SET_TIMER\n"
    "0002=1,GOTO\n"
    "004D=1,GOTO_UNLESS\n"
    "00D6=1,IF\n"
    "0107=2,PLACE_OBJECT\n"
    "0363=6,SWAP_MODEL\n"
    "03B6=6,REPLACE_MODEL\n"
    "03A4=1,NAME_PART\n"
    "0417=1,START_MISSION\n"
    "0005=1\n"
    "0006=1,TEN_CHARS_\n"
    "0007=-1,LIST\n";

// The instruction lines of a main part holding |code| (the header block left out).
std::vector<std::string> MainLines(const std::string& code, const DisSettings& settings = {},
                                   std::string_view opcodes = kOpcodes) {
  Script script;
  script.main = code;
  // at(0) makes a run that produced no part fail with an exception instead of reading past the
  // vector.
  std::vector<std::string> lines =
      Lines(DisassembleText(script.Build(), opcodes, settings).at(0).text);
  // Drops the header of a main part without missions: the banner, a blank line, "; mission
  // references" and "; main code". Settings that add header lines, or a script with missions,
  // would shift the result.
  lines.erase(lines.begin(), lines.begin() + 4);
  return lines;
}

// Only platform::Error is caught, so any other exception still fails the calling test.
std::string ErrorOf(const std::string& image, const DisSettings& settings = {}) {
  try {
    DisassembleText(image, kOpcodes, settings);
  } catch (const platform::Error& error) {
    return error.what();
  }
  return "no error";
}

// The two's-complement and wider cases: -32768 gives 8000, -1 gives ffff, and 0x1ABCD gives abcd
// because the bits above 16 are dropped.
TEST(HexWordTest, FourLowerCaseDigitsOfThe16BitPattern) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0, "0000"},  {214, "00d6"},    {0x7FFF, "7fff"},
               {-1, "ffff"}, {-32768, "8000"}, {0x1ABCD, "abcd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HexWord(c.value), c.text);
  }
}

// By default a name and its padding fill 24 characters after the 4-space indent: SET_TIMER plus 15
// spaces, !SET_TIMER plus 14, 0005 plus 20. With par_distance 5 every name here is at least as
// wide as the column, so a single space follows it. An unnamed opcode still takes all four
// hexadecimal digits.
TEST(SourceWriterTest, OpcodeColumnWidth) {
  DisSettings narrow;
  narrow.par_distance = 5;
  DisSettings unnamed;
  unnamed.name_opcodes = 0;
  struct Case {
    const char* what;
    std::string code;
    DisSettings settings;
    const char* line;
  } cases[] = {
      {"name padded to W", Op(1) + Int8(1) + Int8(2), {}, "    SET_TIMER               1, 2"},
      {"negated", Op(1, true) + Int8(1) + Int8(2), {}, "    !SET_TIMER              1, 2"},
      {"hexadecimal without a name", Op(5) + Int8(1), {}, "    0005                    1"},
      {"nameopcodes 0", Op(1) + Int8(1) + EndOfList(), unnamed, "    0001                    1"},
      {"no parameters keeps the column", Op(7) + EndOfList(), {}, "    LIST                    "},
      {"W = 3: name longer than W", Op(2) + Int32(64), narrow, "    GOTO @label64"},
      {"W = 3: 10-character name", Op(6) + Int8(0), narrow, "    TEN_CHARS_ 0"},
      {"W = 3: hexadecimal raised to 4", Op(5) + Int8(0), narrow, "    0005 0"},
      {"W = 2: negated hexadecimal", Op(5, true) + Int8(0), narrow, "    !0005 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // back() is the line of the case's own instruction, since each case puts it last in main.
    EXPECT_EQ(MainLines(c.code, c.settings).back(), c.line);
  }
}

// The indent is an on/off state, not a depth. After a 214 the following lines move in, and a
// second 214 inside adds nothing more (the inner IF and !SET_TIMER share one indent). A negated 77
// leaves the block open, while a plain 77 is itself written at the outer indent.
TEST(SourceWriterTest, IfBlocksAreIndentedAfter214UpToAPlain77) {
  const std::string code = Op(214) + Int8(0) + Op(214) + Int8(1) + Op(1, true) + Int8(1) + Int8(2) +
                           Op(77, true) + Int32(64) + Op(77) + Int32(64) + Op(5) + Int8(3);
  DisSettings wide;
  wide.if_block_indent = 4;
  // The GOTO_UNLESS jumps target 64, where main code starts in an image without missions, so a
  // label line comes before the first IF.
  EXPECT_EQ(MainLines(code), (std::vector<std::string>{
                                 "@label64",
                                 "    IF                      0",
                                 "      IF                    1",
                                 "      !SET_TIMER            1, 2",
                                 "      !GOTO_UNLESS          @label64",
                                 "    GOTO_UNLESS             @label64",
                                 "    0005                    3",
                             }));
  // Line [2] is the inner IF: with if_block_indent 4 only its leading spaces change, from 6 to 8.
  EXPECT_EQ(MainLines(code, wide)[2], "        IF                    1");
}

// Fixed16 holds sixteenths. 1601/16 = 100.0625 is written in full, while 32767/16 = 2047.9375 is
// cut to seven significant digits as 2047.938. Likewise 19745/16 = 1234.0625 rounds its half up to
// 1234.063. Values below one lose the leading zero (.5, -.25), but zero is written 0.0.
TEST(SourceWriterTest, ParameterTexts) {
  DisSettings named;
  named.name_variables = 1;
  DisSettings padded;
  padded.pad_variables = 1;
  // Global variables are keyed by hexadecimal offset: 0008 names offset 8. 000C gives offset 12 an
  // empty name, which falls back to the numbered form like offset 16, which has no entry.
  const char kNames[] = "[variables]\n0008=Counter\n000C=\n";
  struct Case {
    std::string params;
    DisSettings settings;
    const char* text;
  } cases[] = {
      {Int8(200 - 256), {}, "-56"},
      {Int16(-5), {}, "-5"},
      {Int32(-70000), {}, "-70000"},  // not a jump: written as read
      {Int32(2147483647), {}, "2147483647"},
      {LocalVar(3), {}, "!0003"},
      {LocalVar(0xFFFF), {}, "!ffff"},
      {GlobalVar(8), {}, "$var8"},
      {GlobalVar(8), named, "$Counter"},
      {GlobalVar(12), named, "$var12"},  // an empty name
      {GlobalVar(16), named, "$var16"},
      {GlobalVar(8), padded, "$var00008"},
      {GlobalVar(20000), padded, "$var20000"},
      {GlobalVar(0), padded, "$var00000"},
      {Fixed16(16), {}, "1.0"},
      {Fixed16(8), {}, ".5"},
      {Fixed16(-4), {}, "-.25"},
      {Fixed16(0), {}, "0.0"},
      {Fixed16(1601), {}, "100.0625"},
      {Fixed16(-32768), {}, "-2048.0"},
      {Fixed16(32767), {}, "2047.938"},
      {Fixed16(19745), {}, "1234.063"},  // half-way at the 7th digit: away from zero
      {Text("abc"), {}, "\"abc\""},
      {Text("ABCDEFGH"), {}, "\"ABCDEFGH\""},
      {Text("a\"b"), {}, "\"a\"b\""},  // nothing is escaped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The [variables] section is appended to the opcode table, so one text feeds both name
    // lookups.
    const std::string opcodes = std::string(kOpcodes) + kNames;
    EXPECT_EQ(MainLines(Op(5) + c.params, c.settings, opcodes).back(),
              std::string("    0005                    ") + c.text);
  }
}

// Decimals are written from their sixteenths directly; every one of them reads as the real-number
// text of its value, with ".0" after a whole number.
TEST(SourceWriterTest, EverySixteenthAsItsRealText) {
  std::string code;
  // One 0005 instruction per 16-bit value, from -32768 to 32767, in order.
  for (int sixteenths = -32768; sixteenths <= 32767; ++sixteenths) {
    code += Op(5) + Fixed16(sixteenths);
  }
  const std::vector<std::string> lines = MainLines(code);
  // Exactly one line per instruction, so line i belongs to value i - 32768.
  ASSERT_EQ(lines.size(), 65536u);
  for (int sixteenths = -32768; sixteenths <= 32767; ++sixteenths) {
    // RealText gives the expected digits, and a whole number gets ".0" appended, as the writer
    // does.
    std::string text = platform::RealText(sixteenths / 16.0);
    if (text.find('.') == std::string::npos) text += ".0";
    ASSERT_EQ(lines[sixteenths + 32768], "    0005                    " + text);
  }
}

TEST(SourceWriterTest, ObjectNamesAtTheirPositions) {
  Script script;
  script.objects = {"CRATE_A", "LAMPPOST", "BARREL"};
  // The negative values -1, -2 and -3, in 8- or 16-bit form, stand for the first, second and third
  // names in script.objects. -200 is past the three names and stays a number. The lookups fall on
  // the first parameter of 263, the fifth of 867, and the fifth and sixth of 950; the other
  // positions keep -1 and -3 as numbers.
  script.main = Op(263) + Int8(-1) + Int8(-1) +                                          //
                Op(263) + Int16(-2) + Int16(200) +                                       //
                Op(263) + Int16(-200) + EndOfList() +                                    //
                Op(867) + Int8(1) + Int8(2) + Int8(3) + Int8(4) + Int8(-3) + Int8(-3) +  //
                Op(950) + Int8(1) + Int8(2) + Int8(3) + Int8(4) + Int8(-1) + Int8(-3) +  //
                Op(950, true) + Int8(1) + Int8(2) + Int8(3) + Int8(4) + Int8(5) + Int32(-3);
  const std::vector<std::string> lines = Lines(DisassembleText(script.Build(), kOpcodes)[0].text);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()),
            (std::vector<std::string>{
                "    PLACE_OBJECT            %CRATE_A, -1",
                "    PLACE_OBJECT            %LAMPPOST, 200",
                "    PLACE_OBJECT            -200",  // a number that names no object
                "    SWAP_MODEL              1, 2, 3, 4, %BARREL, -3",
                "    REPLACE_MODEL           1, 2, 3, 4, %CRATE_A, %BARREL",
                "    !REPLACE_MODEL          1, 2, 3, 4, 5, -3",
            }));
}

TEST(SourceWriterTest, PartsHeaderAndMissionReferences) {
  Script script;
  // START_MISSION numbers missions from 0 over script.missions, with -1 for main. So 0 is crates,
  // -1 is main, and a 32-bit 1 is the second mission. 98 lies inside the allowed -1 to 99 but
  // names no mission, and leaves the reference empty.
  script.main = Op(932) + Text("main") + Op(1047) + Int8(0) + Op(1047) + Int8(-1) + Op(1047) +
                Int32(1) + Op(1047) + Int8(98);
  // Each mission is named by its NAME_PART text. The second name equals the first except for case,
  // so it becomes Crates_2. Inside a mission a negative jump counts from the mission's start (-10
  // lands at MissionStart(1) + 10), while 0 is taken as the absolute offset, giving @label0.
  script.missions = {Op(932) + Text("crates") + Op(2) + Int32(-10) + Op(2) + Int32(0),
                     Op(932) + Text("Crates") + Op(5) + Int8(0)};
  const std::string image = script.Build();
  DisSettings settings;
  // output_dir is joined to the part name as it stands, giving "out/main.gsr".
  settings.output_dir = "out/";
  MemorySink sink;
  const NameTables names = LoadNameTables(kOpcodes, "scm_asm.ini");
  Disassemble(Bytes(image), "main.scm", settings, names, sink);
  ASSERT_EQ(sink.parts().size(), 3u);
  EXPECT_EQ(sink.input_length(), static_cast<int64_t>(image.size()));
  EXPECT_EQ(sink.parts()[0].path, "out/main.gsr");
  // Only the main part carries the banner and the #mission list. Every line, the blank one
  // included, ends in CR LF.
  EXPECT_EQ(sink.parts()[0].text,
            "; disassembled by zelkar scm disassembler v1.0\r\n"
            "\r\n"
            "; mission references\r\n"
            "    #mission crates\r\n"
            "    #mission Crates_2\r\n"
            "; main code\r\n"
            "    NAME_PART               \"main\"\r\n"
            "    START_MISSION           &crates\r\n"
            "    START_MISSION           &main\r\n"
            "    START_MISSION           &Crates_2\r\n"
            "    START_MISSION           &\r\n");
  // The walk of the main part stops exactly where the first mission begins.
  EXPECT_EQ(sink.parts()[0].read_offset, script.MissionStart(1));
  EXPECT_EQ(sink.parts()[1].path, "out/crates.gsr");
  EXPECT_EQ(sink.parts()[1].text,
            "    NAME_PART               \"crates\"\r\n"
            "@label" +
                std::to_string(script.MissionStart(1) + 10) +
                "\r\n"
                "    GOTO                    @label" +
                std::to_string(script.MissionStart(1) + 10) +
                "\r\n"
                "    GOTO                    @label0\r\n");
  EXPECT_EQ(sink.parts()[2].path, "out/Crates_2.gsr");
  EXPECT_EQ(sink.parts()[2].text,
            "    NAME_PART               \"Crates\"\r\n"
            "    0005                    0\r\n");
  // The last part reads to the end of the image.
  EXPECT_EQ(sink.parts()[2].read_offset, static_cast<int64_t>(image.size()));
}

TEST(SourceWriterTest, LabelNames) {
  // Offsets: 64 GOTO, 71 SET_TIMER (a jump lands inside it, at 73), 77 GOTO, 84 GOTO.
  const std::string code =
      Op(2) + Int32(77) + Op(1) + Int8(1) + Int8(2) + Op(2) + Int32(73) + Op(2) + Int32(64);
  // Label keys are hexadecimal offsets: 0040 is 64, 004D is 77, 0049 is 73 and 0047 is 71.
  const std::string opcodes = std::string(kOpcodes) +
                              "[labels]\n0040=LOOP\n004D=NEXT\n0049=IN\n"
                              "0047=UNUSED\n";
  DisSettings named;
  named.name_labels = 1;
  // With name_labels, the jump to 73 is written as @IN, but no label line appears because 73 falls
  // inside SET_TIMER. UNUSED at 71 gets no line either, since nothing jumps there.
  EXPECT_EQ(MainLines(code, named, opcodes), (std::vector<std::string>{
                                                 "@LOOP",
                                                 "    GOTO                    @NEXT",
                                                 "    SET_TIMER               1, 2",
                                                 "@NEXT",
                                                 "    GOTO                    @IN",
                                                 "    GOTO                    @LOOP",
                                             }));
  // Without name_labels the [labels] section is ignored, and each label is "@label" plus its
  // decimal offset.
  EXPECT_EQ(MainLines(code, {}, opcodes), (std::vector<std::string>{
                                              "@label64",
                                              "    GOTO                    @label77",
                                              "    SET_TIMER               1, 2",
                                              "@label77",
                                              "    GOTO                    @label73",
                                              "    GOTO                    @label64",
                                          }));
}

TEST(SourceWriterTest, LabelsAfterTheLastInstructionEndTheirOwnPart) {
  // The main part (72 to 76) ends with a label that mission 1 jumps to (absolute); mission 1 (76 to
  // 90) ends with a label that it jumps to itself (relative); so does mission 2 (90 to 101), the
  // last part, whose label is the end of the file.
  Script script;
  script.main = Op(5) + Int8(1);
  // Mission 1's -14 is relative, 76 + 14 = 90, its own end, while its 76 is absolute and marks the
  // end of main. Mission 2's -11 gives 90 + 11 = 101, the end of the image. Each end label is
  // written in the part it closes, not at the top of the next one.
  script.missions = {Op(2) + Int32(-14) + Op(2) + Int32(76), Op(5) + Int8(2) + Op(2) + Int32(-11)};
  ASSERT_EQ(script.MissionStart(1), 76);
  ASSERT_EQ(script.MissionStart(2), 90);
  const std::vector<MemorySink::Part> parts = DisassembleText(script.Build(), kOpcodes);
  ASSERT_EQ(parts.size(), 3u);
  const std::vector<std::string> main = Lines(parts[0].text);
  EXPECT_EQ(std::vector<std::string>(main.end() - 2, main.end()),
            (std::vector<std::string>{"    0005                    1", "@label76"}));
  EXPECT_EQ(Lines(parts[1].text), (std::vector<std::string>{
                                      "    GOTO                    @label90",
                                      "    GOTO                    @label76",
                                      "@label90",
                                  }));
  EXPECT_EQ(Lines(parts[2].text), (std::vector<std::string>{
                                      "    0005                    2",
                                      "    GOTO                    @label101",
                                      "@label101",
                                  }));
}

TEST(SourceWriterTest, OffsetsAsComments) {
  Script script;
  script.main = Op(1) + Int8(1) + Int8(2) + Op(7) + EndOfList();
  script.missions = {Op(2) + Int32(-7) + Op(5) + Int8(3)};
  const int64_t main = script.MainStart();
  const int64_t mission = script.MissionStart(1);
  // With one mission, main code begins at 68 instead of the 64 seen in the main-only images.
  ASSERT_EQ(main, 64 + 4);
  DisSettings settings;
  settings.show_offsets = 1;
  std::vector<MemorySink::Part> parts = DisassembleText(script.Build(), kOpcodes, settings);
  ASSERT_EQ(parts.size(), 2u);
  // The part line comes first, even before the banner: main runs from 0x44 (68) to 0x4D (77), 9
  // bytes. Label lines carry no offset. The mission's -7 lands at 77 + 7 = 84.
  EXPECT_EQ(Lines(parts[0].text), (std::vector<std::string>{
                                      "; part 0: 0x000044 to 0x00004D, 9 bytes",
                                      "; disassembled by zelkar scm disassembler v1.0",
                                      "",
                                      "; mission references",
                                      "    #mission mission_0",
                                      "; main code",
                                      "    SET_TIMER               1, 2 ; 0x000044",
                                      "    LIST                    ; 0x00004A",
                                  }));
  EXPECT_EQ(Lines(parts[1].text), (std::vector<std::string>{
                                      "; part 1: 0x00004D to 0x000058, 11 bytes",
                                      "    GOTO                    @label84 ; 0x00004D",
                                      "@label84",
                                      "    0005                    3 ; 0x000054",
                                  }));
  ASSERT_EQ(mission + 7, 84);

  // An exact disassembly writes bytes that are no instruction as #bytes, with their offset too.
  script.missions = {Op(5) + Int8(3) + "\x09"};
  // In exact mode the byte after the 4-byte 0005 instruction is no instruction, so it is written
  // as #bytes with its own offset. That makes the part 5 bytes long.
  settings.exact = 1;
  parts = DisassembleText(script.Build(), kOpcodes, settings);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(Lines(parts[1].text), (std::vector<std::string>{
                                      "; part 1: 0x00004D to 0x000052, 5 bytes",
                                      "    0005                    3 ; 0x00004D",
                                      "    #bytes 09 ; 0x000051",
                                  }));
}

TEST(SourceWriterTest, LongTextsCrossTheWriteBlocks) {
  // A label name longer than a write block, indents longer than the short run, and enough lines
  // that block ends fall inside them.
  const std::string name(70000, 'L');
  DisSettings settings;
  // An indent of 100 spaces is written before every instruction line, and the name column after it
  // is unchanged.
  settings.default_indent = 100;
  settings.name_labels = 1;
  std::string code;
  std::string expected = "@" + name + "\r\n";
  for (int i = 0; i < 3; ++i) {
    code += Op(2) + Int32(64);
    expected += std::string(100, ' ') + "GOTO                    @" + name + "\r\n";
  }
  for (int i = 0; i < 3000; ++i) {
    code += Op(5) + Int8(i % 100);
    expected +=
        std::string(100, ' ') + "0005                    " + std::to_string(i % 100) + "\r\n";
  }
  Script script;
  script.main = code;
  // The label key 0040 is offset 64, the start of main, where all three GOTOs jump.
  const std::string opcodes = std::string(kOpcodes) + "[labels]\n0040=" + name + "\n";
  const std::string text = DisassembleText(script.Build(), opcodes, settings).at(0).text;
  // EXPECT_TRUE on == keeps a failure from printing both texts, each several hundred kilobytes
  // long.
  EXPECT_TRUE(text ==
              "; disassembled by zelkar scm disassembler v1.0\r\n\r\n"
              "; mission references\r\n; main code\r\n" +
                  expected);
}

TEST(SourceWriterTest, StateCarriesAcrossPartsAndPasses) {
  Script script;
  script.main = Op(214) + Int8(0);
  script.missions = {Op(5) + Int8(1) + Op(214) + Int8(0)};
  // The writing pass starts in the if-state left at the end of the scan pass, which closed on the
  // mission's 214. So main's IF is already indented, and the state carries on through the mission
  // part.
  const std::vector<MemorySink::Part> parts = DisassembleText(script.Build(), kOpcodes);
  // The scan pass ended on a 214, so the writing pass starts inside an if-block; no plain 77
  // ends it.
  EXPECT_EQ(Lines(parts[0].text).back(), "      IF                    0");
  EXPECT_EQ(parts[1].text, "      0005                  1\r\n      IF                    0\r\n");
}

TEST(SourceWriterTest, Stops) {
  Script script;
  DisSettings negative_indent;
  negative_indent.default_indent = -1;
  DisSettings negative_if_indent;
  negative_if_indent.if_block_indent = -2;
  struct Case {
    std::string main;
    DisSettings settings;
    std::string message;
  } cases[] = {
      {Op(2) + Int32(700001), {}, "main.scm:0x0040: jump target 700001 is outside 0 to 700000"},
      {Op(5) + GlobalVar(20001),
       {},
       "main.scm:0x0040: global variable offset 20001 is outside 0 to 20000"},
      {Op(5) + GlobalVar(-4),
       {},
       "main.scm:0x0040: global variable offset -4 is outside 0 to 20000"},
      {Op(263) + Int16(-257) + Int8(0),
       {},
       "main.scm:0x0040: local object number -257 is below -256"},
      {Op(1047) + Int8(100), {}, "main.scm:0x0040: mission number 100 is outside -1 to 99"},
      {Op(1047) + Int8(-2), {}, "main.scm:0x0040: mission number -2 is outside -1 to 99"},
      {Op(1047) + Text("abc"),
       {},
       "main.scm:0x0040: parameter 1 of opcode 1047 is a text where a mission number "
       "belongs"},
      {Op(5) + Int8(0), negative_indent,
       "mavren.ini: the setting defaultindent=-1 is a negative indent"},
      {Op(5) + Int8(0) + Op(214) + Int8(0) + Op(5) + Int8(0), negative_if_indent,
       "mavren.ini: the setting ifblockindent=-2 is a negative indent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    script.main = c.main;
    EXPECT_EQ(ErrorOf(script.Build(), c.settings), c.message);
  }
  // An instruction past offset 700000, once the parts before it are written.
  script.main = Op(0);
  script.missions = {std::string(700002, '\0')};
  const std::string image = script.Build();
  MemorySink sink;
  const NameTables names = LoadNameTables(kOpcodes, "scm_asm.ini");
  try {
    Disassemble(Bytes(image), "main.scm", {}, names, sink);
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& error) {
    // Zeros read as opcode 0, which the opcode file does not define.
    EXPECT_STREQ(error.what(),
                 "main.scm:0xAAE62: an instruction begins past offset 700000, the last a "
                 "label can mark\nmavren: note: main.scm:0x0044: opcode 0000, which scm_asm.ini "
                 "does not define, is the likely cause: its parameters were not read, so what "
                 "follows it was read as instructions");
  }
  ASSERT_EQ(sink.parts().size(), 2u);
  // The main part, from 68 to its 2-byte instruction end at 70, was ended before the stop.
  EXPECT_EQ(sink.parts()[0].read_offset, 70);
  EXPECT_EQ(sink.parts()[1].read_offset, -1);  // the part being written never ended
}

// An opcode the file does not define is decoded with no parameters, so its parameters are read as
// instructions; the warning names it once, and the stop it leads to names it as the likely cause.
TEST(SourceWriterTest, WarnsOfUndefinedOpcodesAndNamesThemAtAStop) {
  Script script;
  script.main = Op(1) + Int8(1) + Int8(2) + Op(0xBA) + Int16(255) + Op(0xBA);
  const NameTables names = LoadNameTables(kOpcodes, "scm_asm.ini");
  std::vector<std::string> warnings;
  MemorySink sink;
  try {
    Disassemble(Bytes(script.Build()), "in.scm", {}, names, sink,
                [&](const std::string& line) { warnings.push_back(line); });
    ADD_FAILURE() << "no error";
  } catch (const platform::Error& error) {
    // The type byte 5 and the low byte of 255 read as the opcode word 0xFF05.
    EXPECT_STREQ(error.what(),
                 "in.scm:0x0048: opcode 32517 is outside 0 to 1153\nmavren: note: in.scm:0x0046: "
                 "opcode 00BA, which scm_asm.ini does not define, is the likely cause: its "
                 "parameters were not read, so what follows it was read as instructions");
  }
  // A single warning line, for the first use at 0x46; the stop at 0x48 comes before the second
  // 0xBA.
  EXPECT_EQ(warnings, std::vector<std::string>{"mavren: warning: in.scm:0x0046: opcode 00BA is "
                                               "not defined in scm_asm.ini; its parameters are "
                                               "not read"});
}

TEST(SourceWriterTest, ReadPastTheEndStopsThePart) {
  Script script;
  script.main = Op(5) + Int8(0);
  // SET_TIMER needs two parameters, but the mission holds one, so reading runs past the end of the
  // image.
  script.missions = {Op(1) + Int8(1)};
  const std::string image = script.Build();
  MemorySink sink;
  const NameTables names = LoadNameTables(kOpcodes, "scm_asm.ini");
  EXPECT_THROW(Disassemble(Bytes(image), "main.scm", {}, names, sink), platform::Error);
  // The whole image is scanned before any part is begun, so a stop in the last mission leaves the
  // sink without parts.
  EXPECT_TRUE(sink.parts().empty()) << "the scan pass stops before anything is written";
}

}  // namespace
}  // namespace mavren
