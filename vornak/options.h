// vornak's command line. Every option is declared once, in the table of options.cc, with its help
// text and the field of Options it sets; the driver is handed the finished struct.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/config_search.h"
#include "vornak/diagnostic_format.h"
#include "vornak/diagnostics.h"

namespace vornak {

// The form of the map file.
enum class MapFormat { kText, kJson };

struct Options {
  enum class Action { kBuild, kHelp, kVersion };
  Action action = Action::kBuild;
  // PROJECT.ini, or MAIN.gsr: a main source file built without a project file. Empty when the
  // command line names none.
  std::string operand;
  std::string output;       // the compiled file, in place of the project's "output"
  std::string mission_dir;  // the mission files' folder, in place of the project's "mission_dir"
  std::string opcodes;      // the opcode definition file, in place of the configuration's "op"
  std::string ide;          // the object definition file, in place of the configuration's "ide"
  std::string config;       // the tool configuration, in place of the search
  std::string log;          // the result file, in place of its usual place
  bool no_log = false;      // no result file at all
  std::string directory;    // the folder to change to before anything else
  bool quiet = false;       // nothing on standard output
  bool check = false;       // report only: no compiled file and no result file
  std::string map;          // the map file to write, if any
  MapFormat map_format = MapFormat::kText;
  bool map_format_given = false;  // --map-format was given (it needs --map)
  std::string listing;            // the listing file to write, if any
  // --find: build as --check does, write nothing, and tell what lies at this offset of the
  // compiled file.
  std::optional<int64_t> find;
  DiagnosticOptions diagnostics;       // -W, -Werror, --max-errors
  ColorMode color = ColorMode::kAuto;  // of the diagnostics on standard error
};

// Reads the arguments after the program name into |options|. Returns the message of a usage
// error, or none.
std::optional<std::string> ParseOptions(int argc, char** argv, Options* options);

// The --help text. It shows where the configuration is looked for by a program at
// |program_path| in the environment |env|.
void PrintHelp(std::FILE* out, const std::string& program_path, const platform::Environment& env);

}  // namespace vornak
