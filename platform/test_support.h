// Helpers for tests of permissions. Root passes every permission check, so a test that needs a
// file the system refuses runs its check in a child process as an unprivileged user.
#pragma once

#include <grp.h>
#include <unistd.h>

namespace platform::testing {

inline constexpr uid_t kUnprivilegedId = 65534;

// In a child process: becomes the unprivileged user when running as root; otherwise the user
// already lacks root's powers. Returns false when that fails.
inline bool DropPrivileges() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 &&
         setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
         setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0;
}

}  // namespace platform::testing
