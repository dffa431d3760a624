/*
 * Drives Documents through ranged and whole-text changes, an unknown path, closing, and columns
 * counted in UTF-16 and in UTF-8 units.
 */
#include "lsp/documents.h"

#include <gtest/gtest.h>

namespace lsp {
namespace {

TEST(DocumentsTest, AppliesChangesInOrder) {
  Documents documents;
  documents.Open("/a.gsr", {"file:///a.gsr", 1, "  GOTO @x\n  WAIT_FRAMES 1\n"});
  const std::vector<TextChange> changes = {
      {Range{{0, 8}, {0, 9}}, "loop"},     // replace
      {Range{{1, 2}, {1, 2}}, "!"},        // insert
      {Range{{0, 13}, {1, 0}}, ""},        // join two lines
      {Range{{5, 0}, {5, 0}}, "; end\n"},  // past the end: appended
  };
  ASSERT_TRUE(documents.Change("/a.gsr", 2, changes, PositionEncoding::kUtf16));
  const Document* document = documents.Find("/a.gsr");
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->text, "  GOTO @loop  !WAIT_FRAMES 1\n; end\n");
  EXPECT_EQ(document->version, 2);

  ASSERT_TRUE(documents.Change("/a.gsr", 3, {{std::nullopt, "NOP\n"}}, PositionEncoding::kUtf16));
  EXPECT_EQ(documents.Find("/a.gsr")->text, "NOP\n");
  EXPECT_FALSE(documents.Change("/b.gsr", 1, {}, PositionEncoding::kUtf16));
  documents.Close("/a.gsr");
  EXPECT_EQ(documents.Find("/a.gsr"), nullptr);
}

TEST(DocumentsTest, CountsColumnsInTheSessionsUnits) {
  Documents documents;
  const std::string text = "\"\xC3\xA9\xF0\x9F\x8C\x8A\"\n";  // a quote, é, a wave, a quote
  for (const PositionEncoding encoding : {PositionEncoding::kUtf16, PositionEncoding::kUtf8}) {
    documents.Open("/a.gsr", {"file:///a.gsr", 1, text});
    // Counting the quote, é and the wave: in UTF-16 that is 1 + 1 + 2 = 4 units, and in UTF-8 it
    // is 1 + 2 + 4 = 7 bytes.
    const int64_t after_wave = encoding == PositionEncoding::kUtf16 ? 4 : 7;
    ASSERT_TRUE(
        documents.Change("/a.gsr", 2, {{Range{{0, after_wave}, {0, after_wave}}, "x"}}, encoding));
    EXPECT_EQ(documents.Find("/a.gsr")->text, "\"\xC3\xA9\xF0\x9F\x8C\x8Ax\"\n");
  }
}

}  // namespace
}  // namespace lsp
