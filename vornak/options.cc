/*
 * Declares each vornak option once, in OptionTable, as a row with its long name, short letter,
 * argument name, help text and a handler that writes one field of Options. ParseOptions hands that
 * table to the platform's command-line parser and then rejects combinations of options that
 * contradict each other. PrintHelp builds the same table against a throwaway Options only to
 * format it. It adds the places searched for the configuration, the default result file and the
 * list of warnings. Every handler returns an empty string on success and the usage message on
 * failure.
 */
#include "vornak/options.h"

#include <cstdint>
#include <vector>

#include "platform/command_line.h"
#include "vornak/tool_config.h"

namespace vornak {
namespace {

using platform::OptionRow;

// -Wname turns a warning on, -Wno-name off; -Wall turns every one on, -Werror makes them errors.
platform::OptionHandler TakeWarning(DiagnosticOptions* diagnostics) {
  // The lambda keeps the pointer, so the DiagnosticOptions must outlive the parse.
  return [diagnostics](std::string_view argument) -> std::string {
    // "error" and "no-error" are tested before the "no-" prefix, so -Wno-error clears
    // warnings_are_errors instead of looking up a warning named "error".
    if (argument == "error" || argument == "no-error") {
      diagnostics->warnings_are_errors = argument == "error";
    } else if (argument == "all") {
      // Turns on every warning, including those that are off by default.
      diagnostics->warnings.fill(true);
    } else {
      // substr clamps on short arguments, so "no" or "" simply count as not off.
      const bool off = argument.substr(0, 3) == "no-";
      // SetWarning returns false for a name it does not know. The message quotes the whole
      // argument, "no-" included.
      if (!diagnostics->SetWarning(off ? argument.substr(3) : argument, !off)) {
        return "unknown warning '" + std::string(argument) + "'";
      }
    }
    return std::string();
  };
}

platform::OptionHandler TakeMaxErrors(size_t* max_errors) {
  return [max_errors](std::string_view argument) -> std::string {
    // Digits accumulate left to right; leading zeros keep the value at 0.
    size_t value = 0;
    for (const char c : argument) {
      // The limit is tested before each multiplication. A value of at most 99999999 can still take
      // one more digit, so the largest accepted number is 999999999. For "1000000000", the tenth
      // digit meets 100000000 and is refused.
      if (c < '0' || c > '9' || value > 99999999) {
        return "--max-errors takes a number from 0 up, not '" + std::string(argument) + "'";
      }
      value = value * 10 + static_cast<size_t>(c - '0');
    }
    // Tested after the loop, because an empty argument never enters it. 0 is accepted and, per the
    // help text, means report all errors.
    if (argument.empty()) return "--max-errors takes a number from 0 up";
    *max_errors = value;
    return std::string();
  };
}

platform::OptionHandler TakeColor(ColorMode* mode) {
  return [mode](std::string_view argument) -> std::string {
    if (argument == "auto") {
      *mode = ColorMode::kAuto;
    } else if (argument == "always") {
      *mode = ColorMode::kAlways;
    } else if (argument == "never") {
      *mode = ColorMode::kNever;
    } else {
      return "--color takes auto, always or never, not '" + std::string(argument) + "'";
    }
    return std::string();
  };
}

platform::OptionHandler TakeMapFormat(Options* o) {
  return [o](std::string_view argument) -> std::string {
    if (argument == "text") {
      o->map_format = MapFormat::kText;
    } else if (argument == "json") {
      o->map_format = MapFormat::kJson;
    } else {
      return "--map-format takes text or json, not '" + std::string(argument) + "'";
    }
    // Set only after a valid form, so ParseOptions can refuse a --map-format that has no --map.
    o->map_format_given = true;
    return std::string();
  };
}

// An offset in decimal, or in hexadecimal after "0x": at most 0xFFFFFFFF, as far as a 32-bit
// offset of the game's messages goes.
platform::OptionHandler TakeOffset(std::optional<int64_t>* offset) {
  return [offset](std::string_view argument) -> std::string {
    std::string_view digits = argument;
    int base = 10;
    // The length must exceed 2, so a bare "0x" stays decimal and fails on the 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
      digits.remove_prefix(2);
      base = 16;
    }
    int64_t value = 0;
    for (const char c : digits) {
      // -1 marks any character that is no digit of the base; letters count only after "0x".
      const int digit = c >= '0' && c <= '9'                 ? c - '0'
                        : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                             : -1;
      // The value is updated before the test on the next line. A -1 digit is refused at once, and
      // a value no greater than UINT32_MAX times 16 plus 15 fits in int64_t. "0x100000000" is
      // refused when its ninth hex digit lifts it past 0xFFFFFFFF.
      value = value * base + digit;
      if (digit < 0 || value > UINT32_MAX) {
        return "--find takes an offset from 0 to 0xFFFFFFFF, in decimal or with 0x in "
               "hexadecimal, not '" +
               std::string(argument) + "'";
      }
    }
    // Only an empty argument gets here with no digits, since "0x" alone never loses its prefix.
    if (digits.empty()) return "--find takes an offset, in decimal or with 0x in hexadecimal";
    *offset = value;
    return std::string();
  };
}

// Every option of vornak, in the order the help lists them.
std::vector<OptionRow> OptionTable(Options* o) {
  // Each row holds the long name, a short letter or 0 for none, the argument's name (empty for a
  // flag), the help text with "\n" before each continuation line, and the handler bound to a field
  // of |o|.
  return {
      {"output", 'o', "FILE", "the compiled file, in place of the project's output",
       platform::StoreText(&o->output)},
      {"mission-dir", 0, "DIR", "the mission files' folder, in place of mission_dir",
       platform::StoreText(&o->mission_dir)},
      {"opcodes", 0, "FILE", "the opcode definition file, in place of op",
       platform::StoreText(&o->opcodes)},
      {"ide", 0, "FILE", "the object definition file, in place of ide",
       platform::StoreText(&o->ide)},
      {"config", 0, "FILE", "the tool configuration, in place of the search below",
       platform::StoreText(&o->config)},
      {"log", 0, "FILE", "write the result file there", platform::StoreText(&o->log)},
      {"no-log", 0, "", "write no result file", platform::SetFlag(&o->no_log)},
      {"directory", 'C', "DIR", "change to DIR before anything else",
       platform::StoreText(&o->directory)},
      {"quiet", 'q', "",
       "nothing on standard output; failures and warnings still go\nto standard error",
       platform::SetFlag(&o->quiet)},
      {"check", 0, "",
       "read, lay out and encode everything and report, but write\n"
       "no compiled file and no result file",
       platform::SetFlag(&o->check)},
      {"map", 0, "FILE",
       "write a map of the compiled file: its header, parts,\n"
       "labels, global variables, objects and models",
       platform::StoreText(&o->map)},
      {"map-format", 0, "FORM", "the map's form: text (the default) or json", TakeMapFormat(o)},
      {"listing", 0, "FILE",
       "write a listing: every source line with its offset and\nencoded bytes",
       platform::StoreText(&o->listing)},
      {"find", 0, "OFFSET",
       "build as --check does and tell what lies at OFFSET of the\n"
       "compiled file (decimal, or hexadecimal after 0x)",
       TakeOffset(&o->find)},
      {"warning", 'W', "NAME",
       "turn warning NAME on (-Wno-NAME: off; -Wall: all;\n"
       "-Werror: warnings are errors)",
       TakeWarning(&o->diagnostics)},
      {"max-errors", 0, "N", "report at most N errors (default 20; 0: all)",
       TakeMaxErrors(&o->diagnostics.max_errors)},
      {"color", 0, "WHEN",
       "colour the diagnostics: auto (on a terminal, unless\n"
       "NO_COLOR is set), always or never",
       TakeColor(&o->color)},
      {"help", 'h', "", "show this help and exit",
       platform::StoreValue(&o->action, Options::Action::kHelp)},
      {"version", 0, "", "show the version and exit",
       platform::StoreValue(&o->action, Options::Action::kVersion)},
  };
}

}  // namespace

