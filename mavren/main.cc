// mavren [OPTIONS] [INPUT.scm]: takes a compiled script apart into one source file per script
// part. Exit status 0 after a complete run, 1 after a stop, whose reason goes to standard error,
// 2 after a usage error, and 128 + the signal's number after SIGINT, SIGTERM or SIGHUP.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "mavren/options.h"
#include "mavren/startup.h"
#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/interrupt.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
  mavren::Options options;
  if (std::optional<std::string> error = mavren::ParseOptions(argc, argv, &options)) {
    platform::PrintUsageError(stderr, "mavren", *error);
    return platform::kUsageErrorStatus;
  }
  mavren::RunContext context;
  context.program_folder = platform::ProgramFolder();
  switch (options.action) {
    case mavren::Options::Action::kHelp:
      mavren::PrintHelp(stdout, context.program_folder, context.environment);
      return 0;
    case mavren::Options::Action::kVersion:
      std::puts("mavren 1.0");
      return 0;
    case mavren::Options::Action::kDisassemble:
      break;
  }
  platform::StopOnInterrupts();
  try {
    mavren::RunMavren(options, context);
    return 0;
  } catch (const platform::Interrupted& interrupted) {
    return interrupted.exit_status();
  } catch (const std::bad_alloc&) {
    std::fputs("mavren: error: out of memory\n", stderr);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "mavren: error: %s\n", failure.what());
  } catch (...) {
    std::fputs("mavren: error: an unexpected failure\n", stderr);
  }
  return 1;
}
