/*
 * Pins the exact text of FormatDiagnostic and FormatDiagnostics by comparing whole strings, so
 * spacing, tabs, colour codes and line ends are checked as well as content.
 */
#include "vornak/diagnostic_format.h"

#include <gtest/gtest.h>

namespace vornak {
namespace {

Diagnostic Make(Severity severity, SourceLocation where, std::string message,
                std::string source_line = {}, std::optional<Warning> warning = {}) {
  return {severity, std::move(where), std::move(message), warning, std::move(source_line)};
}

TEST(DiagnosticFormatTest, WritesTheFormOfCompilers) {
  struct Case {
    Diagnostic diagnostic;
    const char* text;
  };
  // Column 6 on the 3-byte "  @" pads with blanks past the line's end; length 9 from column 3 of
  // "X ab" stops at the line's end after one "~"; the 2-byte "é" counts as one caret column, so
  // column 8 sits after six blanks.
  const Case cases[] = {
      {Make(Severity::kError, {"missions/dock.gsr", 8, 18, 5},
            "Expected 2 parameters. But only found 1", "    DOCK_SHIP    $ship ; moor"),
       "missions/dock.gsr:8:18: error: Expected 2 parameters. But only found 1\n"
       "    DOCK_SHIP    $ship ; moor\n"
       "                 ^~~~~\n"},
      // Tabs before the caret are kept, so the caret lines up however tabs are drawn.
      {Make(Severity::kWarning, {"main.gsr", 3, 6, 6}, "5000.5 wraps", "\tSET\t5000.5",
            Warning::kDecimalRange),
       "main.gsr:3:6: warning: 5000.5 wraps [-Wdecimal-range]\n"
       "\tSET\t5000.5\n"
       "\t   \t^~~~~~\n"},
      {Make(Severity::kError, {"main.gsr", 3, 7, 6}, "5000.5 wraps", "", Warning::kDecimalRange),
       "main.gsr:3:7: error: 5000.5 wraps [-Werror=decimal-range]\n"},
      // A caret past the end of the line, and a length that runs past it.
      {Make(Severity::kError, {"a.gsr", 1, 6, 0}, "Label name expected", "  @"),
       "a.gsr:1:6: error: Label name expected\n  @\n     ^\n"},
      {Make(Severity::kError, {"a.gsr", 1, 3, 9}, "Unknown param type", "X ab"),
       "a.gsr:1:3: error: Unknown param type\nX ab\n  ^~\n"},
      // One column per character of a UTF-8 line; control characters shown as blanks.
      {Make(Severity::kError, {"a.gsr", 2, 8, 1}, "m", "T \xC3\xA9t\x1B X"),
       "a.gsr:2:8: error: m\nT \xC3\xA9t  X\n      ^\n"},
      {Make(Severity::kNote, {"ops.ini", 4, 0, 0}, "first defined here", "0001=1,WAIT"),
       "ops.ini:4: note: first defined here\n0001=1,WAIT\n"},
      {Make(Severity::kError, {"build/x.scm", 0, 0, 0}, "Cannot create file build/x.scm"),
       "vornak: error: Cannot create file build/x.scm\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatDiagnostic(c.diagnostic, {}), c.text);
  }
}

// A line longer than a message echoes is shown as a window around the column, cut with "...".
TEST(DiagnosticFormatTest, LongLinesAreShownAroundTheColumn) {
  // These expectations assume a 1000-byte window: from column 1 it starts at byte 0, so only a
  // trailing "..." appears, and the caret stops at the window's end as "^" and 999 "~".
  const std::string word(200000, 'q');
  EXPECT_EQ(FormatDiagnostic(Make(Severity::kError, {"m.gsr", 2, 1, 200000}, "bad", word), {}),
            "m.gsr:2:1: error: bad\n" + std::string(1000, 'q') + "...\n^" +
                std::string(999, '~') + "\n");
  // Column 5001 starts the window 100 bytes earlier, at byte 4900; the leading "..." shifts the
  // caret to window column 104, hence 103 blanks.
  const std::string line = std::string(5000, ' ') + "WAIT " + std::string(5000, ' ');
  EXPECT_EQ(FormatDiagnostic(Make(Severity::kError, {"m.gsr", 1, 5001, 4}, "bad", line), {}),
            "m.gsr:1:5001: error: bad\n..." + std::string(100, ' ') + "WAIT" +
                std::string(896, ' ') + "...\n" + std::string(103, ' ') + "^~~~\n");
}

TEST(DiagnosticFormatTest, ColoursOnlyWhenAsked) {
  const Diagnostic warning =
      Make(Severity::kWarning, {"m.gsr", 2, 1, 2}, "w", "ab", Warning::kLoneCr);
  // Each painted part is wrapped in its colour and a reset; the warning's flag takes the
  // severity's magenta.
  EXPECT_EQ(FormatDiagnostic(warning, {"vornak", true}),
            "\033[1mm.gsr:2:1:\033[0m \033[1;35mwarning:\033[0m w [\033[1;35m-Wlone-cr\033[0m]\n"
            "ab\n"
            "\033[1;32m^~\033[0m\n");
  // kAlways and kNever answer without looking at the stream or the environment.
  EXPECT_TRUE(UseColor(ColorMode::kAlways, stderr));
  EXPECT_FALSE(UseColor(ColorMode::kNever, stderr));
}

TEST(DiagnosticFormatTest, NotesTheErrorsNotShown) {
  // Three errors on distinct lines are not repeats; with max_errors 1 the first is kept and two
  // are counted, and the note has no line, so it begins with the program name.
  DiagnosticOptions options;
  options.max_errors = 1;
  Diagnostics diagnostics(options);
  for (int64_t line = 1; line <= 3; ++line) diagnostics.Error({"m.gsr", line, 1, 1}, "bad");
  EXPECT_EQ(FormatDiagnostics(diagnostics, {}),
            "m.gsr:1:1: error: bad\n"
            "vornak: note: 2 more errors not shown (--max-errors 1; 0 shows all)\n");
}

}  // namespace
}  // namespace vornak
