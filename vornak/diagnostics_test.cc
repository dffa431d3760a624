/*
 * Tests of Diagnostics: each warning's name maps back to it and only unused-label starts off,
 * -Werror turns a warning into a counted error, errors past the cap are counted but dropped, and a
 * repeated diagnostic is kept once. Notes follow whatever happened to the diagnostic before them.
 */
#include "vornak/diagnostics.h"

#include <gtest/gtest.h>

namespace vornak {
namespace {

// Column 1 and length 1, so two calls with one line give the same location.
SourceLocation At(int64_t line) { return {"main.gsr", line, 1, 1}; }

TEST(DiagnosticsTest, WarningsHaveNamesAndDefaults) {
  for (size_t i = 0; i < kWarningCount; ++i) {
    const auto warning = static_cast<Warning>(i);
    SCOPED_TRACE(std::string(WarningName(warning)));
    EXPECT_EQ(WarningNamed(WarningName(warning)), warning);
    EXPECT_EQ(WarningOnByDefault(warning), warning != Warning::kUnusedLabel);
  }
  EXPECT_FALSE(WarningNamed("no-such-warning"));

  DiagnosticOptions options;
  EXPECT_TRUE(options.SetWarning("unused-label", true));
  EXPECT_TRUE(options.SetWarning("decimal-range", false));
  // A prefix of a warning's name is no name, so SetWarning returns false.
  EXPECT_FALSE(options.SetWarning("decimal", false));
  Diagnostics diagnostics(options);
  EXPECT_TRUE(diagnostics.enabled(Warning::kUnusedLabel));
  EXPECT_FALSE(diagnostics.enabled(Warning::kDecimalRange));
  EXPECT_FALSE(diagnostics.Warn(Warning::kDecimalRange, At(1), "off"));
  // Dropped because the warning before it was off and not recorded.
  diagnostics.Note(At(1), "a note on a warning that is off");
  EXPECT_TRUE(diagnostics.list().empty());
}

TEST(DiagnosticsTest, WarningsAreErrorsUnderWerror) {
  DiagnosticOptions options;
  options.warnings_are_errors = true;
  Diagnostics diagnostics(options);
  EXPECT_TRUE(diagnostics.Warn(Warning::kLoneCr, At(3), "dropped"));
  ASSERT_EQ(diagnostics.list().size(), 1u);
  EXPECT_EQ(diagnostics.list()[0].severity, Severity::kError);
  EXPECT_EQ(diagnostics.list()[0].warning, Warning::kLoneCr);
  EXPECT_EQ(diagnostics.error_count(), 1u);
  // Under -Werror the warning is counted only as an error.
  EXPECT_EQ(diagnostics.warning_count(), 0u);
}

TEST(DiagnosticsTest, KeepsErrorsUpToTheCapAndCountsTheRest) {
  DiagnosticOptions options;
  options.max_errors = 2;
  Diagnostics diagnostics(options);
  for (int64_t line = 1; line <= 5; ++line) {
    diagnostics.Error(At(line), "bad");
    diagnostics.Note(At(line), "because");
    diagnostics.Warn(Warning::kDecimalRange, At(line), "wraps");
  }
  EXPECT_EQ(diagnostics.error_count(), 5u);
  EXPECT_EQ(diagnostics.errors_not_kept(), 3u);
  EXPECT_EQ(diagnostics.warning_count(), 5u);
  std::vector<Severity> kept;
  for (const Diagnostic& diagnostic : diagnostics.list()) kept.push_back(diagnostic.severity);
  // Warnings are not capped; a note goes with its error.
  EXPECT_EQ(kept,
            (std::vector<Severity>{Severity::kError, Severity::kNote, Severity::kWarning,
                                   Severity::kError, Severity::kNote, Severity::kWarning,
                                   Severity::kWarning, Severity::kWarning, Severity::kWarning}));
}

TEST(DiagnosticsTest, ReportsADiagnosticOnceWhenAFileIsReadTwice) {
  Diagnostics diagnostics;
  diagnostics.Error(At(2), "bad");
  diagnostics.Error(At(2), "bad");
  // Column 5 makes this a different diagnostic from the repeat above, so it is kept and counted.
  diagnostics.Error({"main.gsr", 2, 5, 1}, "bad");
  diagnostics.Warn(Warning::kDuplicateLabel, At(4), "again");
  diagnostics.Warn(Warning::kDuplicateLabel, At(4), "again");
  diagnostics.Note(At(1), "not kept: its warning was a repeat");
  EXPECT_EQ(diagnostics.list().size(), 3u);
  // The repeated error is neither kept nor counted, so 2 errors remain.
  EXPECT_EQ(diagnostics.error_count(), 2u);
}

}  // namespace
}  // namespace vornak
