// The assembler's run from start to end: the banner, the start-up and project phase, the compile
// phase, the summary, the result file "Vornak.log" and the exit status. It is the one place where
// failures are caught for good: every stage reports a failure by throwing platform::Error with a
// finished message, and the driver decides what reaches the console and the result file.
#pragma once

#include <cstdio>
#include <string>

#include "platform/config_search.h"
#include "vornak/core/build_state.h"
#include "vornak/options.h"

namespace vornak {

// What a run needs from the process around it.
struct RunContext {
  std::string program_path;  // the executable; a tool folder's configuration lies beside it
  platform::Environment environment = platform::ProcessEnvironment();
  std::FILE* out = stdout;  // the console
  std::FILE* err = stderr;  // the diagnostics
};

// Runs one build. Returns the exit status: 0 after a successful build, 1 after any failure
// (including a result file that cannot be written), 128 + the signal's number after a build that
// an interrupt stopped (see platform/interrupt.h), which the result file records as failed with
// err_message "Interrupted". Every failure and warning is reported on |err| when the run ends, at
// its place in the sources where it has one.
int RunAssembler(const Options& options, const RunContext& context);

// Releases everything a build created; the temporary output file is removed unless a
// successful build has renamed it onto the output path.
void ReleaseBuildState(BuildState* state);

}  // namespace vornak
