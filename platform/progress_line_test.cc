/*
 * Drives ProgressLine into in-memory streams and compares the exact bytes written, carriage
 * returns and blank padding included; the two-argument constructor fixes the form, whatever the
 * tests run on.
 */
#include "platform/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

// Collects what a ProgressLine writes.
class CapturedOutput {
 public:
  // buffer_ and size_ are declared before file_, so they are already null and zero when
  // open_memstream takes their addresses.
  CapturedOutput() : file_(open_memstream(&buffer_, &size_)) {}
  ~CapturedOutput() {
    // The stream owns the buffer until it is closed; only then may the buffer be freed.
    std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE* file() { return file_; }
  std::string Text() {
    // The flush updates buffer_ and size_; Text returns everything written since the stream
    // opened, not only the latest part.
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

TEST(ProgressLineTest, OffATerminalOnlyStatusTextsAreWritten) {
  CapturedOutput out;
  ProgressLine progress(out.file(), false);
  progress.SetValue(0);
  progress.SetStatus("Initializing...");
  progress.SetStatus("Loading settings...");
  progress.SetMaximum(0);
  progress.SetMaximum(5000);
  progress.SetValue(2500);
  progress.SetStatus("Disassembling...");
  progress.Close();
  EXPECT_EQ(out.Text(), "Initializing...\nLoading settings...\nDisassembling...\n");
}

TEST(ProgressLineTest, AMessageGetsALineOfItsOwn) {
  CapturedOutput plain;
  ProgressLine off_terminal(plain.file(), false);
  off_terminal.SetStatus("Disassembling...");
  off_terminal.Message("mavren: warning: w");
  EXPECT_EQ(plain.Text(), "Disassembling...\nmavren: warning: w\n");

  // On a terminal the drawn line is cleared, the message written, and the line drawn below it.
  CapturedOutput out;
  ProgressLine progress(out.file(), true);
  progress.Message("first");
  progress.SetStatus("Go");
  const std::string line = "[------------------------------]   0%  Go";
  progress.Message("second");
  EXPECT_EQ(out.Text(),
            "first\n\r" + line + "\r" + std::string(line.size(), ' ') + "\rsecond\n\r" + line);

  ProgressLine quiet(nullptr);
  quiet.Message("nothing");
}

TEST(ProgressLineTest, OnATerminalTheLineIsRedrawnInPlace) {
  CapturedOutput out;
  ProgressLine progress(out.file(), true);
  progress.Close();
  EXPECT_EQ(out.Text(), "");  // nothing drawn, nothing to end

  progress.SetStatus("Loading INI...");
  std::string empty_bar = "[------------------------------]   0%  ";
  EXPECT_EQ(out.Text(), "\r" + empty_bar + "Loading INI...");

  progress.SetStatus("Go");
  // The shorter status clears what is left of the longer one.
  std::string expected =
      "\r" + empty_bar + "Loading INI...\r" + empty_bar + "Go" + std::string(12, ' ');
  EXPECT_EQ(out.Text(), expected);

  // A maximum of 0 gives 0%, as does a value of 0 out of 3, so each new line equals the one shown
  // and is skipped.
  progress.SetMaximum(0);  // nothing visible changes
  progress.SetMaximum(3);
  progress.SetValue(0);
  EXPECT_EQ(out.Text(), expected);

  progress.SetValue(1);
  // 1 of 3 is 33%, and 33 * 30 / 100 fills 9 of the 30 cells.
  expected += "\r[#########---------------------]  33%  Go";
  progress.SetValue(3);
  expected += "\r[##############################] 100%  Go";
  // 7 of 3 shows 100% again, the same line as before, so nothing is written before Close ends the
  // line.
  progress.SetValue(7);  // beyond the maximum shows as full
  progress.Close();
  expected += "\n";
  EXPECT_EQ(out.Text(), expected);
}

TEST(ProgressLineTest, LargeValuesDoNotOverflow) {
  CapturedOutput out;
  ProgressLine progress(out.file(), true);
  // The first SetMaximum already draws, at 0% since the value is 0; half of INT64_MAX then gives
  // 50% and 15 filled cells.
  progress.SetMaximum(INT64_MAX);
  progress.SetValue(INT64_MAX / 2);
  EXPECT_EQ(out.Text(),
            "\r[------------------------------]   0%  \r[###############---------------]  50%  ");
}

}  // namespace
}  // namespace platform
