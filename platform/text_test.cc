/*
 * Checks the byte rules of the text helpers against hand-picked cases: trimming stops exactly at
 * code 32, upper-casing touches only a to z, excerpts cut at kMaxExcerptSize and spell out zero
 * bytes, and case-insensitive equality pairs only letters.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using std::string_literals::operator""s;

TEST(TextTest, TrimRemovesCodesUpTo32AtBothEnds) {
  struct Case {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"", ""},
      {" \t ", ""},
      {"  word  ", "word"},
      {"\x01\r\n\x1F two words \x20\x0B", "two words"},
      {"\0x\0"s, "x"},
      {"\x7F"
       "x\xA0",
       "\x7F"
       "x\xA0"},  // DEL and no-break space are above 32
      {"!x!", "!x!"},
  };
  for (const Case& c : cases) {
    // Labels any failure with the case's text, since every case fails on the same line.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Trim(c.text), c.trimmed);
  }
}

TEST(TextTest, UpperAsciiChangesOnlyAToZ) {
  // The punctuation sits next to the letter ranges or 0x20 from them, and 0xE9 and 0xFF lie above
  // ASCII; all must come back unchanged.
  const std::string text = "az AZ 09 `{@[ _\xE9\xFF";
  EXPECT_EQ(UpperAscii(text), "AZ AZ 09 `{@[ _\xE9\xFF");
  std::string in_place = text;
  UpperAsciiInPlace(&in_place);
  EXPECT_EQ(in_place, UpperAscii(text));
}

TEST(TextTest, ExcerptCutsLongTextsAndShowsZeroBytes) {
  const std::string thousand(1000, 'w');
  EXPECT_EQ(Excerpt(""), "");
  EXPECT_EQ(Excerpt(thousand), thousand);
  EXPECT_EQ(Excerpt(thousand + "x"), thousand + "...");
  // A 100 MiB text still yields exactly the first 1000 bytes and "...".
  EXPECT_EQ(Excerpt(std::string(100 << 20, 'w')), thousand + "...");
  // The explicit length keeps the zero byte, which would end a plain literal.
  EXPECT_EQ(Excerpt(std::string_view("a\0b", 3)), "a\\0b");
}

TEST(TextTest, EqualsIgnoringAsciiCasePairsOnlyLetters) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Mission_Dir", "MISSION_dir"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("", ""));
  // A prefix of the other text is still unequal, as the lengths differ.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("paths", "path"));
  // Bytes 0x20 apart that are not letters, and letters outside ASCII, stay distinct.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("@", "`"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("[", "{"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC9", "\xE9"));
}

}  // namespace
}  // namespace platform
