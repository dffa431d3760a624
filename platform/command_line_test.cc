/*
 * Tests the option parser, the one-operand wrapper and the help formatter. Parse puts a program
 * name in front of a word list, turns it into a null-ended argv and runs it against a five-option
 * table whose handlers fill a Parsed record. The tests then check the options, operands and error
 * texts.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Parsed {
  std::string output;
  std::vector<std::string> sets;
  bool quiet = false;
  bool force = false;
  std::vector<std::string> operands;
  std::string error;  // empty when the line parses
};

Parsed Parse(std::vector<std::string> words) {
  Parsed parsed;
  // Two long names start with "o", so "--o" is ambiguous while "--out" picks output.
  const OptionRow table[] = {
      {"output", 'o', "FILE", "", StoreText(&parsed.output)},
      {"set", 's', "KEY=VALUE", "",
       [&parsed](std::string_view argument) {
         parsed.sets.emplace_back(argument);
         return std::string();
       }},
      {"quiet", 'q', "", "", SetFlag(&parsed.quiet)},
      {"force", 'f', "", "", SetFlag(&parsed.force)},
      {"opcodes", 0, "FILE", "",
       [](std::string_view value) { return value == "bad" ? "no good: bad" : ""; }},
  };
  words.insert(words.begin(), "tool");
  std::vector<char*> argv;
  // The pointers reach into |words|, which outlives the parse; argc leaves out the trailing null.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  parsed.error =
      ParseCommandLine(static_cast<int>(words.size()), argv.data(), table, &parsed.operands)
          .value_or("");
  return parsed;
}

TEST(ParseCommandLineTest, OptionsAndOperandsInAnyOrder) {
  // -qo a sets quiet and takes a as output; --set=x=1 splits at the first '=' only.
  const Parsed parsed =
      Parse({"in.scm", "-qo", "a", "--set=x=1", "-s", "y=2", "--out", "b", "--", "-f", "--x"});
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.output, "b");  // the last one given, by a unique prefix of its name
  EXPECT_EQ(parsed.sets, (std::vector<std::string>{"x=1", "y=2"}));
  EXPECT_TRUE(parsed.quiet);
  EXPECT_FALSE(parsed.force);  // after "--" everything is an operand
  EXPECT_EQ(parsed.operands, (std::vector<std::string>{"in.scm", "-f", "--x"}));
  // A lone "-" is an operand, and the o in "-oq" takes the rest of the group, q, as its argument.
  EXPECT_EQ(Parse({"-", "-oq"}).output, "q");
  EXPECT_EQ(Parse({"-", "-oq"}).operands, std::vector<std::string>{"-"});
}

// Each message quotes the word as given: --bogus=1 keeps its value, and -qx names only x once q is
// taken.
TEST(ParseCommandLineTest, UsageErrors) {
  struct Case {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
      {{"-qx"}, "invalid option -- 'x'"},
      {{"a", "-o"}, "option requires an argument -- 'o'"},
      {{"--output"}, "option '--output' requires an argument"},
      {{"--quiet=1"}, "option '--quiet' doesn't allow an argument"},
      {{"--o", "x"}, "option '--o' is ambiguous"},
      {{"--opcodes", "bad", "--bogus"}, "no good: bad"},  // the first error counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(Parse(c.words).error, c.error);
  }
}

// The "kept" value shows an untouched field: any usage error, even one after a first operand,
// leaves it as it was.
TEST(ParseToolCommandLineTest, TakesAtMostOneOperand) {
  struct Case {
    std::vector<std::string> words;
    bool takes_operand;
    const char* operand;  // what the field holds after the parse, "kept" at first
    const char* error;
  } cases[] = {
      {{"-q"}, true, "kept", ""},
      {{"in.scm", "-q"}, true, "in.scm", ""},
      {{"a", "-q", "b"}, true, "kept", "extra operand 'b'"},
      {{"-q"}, false, "kept", ""},
      {{"a"}, false, "kept", "extra operand 'a'"},
      {{"a", "--bogus"}, true, "kept", "unrecognized option '--bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    bool quiet = false;
    // Inside the loop, so each case starts with a fresh flag.
    const OptionRow table[] = {{"quiet", 'q', "", "", SetFlag(&quiet)}};
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "tool");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string operand = "kept";
    const std::optional<std::string> error = ParseToolCommandLine(
        static_cast<int>(words.size()), argv.data(), table, c.takes_operand ? &operand : nullptr);
    EXPECT_EQ(error.value_or(""), c.error);
    EXPECT_EQ(operand, c.operand);
  }
}

TEST(FormatOptionHelpTest, AlignsTheHelpTexts) {
  const OptionRow table[] = {
      {"output", 'o', "FILE", "where it goes", nullptr},
      {"line-ends", 0, "lf|crlf", "two lines\nof help", nullptr},
  };
  // The widest left part, "      --line-ends lf|crlf", has 25 characters; two spaces after it make
  // every help text start after 27 characters, including the line after "\n".
  EXPECT_EQ(FormatOptionHelp(table),
            "  -o, --output FILE        where it goes\n"
            "      --line-ends lf|crlf  two lines\n"
            "                           of help\n");
}

}  // namespace
}  // namespace platform
