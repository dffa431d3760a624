// Stopping a run on SIGINT, SIGTERM or SIGHUP. The handler only notes the signal; the work looks
// at the note at safe points (each line read, each instruction decoded or written) and throws
// Interrupted there, so an interrupted run unwinds like a failed one: its temporary and
// half-written files are removed and its outcome is recorded. A second signal of the same kind
// ends the process at once, the system's way.
#pragma once

#include <csignal>
#include <exception>

namespace platform {

// Installs the handlers for the rest of the process.
void StopOnInterrupts();

// Thrown at a safe point after a signal. Not an Error: nothing that adds context to a failure
// catches it, only the program's outermost level.
class Interrupted : public std::exception {
 public:
  explicit Interrupted(int signal_number) : signal_number_(signal_number) {}
  const char* what() const noexcept override { return "Interrupted"; }
  int signal_number() const { return signal_number_; }
  // The exit status that tells a caller the run was stopped by this signal: 128 + its number.
  int exit_status() const { return 128 + signal_number_; }

 private:
  int signal_number_;
};

namespace internal {
// The signal received, 0 while none has come.
extern volatile std::sig_atomic_t pending_signal;
[[noreturn, gnu::cold]] void ThrowInterrupted();
}  // namespace internal

// A safe point: throws Interrupted once a signal has come. Costs one load and a branch.
inline void CheckInterrupt() {
  if (internal::pending_signal != 0) [[unlikely]]
    internal::ThrowInterrupted();
}

}  // namespace platform
