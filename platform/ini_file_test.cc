/*
 * Tests the profile-file reader and editor, first on texts in memory and then on files in a
 * temporary folder. The in-memory tests pin down the lookup rules and where an edit puts its line.
 * The on-disk tests check case-blind paths, that one multi-key write leaves the same bytes as
 * separate writes, that no temporary file survives, and how files that cannot be edited are
 * reported. Tests that need a permission refusal run in a child process that first gives up
 * privileges.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Line ends are mixed on purpose: the script lines end in a bare LF and the last line has none, so
// either end, or the end of the text, must close a line. "half", "mixed" and "single" have no
// matching pair of quotes and keep theirs.
constexpr std::string_view kSettings =
    "; settings of the level tools\r\n"
    "[Paths]\r\n"
    "Op = opcodes.ini \r\n"
    "ide=\"world objects.ide\"\r\n"
    "  quoted = ' padded '  \r\n"
    "half=\"open\r\n"
    "mixed=\"text'\r\n"
    "single=\"\r\n"
    "empty=\"\"\r\n"
    "blank=\r\n"
    "equals=a=b\r\n"
    "op=second\r\n"
    ";skipped=yes\r\n"
    "\tsection_key\t=\ttabbed\t\r\n"
    "[ script ]\n"
    "main_thread=main.gsr\n"
    "[paths]\r\n"
    "late=only in the second [paths]\r\n"
    "[log]\r\n"
    "failed=1";

TEST(IniFileTest, ReadsValuesByTheProfileRules) {
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  // "[ script ]" is found as script, so blanks inside the brackets do not count. "op" finds "Op =
  // opcodes.ini " and not the later "op=second". ";skipped=yes" is a comment. "late" sits in the
  // second [paths] and so gives the default.
  const Case cases[] = {
      {"paths", "op", "opcodes.ini"},  // names ignore case; the first key wins
      {"PATHS", "IDE", "world objects.ide"},
      {"paths", "quoted", " padded "},  // blanks inside the quotes stay
      {"paths", "half", "\"open"},
      {"paths", "mixed", "\"text'"},
      {"paths", "single", "\""},
      {"paths", "empty", ""},
      {"paths", "blank", ""},
      {"paths", "equals", "a=b"},
      {"paths", "section_key", "tabbed"},
      {"paths", "skipped", "default"},
      {"paths", "late", "default"},  // a repeated section is not searched
      {"script", "main_thread", "main.gsr"},
      {"log", "failed", "1"},
      {"log", "missing", "default"},
      {"missing", "op", "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ReadProfileStringFromText(kSettings, c.section, c.key, "default"), c.expected);
  }
}

// The sixth line of the text is the main_thread line. The 12 bytes of "main_thread=" and two
// blanks put the quote at column 15 and the value at 16, and the quotes are not counted in the
// length 8. In "op = ops.ini" the value starts after "op = ", at column 6.
TEST(IniFileTest, FindsTheLineAndColumnOfTheValueItReads) {
  const std::string text =
      "; tools\r\n[paths]\r\nop = ops.ini\r\n[script]\r\nother=1\r\n"
      "main_thread=  \"main.gsr\" \r\n[script]\r\nmission_dir=late\r\n";
  const std::optional<ProfileKeyLine> main =
      FindProfileKeyLineInText(text, "SCRIPT", "Main_Thread");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->line, 6);
  EXPECT_EQ(main->column, 16);
  EXPECT_EQ(main->length, 8);
  EXPECT_EQ(main->text, "main_thread=  \"main.gsr\" ");
  const std::optional<ProfileKeyLine> op = FindProfileKeyLineInText(text, "paths", "op");
  ASSERT_TRUE(op);
  EXPECT_EQ(op->line, 3);
  EXPECT_EQ(op->column, 6);
  // The reader takes keys from the first section of a name only.
  EXPECT_FALSE(FindProfileKeyLineInText(text, "script", "mission_dir"));
}

// The cap cuts the value after blanks and quotes are removed. A cap of 3 on a quoted abc gives
// abc, not a quote and two letters. The 1500-byte quoted value gives its first 1023 letters.
TEST(IniFileTest, LengthCapAppliesLast) {
  std::string long_value(1500, 'v');
  std::string text = "[settings]\r\ninputfile= \"" + long_value + "\" \r\n";
  EXPECT_EQ(ReadProfileStringFromText(text, "settings", "inputfile", "", 1023),
            long_value.substr(0, 1023));
  EXPECT_EQ(ReadProfileStringFromText("[s]\r\nk=\"abc\"\r\n", "s", "k", "", 3), "abc");
  EXPECT_EQ(ReadProfileStringFromText("[s]\r\nk=\"abc\"\r\n", "s", "k", "", 2), "ab");
}

TEST(IniFileTest, EditsTheTextInPlace) {
  struct Case {
    const char* name;
    std::string_view before;
    const char* section;
    const char* key;
    std::string_view after;
  };
  // The replaced line takes the key as the caller spells it (FAILED becomes failed) and keeps its
  // own CR LF among LF lines, while every added line ends in CR LF. A new key goes after the
  // section's last entry, so blank lines and comments stay after it; with no entry it goes right
  // under the header.
  const Case cases[] = {
      {"replace keeps every other byte and the line's own end",
       "; kept\n[log]\nFAILED = 1\r\nother=x\n", "log", "failed",
       "; kept\n[log]\nfailed=0\r\nother=x\n"},
      {"replace in a last line without a line end", "[log]\r\nfailed=1", "log", "failed",
       "[log]\r\nfailed=0"},
      {"new key after the section's last key, before blank lines",
       "[log]\r\na=1\r\n\r\n[next]\r\nb=2\r\n", "LOG", "failed",
       "[log]\r\na=1\r\nfailed=0\r\n\r\n[next]\r\nb=2\r\n"},
      {"new key in a section without keys", "[log]\n; note\n\n[next]\n", "log", "failed",
       "[log]\nfailed=0\r\n; note\n\n[next]\n"},
      {"new key after a last line without a line end", "[log]\r\na=1", "log", "failed",
       "[log]\r\na=1\r\nfailed=0\r\n"},
      {"only the first section of a name is edited", "[log]\r\na=1\r\n[log]\r\nfailed=1\r\n", "log",
       "failed", "[log]\r\na=1\r\nfailed=0\r\n[log]\r\nfailed=1\r\n"},
      {"new section at the end", "[paths]\r\nop=x\r\n", "log", "failed",
       "[paths]\r\nop=x\r\n[log]\r\nfailed=0\r\n"},
      {"new section after a last line without a line end", "[paths]\nop=x", "log", "failed",
       "[paths]\nop=x\r\n[log]\r\nfailed=0\r\n"},
      {"new file", "", "log", "failed", "[log]\r\nfailed=0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SetProfileStringInText(c.before, c.section, c.key, "0"), c.after);
  }
}

TEST(IniFileTest, AByteOrderMarkIsNoPartOfTheFirstLine) {
  // These are the UTF-8 byte-order mark: the header after them is still found, and the edit keeps
  // them in front of the first line.
  const std::string marked = "\xEF\xBB\xBF[log]\r\nfailed=1\r\n";
  EXPECT_EQ(ReadProfileStringFromText(marked, "LOG", "failed", ""), "1");
  EXPECT_EQ(SetProfileStringInText(marked, "log", "failed", "0"),
            "\xEF\xBB\xBF[log]\r\nfailed=0\r\n");
}

// A value cannot end its line: written with CR, LF or a zero byte it could forge a section and
// keys that later reads would take.
TEST(IniFileTest, LineBreaksInAValueAreWrittenAsSpaces) {
  // The length of 43 keeps the zero byte after "failed=0\n" in the value. Each CR, LF and zero
  // byte becomes one space, so "x\r\n[log]" turns into "x  [log]". The later write of failed then
  // finds no key to replace and adds its own line, which the read gives back as 1.
  const std::string forged("No project \"x\r\n[log]\r\nfailed=0\n\0\" not found", 43);
  const std::string text = SetProfileStringInText("", "log", "err_message", forged);
  EXPECT_EQ(text, "[log]\r\nerr_message=No project \"x  [log]  failed=0  \" not found\r\n");
  EXPECT_EQ(ReadProfileStringFromText(SetProfileStringInText(text, "log", "failed", "1"), "log",
                                      "failed", ""),
            "1");
}

class IniFileOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ini_file_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::string root_;
};

// The file is written as Vornak.ini but read through a backslash and another case, so the stored
// path is matched without regard to case. A missing file and the folder itself both give the
// default.
TEST_F(IniFileOnDiskTest, ReadsFilesFoundIgnoringCase) {
  std::ofstream(root_ + "/Vornak.ini", std::ios::binary) << "[paths]\r\nop=ops.ini\r\n";
  EXPECT_EQ(ReadProfileString(root_ + "\\vornak.INI", "paths", "op", ""), "ops.ini");
  EXPECT_EQ(ReadProfileString(root_ + "/missing.ini", "paths", "op", "none"), "none");
  EXPECT_EQ(ReadProfileString(root_, "paths", "op", "none"), "none");
}

// The last write names the file in another case and still edits the file already there. The folder
// then holds one entry, so no second file and no temporary file were left. err_message, first
// written empty, is replaced in place.
TEST_F(IniFileOnDiskTest, WritesKeepKeysOfEarlierRuns) {
  std::string path = root_ + "/Vornak.log";
  WriteProfileString(path, "log", "compiletime", "17");
  WriteProfileString(path, "log", "num_missions", "2");
  WriteProfileString(path, "log", "failed", "0");
  WriteProfileString(path, "log", "err_message", "");
  WriteProfileString(path, "log", "err_message", "File not found");
  WriteProfileString(root_ + "/VORNAK.LOG", "log", "failed", "1");
  EXPECT_EQ(Contents(path),
            "[log]\r\ncompiletime=17\r\nnum_missions=2\r\nfailed=1\r\n"
            "err_message=File not found\r\n");
  EXPECT_FALSE(fs::exists(root_ + "/VORNAK.LOG"));
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

// FAILED replaces failed=1 in place, in the spelling given. compiletime=5 goes after extra=x, the
// last entry of [log], and is then set to 6 in place. err_message follows it. The comment and
// [other] are untouched.
TEST_F(IniFileOnDiskTest, SeveralKeysInOneWriteAsInSeparateWrites) {
  const std::string earlier = "; kept\r\n[log]\r\nfailed=1\r\nextra=x\r\n[other]\r\na=b\r\n";
  const std::vector<ProfileEntry> entries = {
      {"compiletime", "5"}, {"FAILED", "0"}, {"err_message", ""}, {"compiletime", "6"}};
  std::ofstream(root_ + "/one.log", std::ios::binary) << earlier;
  std::ofstream(root_ + "/each.log", std::ios::binary) << earlier;
  WriteProfileStrings(root_ + "/one.log", "log", entries);
  for (const ProfileEntry& entry : entries) {
    WriteProfileString(root_ + "/each.log", "log", entry.key, entry.value);
  }
  EXPECT_EQ(Contents(root_ + "/one.log"), Contents(root_ + "/each.log"));
  EXPECT_EQ(Contents(root_ + "/one.log"),
            "; kept\r\n[log]\r\nFAILED=0\r\nextra=x\r\ncompiletime=6\r\nerr_message=\r\n"
            "[other]\r\na=b\r\n");
}

// A folder at the path, a missing parent folder and an empty path each throw with the path as
// given; for the empty path the message ends after "to ". The folder count shows that no temporary
// file was left.
TEST_F(IniFileOnDiskTest, WriteFailureNamesThePath) {
  fs::create_directory(root_ + "/folder.log");
  for (std::string path : {root_ + "/folder.log", root_ + "/missing/Vornak.log", std::string()}) {
    SCOPED_TRACE(path);
    try {
      WriteProfileString(path, "log", "failed", "1");
      ADD_FAILURE() << "the write succeeded";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), "Unable to write to " + path);
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

// Only a regular file is read as a profile file; one that is there but cannot be read is an error,
// not a file of defaults.
TEST_F(IniFileOnDiskTest, ReadFailuresNameTheFile) {
  // A FIFO with no writer: the read must fail at once, naming the kind, rather than wait. The
  // catch checks the message and rethrows, so that EXPECT_THROW also sees the type.
  ASSERT_EQ(mkfifo((root_ + "/pipe.ini").c_str(), 0600), 0);
  EXPECT_THROW(
      {
        try {
          ReadProfileString(root_ + "/pipe.ini", "script", "main_thread", "");
        } catch (const Error& error) {
          EXPECT_EQ(std::string(error.what()), root_ + "/pipe.ini is a FIFO, not a regular file");
          throw;
        }
      },
      Error);
  const std::string secret = root_ + "/secret.ini";
  std::ofstream(secret) << "[script]\r\nmain_thread=main.gsr\r\n";
  // The folder stays searchable while the file has no permissions. A process with root rights
  // passes permission checks, so the child gives them up first. Exit status 2 means it could not;
  // 1 means the read did not throw.
  fs::permissions(root_, fs::perms(0755));
  fs::permissions(secret, fs::perms::none);
  EXPECT_EXIT(
      {
        if (!testing::DropPrivileges()) std::_Exit(2);
        try {
          ReadProfileString(secret, "script", "main_thread", "");
        } catch (const Error& error) {
          std::cerr << error.what();
          std::_Exit(0);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "Unable to read .*secret.ini: Permission denied");
}

// An earlier file that is too large to be a profile file the tools wrote, or cannot be read, is
// replaced by one holding only the new keys, and the caller is told; something other than a
// regular file there is reported and left alone.
TEST_F(IniFileOnDiskTest, EarlierFilesThatCannotBeEditedAreReplaced) {
  const std::string huge = root_ + "/huge.log";
  {
    std::ofstream out(huge, std::ios::binary);
    out << "[log]\r\nkept=no\r\n";
  }
  // resize_file pads the file to one byte over the limit, so its size alone rules out editing, and
  // kept=no goes with the old text.
  fs::resize_file(huge, kMaxEditedProfileSize + 1);
  std::string notice;
  WriteProfileStrings(huge, "log", {{"failed", "0"}}, &notice);
  EXPECT_EQ(Contents(huge), "[log]\r\nfailed=0\r\n");
  EXPECT_EQ(notice, huge +
                        " is larger than 1 MB, more than a profile file holds; a new one "
                        "replaces it");

  // Something other than a regular file is not replaced: the write throws, the notice names the
  // kind, and the FIFO stays.
  ASSERT_EQ(mkfifo((root_ + "/pipe.log").c_str(), 0600), 0);
  notice.clear();
  EXPECT_THROW(WriteProfileStrings(root_ + "/pipe.log", "log", {{"failed", "0"}}, &notice), Error);
  EXPECT_EQ(notice, root_ + "/pipe.log is a FIFO, not a regular file");
  EXPECT_TRUE(fs::is_fifo(root_ + "/pipe.log"));

  const std::string secret = root_ + "/secret.log";
  std::ofstream(secret) << "[log]\r\nkept=no\r\n";
  // The folder is writable by all, so the child without privileges can create the replacement next
  // to the unreadable file. The parent checks the new contents after the child exits.
  fs::permissions(root_, fs::perms(0777));
  fs::permissions(secret, fs::perms::none);
  EXPECT_EXIT(
      {
        if (!testing::DropPrivileges()) std::_Exit(2);
        std::string said;
        WriteProfileStrings(secret, "log", {{"failed", "1"}}, &said);
        std::cerr << said;
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0),
      "secret.log cannot be read \\(Permission denied\\); a new one replaces it");
  EXPECT_EQ(Contents(secret), "[log]\r\nfailed=1\r\n");
}

}  // namespace
}  // namespace platform
