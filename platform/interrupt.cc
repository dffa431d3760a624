// The handlers run without SA_RESTART, so a system call that waits (a read from a slow device) is
// cut short by the signal; the code around it then meets a safe point soon.
#include "platform/interrupt.h"

#include <signal.h>

#include <initializer_list>

namespace platform {
namespace internal {

volatile std::sig_atomic_t pending_signal = 0;

void ThrowInterrupted() { throw Interrupted(pending_signal); }

}  // namespace internal
namespace {

void NoteSignal(int signal_number) { internal::pending_signal = signal_number; }

}  // namespace

void StopOnInterrupts() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // The first signal is noted; the handler then gives way to the default, which ends the process.
  action.sa_flags = SA_RESETHAND;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaction(signal_number, &action, nullptr);
}

}  // namespace platform
