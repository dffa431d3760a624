/*
 * Checks the interrupt handling set up by StopOnInterrupts, with each signal-raising case run in
 * an EXPECT_EXIT child. A first SIGINT, SIGTERM or SIGHUP is only noted, and is thrown as
 * Interrupted at the next line read. A second signal ends the process, and Interrupted carries 128
 * plus the signal as its exit status.
 */
#include "platform/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string_view>

#include "platform/line_reader.h"

namespace platform {
namespace {

// Each case runs in a child process, whose handlers and noted signal end with it.

TEST(InterruptTest, ASignalStopsTheNextLineRead) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    EXPECT_EXIT(
        {
          StopOnInterrupts();
          LineReader lines = LineReader::FromMemory("one\ntwo\n");
          std::string_view line;
          if (!lines.Next(&line)) std::_Exit(1);
          CheckInterrupt();  // nothing has come yet
          std::raise(signal_number);
          try {
            // Next checks for an interrupt before it reads, so it throws here even though the line
            // "two" is still unread.
            lines.Next(&line);
          } catch (const Interrupted& interrupted) {
            std::_Exit(interrupted.exit_status() - 128);
          }
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(signal_number), "");
  }
}

TEST(InterruptTest, ASecondSignalEndsTheProcess) {
  EXPECT_EXIT(
      {
        StopOnInterrupts();
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

TEST(InterruptTest, ExitStatusIs128PlusTheSignal) {
  EXPECT_EQ(Interrupted(SIGINT).exit_status(), 130);
  EXPECT_EQ(Interrupted(SIGHUP).exit_status(), 129);
  EXPECT_STREQ(Interrupted(SIGTERM).what(), "Interrupted");
}

}  // namespace
}  // namespace platform
