#include "lsp/text_lines.h"

#include <gtest/gtest.h>

namespace lsp {
namespace {

constexpr PositionEncoding kUtf16 = PositionEncoding::kUtf16;
constexpr PositionEncoding kUtf8 = PositionEncoding::kUtf8;

TEST(TextLinesTest, ConvertsColumnsBetweenBytesAndUnits) {
  // "a", "é" (2 bytes, 1 unit), a wave (4 bytes, 2 units), a byte that is no UTF-8 (1 unit), "b".
  const std::string line =
      "a\xC3\xA9\xF0\x9F\x8C\x8A\xE9"
      "b";
  const struct {
    size_t byte;
    int64_t utf16;
  } cases[] = {{0, 0}, {1, 1}, {3, 2}, {7, 4}, {8, 5}, {9, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(ColumnOfByte(line, c.byte, kUtf16), c.utf16);
    EXPECT_EQ(ByteOfColumn(line, c.utf16, kUtf16), c.byte);
    EXPECT_EQ(ColumnOfByte(line, c.byte, kUtf8), static_cast<int64_t>(c.byte));
  }
  EXPECT_EQ(ByteOfColumn(line, 3, kUtf16), 3u);  // inside the wave: its start
  EXPECT_EQ(ByteOfColumn(line, 50, kUtf16), line.size());
  EXPECT_EQ(ByteOfColumn(line, 50, kUtf8), line.size());
  EXPECT_EQ(ByteOfColumn(line, -1, kUtf8), 0u);
  // Overlong and surrogate encodings are no characters: each byte counts one.
  EXPECT_EQ(ColumnOfByte("\xC0\x80\xED\xA0\x80", 5, kUtf16), 5);
}

TEST(TextLinesTest, SplitsAtEveryLineEndOfTheProtocol) {
  const TextLines lines("one\r\ntwo\nthree\rfour");
  ASSERT_EQ(lines.count(), 4u);
  EXPECT_EQ(lines.Line(0), "one");
  EXPECT_EQ(lines.Line(1), "two");
  EXPECT_EQ(lines.Line(2), "three");
  EXPECT_EQ(lines.Line(3), "four");
  EXPECT_EQ(lines.Line(4), "");
  EXPECT_EQ(lines.Offset(1, 1, kUtf16), 6u);
  EXPECT_EQ(lines.Offset(1, 99, kUtf16), 8u);  // past the line: its end
  EXPECT_EQ(lines.Offset(9, 0, kUtf16), 19u);  // past the text: its end
  EXPECT_EQ(TextLines("a\n").count(), 2u);
}

}  // namespace
}  // namespace lsp
