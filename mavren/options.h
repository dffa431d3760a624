// mavren's command line. Every option is declared once, in the table of options.cc, with its help
// text and the field of Options it sets; the run is handed the finished struct.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "mavren/settings.h"
#include "platform/config_search.h"

namespace mavren {

struct Options {
  enum class Action { kDisassemble, kHelp, kVersion };
  Action action = Action::kDisassemble;
  std::string input;                       // the compiled file, in place of "inputfile"
  std::string output_dir;                  // the part files' folder, in place of "outputdir"
  std::string opcodes;                     // the opcode file, in place of the search
  std::string config;                      // the settings file, in place of the search
  std::vector<SettingOverride> overrides;  // settings given on the command line, in order
  bool force = false;                      // replace part files that exist
  bool verbose = false;                    // list every file written on standard output
  bool quiet = false;                      // no progress display
};

// Reads the arguments after the program name into |options|. Returns the message of a usage
// error, or none.
std::optional<std::string> ParseOptions(int argc, char** argv, Options* options);

// The --help text. It shows where the configuration is looked for by a program in
// |program_folder| in the environment |env|.
void PrintHelp(std::FILE* out, const std::string& program_folder, const platform::Environment& env);

}  // namespace mavren
