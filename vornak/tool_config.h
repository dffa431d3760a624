// Where vornak's tool configuration and its result file lie. The configuration is the file named
// by --config, or else the first that exists of: the program path with ".ini" (a tool folder that
// carries its own configuration), vornak/vornak.ini in the user's configuration folder, and in
// each of the system's. The result file "Vornak.log" lies beside the program when the
// configuration came from there, and otherwise in the user's state folder. Any program that
// builds as vornak does (the language server) finds the configuration with these functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config_search.h"

namespace vornak {

struct ToolConfigSource {
  // The configuration to read. When none was found: the one beside the program, which the
  // failure message names.
  std::string path;
  bool found = false;
  bool beside_program = false;
  std::vector<std::string> searched;  // every place looked at, in order; empty for --config
};

// The configuration for the vornak executable at |program_path|; |explicit_path| is --config
// (empty to search). Another program passes the path vornak has beside it (its own folder and
// "vornak"), so that a tool folder's vornak.ini serves it too.
ToolConfigSource FindToolConfig(std::string_view explicit_path, const std::string& program_path,
                                const platform::Environment& env);

// Where the result file of a run with |config| goes, unless an option says otherwise; none when
// the state folder cannot be named (neither XDG_STATE_HOME nor HOME is set).
std::optional<std::string> DefaultResultFile(const ToolConfigSource& config,
                                             const std::string& program_path,
                                             const platform::Environment& env);

}  // namespace vornak
