// vornak [OPTIONS] PROJECT.ini | MAIN.gsr: assembles the mission sources of a project into one
// compiled script file. vornak --help and vornak --version answer without building.
#include <cstdio>
#include <exception>
#include <new>

#include "platform/command_line.h"
#include "platform/interrupt.h"
#include "platform/paths.h"
#include "vornak/driver.h"
#include "vornak/options.h"

int main(int argc, char** argv) {
  platform::StopOnInterrupts();
  // The driver catches every failure of a build; this is the last line for anything else.
  try {
    vornak::Options options;
    if (std::optional<std::string> error = vornak::ParseOptions(argc, argv, &options)) {
      platform::PrintUsageError(stderr, "vornak", *error);
      return platform::kUsageErrorStatus;
    }
    vornak::RunContext context;
    context.program_path = platform::ProgramPath();
    switch (options.action) {
      case vornak::Options::Action::kHelp:
        vornak::PrintHelp(stdout, context.program_path, context.environment);
        return 0;
      case vornak::Options::Action::kVersion:
        std::puts("vornak 0.2.1");
        return 0;
      case vornak::Options::Action::kBuild:
        break;
    }
    return vornak::RunAssembler(options, context);
  } catch (const platform::Interrupted& interrupt) {
    return interrupt.exit_status();
  } catch (const std::bad_alloc&) {
    std::fputs("vornak: error: out of memory\n", stderr);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "vornak: error: %s\n", failure.what());
  } catch (...) {
    std::fputs("vornak: error: an unexpected failure\n", stderr);
  }
  return 1;
}
