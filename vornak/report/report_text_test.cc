/*
 * Checks the report text helpers against fixed cases: offsets and hex bytes, map fields that must
 * never hold a blank, and JSON strings from which every byte can be recovered. Each table-driven
 * test loops over its cases under SCOPED_TRACE, so a failure names the case that broke.
 */
#include "vornak/report/report_text.h"

#include <gtest/gtest.h>

namespace vornak {
namespace {

TEST(ReportTextTest, Offsets) {
  EXPECT_EQ(OffsetText(0), "0x000000");
  EXPECT_EQ(OffsetText(0x1A2B3), "0x01A2B3");
  // Eight digits come out here, so six digits is only a minimum and a longer offset is never cut
  // short.
  EXPECT_EQ(OffsetText(0x7FFFFFFF), "0x7FFFFFFF");
  EXPECT_EQ(HexBytes(std::string("\x03\x00\xFF", 3)), "03 00 FF");
  EXPECT_EQ(HexBytes(""), "");
}

TEST(ReportTextTest, MapFieldsHoldNoBlank) {
  struct Case {
    std::string text;
    const char* field;
  } cases[] = {
      {"%PIER LAMP", "%PIER\\x20LAMP"},
      {"a\\b", "a\\x5Cb"},
      {"tab\there", "tab\\x09here"},
      {"del\x7F", "del\\x7F"},
      {"caf\xE9", "caf\xE9"},  // bytes from 0x80 on are no blank
      {"-", "\\x2D"},
      {"-x", "-x"},
      {"", "-"},
  };
  // Only a text that is exactly "-" clashes with the no-value marker, so "-x" stays as it is,
  // while the empty text becomes "-".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MapField(c.text), c.field);
  }
}

// The last two cases mark the edge of the escape range: EE BE 80 is U+EF80, so all three of its
// bytes are escaped; EE BD BF is U+EF7F, one below the range, so it is copied as it stands.
TEST(ReportTextTest, JsonStringsKeepEveryByte) {
  struct Case {
    const char* what;
    std::string text;
    const char* json;
  } cases[] = {
      {"plain", "$crates", "\"$crates\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"control characters", std::string("\x01\n\r\t\x7F\0", 6),
       "\"\\u0001\\n\\r\\t\\u007F\\u0000\""},
      {"UTF-8 as it is", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\xA2",
       "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\xA2\""},
      {"a byte that is no UTF-8", "caf\xE9", "\"caf\\uEFE9\""},
      {"a sequence cut short", "\xE2\x82", "\"\\uEFE2\\uEF82\""},
      {"an overlong form", "\xC0\x80", "\"\\uEFC0\\uEF80\""},
      {"a surrogate", "\xED\xA0\x80", "\"\\uEFED\\uEFA0\\uEF80\""},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\"\\uEFF4\\uEF90\\uEF80\\uEF80\""},
      {"a character that stands for a byte", "\xEE\xBE\x80", "\"\\uEFEE\\uEFBE\\uEF80\""},
      {"the character before those", "\xEE\xBD\xBF", "\"\xEE\xBD\xBF\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string json;
    AppendJsonString(c.text, &json);
    EXPECT_EQ(json, c.json);
  }
}

}  // namespace
}  // namespace vornak
