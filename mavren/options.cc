/*
 * Turns mavren's command line into an Options struct and prints the help text, both from one table
 * of options. Each table row binds an option to a field of the Options it was built over, or to a
 * handler that appends a setting override. Overrides are appended in command-line order.
 * ParseOptions builds the table over the caller's struct, while PrintHelp builds it over a
 * throwaway one only for the help text.
 */
#include "mavren/options.h"

#include "platform/command_line.h"
#include "platform/text.h"

namespace mavren {
namespace {

using platform::OptionRow;

// "-s KEY=VALUE": a key the settings know, and a value read later by the file's rules.
platform::OptionHandler SettingHandler(Options* o) {
  // The handler returns an empty string on success and the text of a usage error otherwise; it
  // writes into the Options whose pointer it captured.
  return [o](std::string_view argument) -> std::string {
    // The split is at the first "=", so "name=a=b" gives the value "a=b". An empty value ("name=")
    // is accepted here.
    const size_t equals = argument.find('=');
    if (equals == std::string_view::npos) {
      return "option '--set' takes KEY=VALUE, not '" + std::string(argument) + "'";
    }
    // Blanks around the key are dropped, as in the file.
    const std::string key(platform::Trim(argument.substr(0, equals)));
    if (!IsSettingKey(key)) return "unknown setting '" + key + "'; settings: " + SettingKeys();
    // The value is kept exactly as typed, blanks included; only the key was trimmed.
    o->overrides.push_back({key, std::string(argument.substr(equals + 1))});
    return {};
  };
}

platform::OptionHandler LineEndsHandler(Options* o) {
  return [o](std::string_view argument) -> std::string {
    // Only lower-case "lf" and "crlf" pass, so "LF" is a usage error.
    if (argument != "lf" && argument != "crlf") {
      return "option '--line-ends' takes lf or crlf, not '" + std::string(argument) + "'";
    }
    // This is stored as the setting lineends, so "--line-ends crlf" pushes the same pair as "-s
    // lineends=crlf".
    o->overrides.push_back({"lineends", std::string(argument)});
    return {};
  };
}

// Every option of mavren, in the order the help lists them.
std::vector<OptionRow> OptionTable(Options* o) {
  // Each row holds the long name, the short letter (0 for none), the argument name (empty for a
  // flag), help text with "\n" for its line breaks, and the handler.
  return {
      {"output", 'o', "DIR", "the part files' folder, in place of outputdir; made\nwhen missing",
       platform::StoreText(&o->output_dir)},
      {"opcodes", 0, "FILE", "the opcode definition file, in place of scm_asm.ini",
       platform::StoreText(&o->opcodes)},
      {"config", 0, "FILE", "the settings file, in place of the search below",
       platform::StoreText(&o->config)},
      {"set", 's', "KEY=VALUE", "a setting, in place of mavren.ini's (repeatable)",
       SettingHandler(o)},
      {"line-ends", 0, "lf|crlf", "the part files' line ends (the setting lineends)",
       LineEndsHandler(o)},
      {"exact", 0, "", "output that assembles to the input byte for byte (the\nsetting exact=1)",
       [o](std::string_view) {
         // The flag is recorded as a setting override, in command-line order among the -s entries,
         // rather than in a field of its own.
         o->overrides.push_back({"exact", "1"});
         return std::string();
       }},
      {"offsets", 0, "",
       "end each instruction line with its offset in the compiled\nfile, as a comment (the "
       "setting showoffsets=1)",
       [o](std::string_view) {
         o->overrides.push_back({"showoffsets", "1"});
         return std::string();
       }},
      {"force", 'f', "",
       "replace existing part files; without it, a run given\nan input or -o stops when one exists",
       platform::SetFlag(&o->force)},
      {"verbose", 'v', "", "print the path of each file written", platform::SetFlag(&o->verbose)},
      {"quiet", 'q', "", "no progress display and no warnings", platform::SetFlag(&o->quiet)},
      {"help", 'h', "", "show this help and exit",
       platform::StoreValue(&o->action, Options::Action::kHelp)},
      {"version", 0, "", "show the version and exit",
       platform::StoreValue(&o->action, Options::Action::kVersion)},
  };
}

}  // namespace

std::optional<std::string> ParseOptions(int argc, char** argv, Options* options) {
  // A non-option argument goes into options->input.
  return platform::ParseToolCommandLine(argc, argv, OptionTable(options), &options->input);
}

void PrintHelp(std::FILE* out, const std::string& program_folder,
               const platform::Environment& env) {
  // The help needs only the rows' text, so the handlers bind to a local Options that is then
  // dropped.
  Options unused;
  const std::string options = platform::FormatOptionHelp(OptionTable(&unused));
  // The program folder is listed first, followed by the user and system folders in the order they
  // are returned.
  std::string places = "  " + program_folder + "\n";
  for (const std::string& folder : platform::UserAndSystemConfigFolders("mavren", env)) {
    places += "  " + folder + "\n";
  }
  // The first %s takes the formatted option rows; the second takes the folder list built above.
  std::fprintf(
      out,
      "Usage: mavren [OPTIONS] [INPUT.scm]\n"
      "\n"
      "Takes a compiled mission script apart into one source file (.gsr) per script part,\n"
      "in the language vornak reads back. INPUT.scm stands in for the setting inputfile.\n"
      "\n"
      "Options:\n"
      "%s"
      "\n"
      "mavren.ini, section [settings]: inputfile (the compiled file; \"*\" stands for the\n"
      "settings file's folder), outputdir (prefix of every output file, e.g. *out/),\n"
      "nameopcodes, namevariables, namelabels, defaultindent, ifblockindent,\n"
      "pardistance, padvariables, lineends (crlf or lf), exact, showoffsets.\n"
      "scm_asm.ini: the opcode definitions, with optional [variables] and [labels].\n"
      "Each of the two is read from the first of these folders that holds it:\n"
      "%s"
      "\n"
      "Progress goes to standard error; standard output stays empty unless --verbose.\n"
      "Exit status: 0 when every part was written, 1 after an error, which is reported on\n"
      "standard error as \"mavren: error: ...\", 2 after a usage error, 128 + the signal's\n"
      "number after SIGINT, SIGTERM or SIGHUP.\n",
      options.c_str(), places.c_str());
}

}  // namespace mavren
