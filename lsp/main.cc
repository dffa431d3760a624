// vornak-lsp: the language server of the mission script language, on standard input and output.
// Editors start it; vornak-lsp --help and --version answer without serving.
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "lsp/options.h"
#include "lsp/session.h"
#include "platform/command_line.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
  lsp::Options options;
  if (std::optional<std::string> error = lsp::ParseOptions(argc, argv, &options)) {
    platform::PrintUsageError(stderr, "vornak-lsp", *error);
    return platform::kUsageErrorStatus;
  }
  lsp::ServerContext context;
  context.program_path = platform::ProgramPath();
  switch (options.action) {
    case lsp::Options::Action::kHelp:
      lsp::PrintHelp(stdout, context.program_path, context.environment);
      return 0;
    case lsp::Options::Action::kVersion:
      std::puts("vornak-lsp 0.2.1");
      return 0;
    case lsp::Options::Action::kServe:
      break;
  }
  // A client that goes away makes writes fail, which ends the session; it must not kill the
  // process with a signal first.
  std::signal(SIGPIPE, SIG_IGN);
  lsp::MessageReader input(STDIN_FILENO);
  lsp::MessageWriter output(STDOUT_FILENO);
  return lsp::RunSession(
      input, [&output](std::string_view body) { return output.Write(body); }, context);
}
