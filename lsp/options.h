// vornak-lsp's command line: the server speaks on standard input and output and takes its
// settings from the client; the options only ask for help or the version. "--stdio", which some
// clients pass to name the transport, is accepted and changes nothing.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/config_search.h"

namespace lsp {

struct Options {
  enum class Action { kServe, kHelp, kVersion };
  Action action = Action::kServe;
  bool stdio = false;
};

// Reads the arguments after the program name; returns the message of a usage error, or none.
std::optional<std::string> ParseOptions(int argc, char** argv, Options* options);

// The --help text; it shows where vornak.ini is looked for by a server at |program_path|.
void PrintHelp(std::FILE* out, const std::string& program_path, const platform::Environment& env);

}  // namespace lsp