std::optional<std::string> ParseOptions(int argc, char** argv, Options* options) {
  if (std::optional<std::string> error =
          platform::ParseToolCommandLine(argc, argv, OptionTable(options), &options->operand)) {
    return error;
  }
  if (options->map_format_given && options->map.empty()) return "--map-format needs --map FILE";
  // --find only reports, so it refuses the two options that write a file.
  if (options->find && (!options->map.empty() || !options->listing.empty())) {
    return "--find writes nothing, so it does not go with --map or --listing";
  }
  return std::nullopt;
}

void PrintHelp(std::FILE* out, const std::string& program_path, const platform::Environment& env) {
  // The table needs fields to bind its handlers to; no handler runs here.
  Options unused;
  const std::string options = platform::FormatOptionHelp(OptionTable(&unused));
  // An empty explicit path gives the plain search, whose searched list fills the second %s.
  const ToolConfigSource search = FindToolConfig("", program_path, env);
  std::string places;
  for (const std::string& place : search.searched) places += "  " + place + "\n";
  // A default-constructed ToolConfigSource stands for a configuration found elsewhere, which gives
  // the "else" place of the help text. "(none)" is shown when DefaultResultFile gives nothing.
  ToolConfigSource elsewhere;
  const std::string log = DefaultResultFile(elsewhere, program_path, env).value_or("(none)");
  std::string warnings;
  // Walks every Warning by casting each index below kWarningCount.
  for (size_t i = 0; i < kWarningCount; ++i) {
    const auto warning = static_cast<Warning>(i);
    warnings += "  -W" + std::string(WarningName(warning));
    warnings += WarningOnByDefault(warning) ? "\n" : "  (off unless asked for)\n";
  }
  // The four %s take, in order, the options, the searched places, the result file and the
  // warnings.
  std::fprintf(
      out,
      "Usage: vornak [OPTIONS] PROJECT.ini\n"
      "       vornak [OPTIONS] MAIN.gsr\n"
      "\n"
      "Assembles the mission sources of a project into one compiled script file.\n"
      "\n"
      "PROJECT.ini, section [script]: main_thread (the main source file), output (the\n"
      "compiled file to write) and mission_dir (the folder of the mission files that\n"
      "#mission lines name). Relative paths are taken from the current directory.\n"
      "MAIN.gsr: the main source file itself, without a project file; its mission files\n"
      "lie beside it and the compiled file is MAIN.scm.\n"
      "\n"
      "Options:\n"
      "%s"
      "\n"
      "Configuration, section [paths]: op (the opcode definition file), ide (the object\n"
      "definition file); read from the first of\n"
      "%s"
      "Result file Vornak.log: beside the executable when the configuration lies there,\n"
      "else %s\n"
      "  section [log]: failed (0 or 1), err_message, and after a success compiletime,\n"
      "  num_missions, num_vars, num_objects, num_opcodes\n"
      "\n"
      "Failures and warnings go to standard error as FILE:LINE:COLUMN: error: MESSAGE.\n"
      "Warnings, each on unless marked, about what the format accepts but is likely a\n"
      "mistake:\n"
      "%s"
      "\n"
      "Exit status: 0 after a successful build, 1 after any failure, 2 after a usage error,\n"
      "128 + the signal's number after SIGINT, SIGTERM or SIGHUP.\n",
      options.c_str(), places.c_str(), log.c_str(), warnings.c_str());
}

}  // namespace vornak
