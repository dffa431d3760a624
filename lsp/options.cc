/*
 * Maps vornak-lsp's few command-line options onto an Options value and writes the --help text.
 * OptionTable is the single source of both: ParseOptions hands the shared tool parser a table
 * whose setters write into the caller's Options, and PrintHelp builds the same table over a
 * throwaway Options only to format its rows. The help text also lists, one indented line each, the
 * places vornak.ini is searched.
 */
#include "lsp/options.h"

#include <vector>

#include "platform/command_line.h"
#include "platform/paths.h"
#include "vornak/tool_config.h"

namespace lsp {
namespace {

using platform::OptionRow;

// Each row's setter writes into *o, so the returned table may only be used while o lives. The help
// and version rows both store into action.
std::vector<OptionRow> OptionTable(Options* o) {
  return {
      {"stdio", 0, "", "speak on standard input and output (always so)",
       platform::SetFlag(&o->stdio)},
      {"help", 'h', "", "show this help and exit",
       platform::StoreValue(&o->action, Options::Action::kHelp)},
      {"version", 0, "", "show the version and exit",
       platform::StoreValue(&o->action, Options::Action::kVersion)},
  };
}

}  // namespace

std::optional<std::string> ParseOptions(int argc, char** argv, Options* options) {
  return platform::ParseToolCommandLine(argc, argv, OptionTable(options), nullptr);
}

void PrintHelp(std::FILE* out, const std::string& program_path, const platform::Environment& env) {
  // The rows need an Options to bind their setters to, but nothing here reads it afterwards.
  Options unused;
  const std::string options = platform::FormatOptionHelp(OptionTable(&unused));
  // The search is run as for a program named vornak in the server's own folder. Only the searched
  // list of its result is used below.
  const std::string beside = std::string(platform::FolderPart(program_path)) + "vornak";
  std::string places;
  for (const std::string& place : vornak::FindToolConfig("", beside, env).searched) {
    places += "  " + place + "\n";
  }
  std::fprintf(out,
               "Usage: vornak-lsp [OPTIONS]\n"
               "\n"
               "The language server of the mission script language (.gsr files), for editors: it\n"
               "speaks the Language Server Protocol on standard input and output, and publishes\n"
               "vornak's diagnostics as you type, with hover, completion and navigation.\n"
               "\n"
               "Options:\n"
               "%s"
               "\n"
               "Initialization options from the client (all optional, relative paths from the\n"
               "workspace root): project (the project file for every source; otherwise the\n"
               "nearest .ini with a [script] section that reads the source, else the source\n"
               "alone as a main part), opcodes and ide (in place of vornak.ini's op and ide).\n"
               "vornak.ini is looked for as vornak looks for it:\n"
               "%s"
               "Paths in the project file and in vornak.ini are taken from the project file's\n"
               "folder. Nothing is ever written.\n",
               options.c_str(), places.c_str());
}

}  // namespace lsp
