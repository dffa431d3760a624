/*
 * Checks LineReader against one table of byte inputs and the lines each must give, read from
 * memory and again from a file at every block size, so line ends, lone CRs, end-of-file marks and
 * byte-order marks are also cut at block boundaries. Further cases cover views staying valid,
 * where the first lone CR stood, lines longer than a block, a path in another letter case and the
 * errors of opening. LineReaderFileTest gives each file test a new temporary folder and removes it
 * afterwards.
 */
#include "platform/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Copies each view into a string before the next call, since a view stays valid only until then.
std::vector<std::string> AllLines(LineReader reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(&line)) lines.emplace_back(line);
  return lines;
}

struct LineCase {
  std::string_view bytes;
  std::vector<std::string> lines;
};

// Written with explicit lengths, since several inputs hold bytes that end a C string early.
const LineCase kLineCases[] = {
    {"", {}},
    {"one", {"one"}},
    {"one\r\ntwo\r\n", {"one", "two"}},
    {"one\ntwo\n", {"one", "two"}},
    {"one\r\ntwo", {"one", "two"}},
    {"\n\n", {"", ""}},
    {"\r\n", {""}},
    {"a\rb\r\nc", {"ab", "c"}},
    {"a\r\r\nb", {"a", "b"}},
    {"tail\r", {"tail"}},
    {"\r", {""}},
    {"one\r\n\x1A\r\ntwo\r\n", {"one"}},
    {"\x1A", {}},
    {"one\n\x1Atwo\nthree\n", {"one"}},
    {"a\x1A\nb", {"a\x1A", "b"}},
    {"tab\there \n", {"tab\there "}},
    {std::string_view("nul\0byte\n", 9), {std::string("nul\0byte", 8)}},
    // A byte-order mark (EF BB BF) is skipped at the very start of the text, and only there.
    {"\357\273\277one\r\ntwo", {"one", "two"}},
    {"one\n\357\273\277two", {"one", "\357\273\277two"}},
    {"\357\273\277\357\273\277x", {"\357\273\277x"}},
    {"\357\273\277", {""}},
    {"\357\273\277\x1A\nmore", {}},
    {"\xEF\xBB", {"\xEF\xBB"}},
};

TEST(LineReaderTest, SplitsBytesIntoLines) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(AllLines(LineReader::FromMemory(c.bytes)), c.lines);
  }
}

TEST(LineReaderTest, ViewStaysValidUntilTheNextCall) {
  LineReader reader = LineReader::FromMemory("x\ry\nplain\n");
  std::string_view first;
  ASSERT_TRUE(reader.Next(&first));
  EXPECT_EQ(first, "xy");
  std::string_view second;
  ASSERT_TRUE(reader.Next(&second));
  EXPECT_EQ(second, "plain");
  EXPECT_FALSE(reader.Next(&second));
  EXPECT_FALSE(reader.Next(&second));
}

TEST(LineReaderTest, TellsWhereTheFirstLoneCrStood) {
  struct Case {
    std::string_view bytes;
    int64_t line;  // 0: none
    int64_t column;
  };
  const Case cases[] = {
      {"one\r\ntwo\n", 0, 0},
      {"one\r\nt\rwo\rx\nthree\rfour\n", 2, 2},
      {"old\rmac\rends\r", 1, 4},
      {"tail\r", 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    LineReader reader = LineReader::FromMemory(c.bytes);
    std::string_view line;
    while (reader.Next(&line)) {
    }
    const std::optional<LineReader::Place> place = reader.FirstLoneCr();
    EXPECT_EQ(place ? place->line : 0, c.line);
    EXPECT_EQ(place ? place->column : 0, c.column);
  }
}

class LineReaderFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "line_reader_test.XXXXXX").string();
    // mkdtemp replaces the X characters in place, so |pattern| then names the new folder.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string WriteFile(const std::string& name, std::string_view bytes) {
    std::string path = root_ + "/" + name;
    // Binary mode writes every byte unchanged, CRs and zero bytes included.
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    return path;
  }

  std::string root_;
};

TEST_F(LineReaderFileTest, BlockBoundariesFallAnywhere) {
  // Every block size from 1 up cuts lines, CR LF pairs and lone CRs at every position.
  for (const LineCase& c : kLineCases) {
    std::string path = WriteFile("case.txt", c.bytes);
    // Block size 1 makes each read bring one byte; sizes up to one past the text also cover a text
    // read in a single block, and an empty text gets block size 1 only.
    for (size_t block_size = 1; block_size <= c.bytes.size() + 1; ++block_size) {
      SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + " in blocks of " +
                   std::to_string(block_size));
      EXPECT_EQ(AllLines(LineReader::Open(path, block_size)), c.lines);
    }
  }
}

TEST_F(LineReaderFileTest, LinesLongerThanTheBlock) {
  // 3 MiB and 17 bytes is far past 4096, so in blocks the buffer must double several times before
  // a line end appears; the third line also drops a lone CR.
  std::string long_line(3 * 1024 * 1024 + 17, 'w');
  std::string bytes = "first\r\n" + long_line + "\r\n" + long_line + "x\rz\nlast";
  std::string path = WriteFile("long.txt", bytes);
  std::vector<std::string> expected = {"first", long_line, long_line + "xz", "last"};
  EXPECT_EQ(AllLines(LineReader::Open(path)), expected);
  EXPECT_EQ(AllLines(LineReader::Open(path, 4096)), expected);
}

TEST_F(LineReaderFileTest, FindsTheFileIgnoringCase) {
  WriteFile("Main.GSR", "WAIT_FRAMES 10\r\n");
  // A stored path with a backslash and lower-case letters still reaches Main.GSR.
  EXPECT_EQ(AllLines(LineReader::Open(root_ + "\\main.gsr")),
            std::vector<std::string>{"WAIT_FRAMES 10"});
}

TEST_F(LineReaderFileTest, OpenFailures) {
  try {
    LineReader::Open(root_ + "/missing.gsr");
    ADD_FAILURE() << "a missing file opened";
  } catch (const Error& error) {
    EXPECT_STREQ(error.what(), "File not found");
  }
  try {
    LineReader::Open(root_);
    ADD_FAILURE() << "a folder opened";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to read " + root_ + ": Is a directory");
  }
}

}  // namespace
}  // namespace platform
