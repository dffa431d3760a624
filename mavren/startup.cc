// The run sequence. The progress display announces each step as it begins: "Initializing...",
// "Loading settings...", "Loading INI...", "Disassembling...".
#include "mavren/startup.h"

#include <optional>

#include "mavren/files.h"
#include "mavren/names.h"
#include "mavren/settings.h"
#include "mavren/writer.h"
#include "platform/config_search.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/progress_line.h"
#include "platform/run_scope.h"
#include "platform/text.h"

namespace mavren {
namespace {

// Ends the redrawn progress line however the run ends, so a message that follows starts on a line
// of its own.
class ProgressCloser {
 public:
  explicit ProgressCloser(platform::ProgressLine& progress) : progress_(progress) {}
  ~ProgressCloser() { progress_.Close(); }

 private:
  platform::ProgressLine& progress_;
};

// The settings file and the overrides of |options|. Without a settings file every setting has
// its default, and "*" stands for the program folder. |settings_path| is set to the file read, or
// to none.
DisSettings LoadSettings(const Options& options, const RunContext& context,
                         std::optional<std::string>* settings_path) {
  ConfigFile file;
  if (options.config.empty()) {
    file = FindConfigFile("mavren.ini", context.program_folder, context.environment);
  } else {
    file.path = options.config;
    file.found = true;  // named on purpose, so it must be there
  }
  if (file.found) *settings_path = file.path;
  const FileBytes ini = file.found ? ReadWholeFile(file.path, "settings file") : FileBytes();
  const std::string star_folder =
      file.found ? std::string(platform::FolderPart(file.path)) : context.program_folder;
  DisSettings settings = ResolveSettings(ini.text(), file.path, star_folder, options.overrides);
  if (!options.input.empty()) settings.input_file = options.input;
  if (!options.output_dir.empty()) {
    settings.output_dir = options.output_dir;
    const char last = settings.output_dir.back();
    if (last != '/' && last != '\\') settings.output_dir += '/';
  }
  return settings;
}

// The opcode file named by --opcodes, or else the first found.
NameTables LoadOpcodeFile(const Options& options, const RunContext& context) {
  if (!options.opcodes.empty()) {
    return LoadNameTables(ReadWholeFile(options.opcodes, "opcode file").text(), options.opcodes);
  }
  const ConfigFile file =
      FindConfigFile("scm_asm.ini", context.program_folder, context.environment);
  if (file.found) return LoadNameTables(ReadWholeFile(file.path, "opcode file").text(), file.path);
  // The reason the first place failed, and every place looked at.
  try {
    return LoadNameTables(ReadWholeFile(file.path, "opcode file").text(), file.path);
  } catch (const platform::Error& error) {
    std::string message = error.what() + std::string("\nmavren: looked for scm_asm.ini in:");
    for (const std::string& place : file.searched) message += "\n  " + place;
    throw platform::Error(message);
  }
}

}  // namespace

void RunMavren(const Options& options, const RunContext& context) {
  // The run's inputs, which no part file may replace, start with the program itself.
  platform::RunScope scope;
  platform::NoteInput(platform::ProgramPath());
  platform::ProgressLine progress(options.quiet ? nullptr : context.err);
  ProgressCloser closer(progress);
  progress.SetStatus("Initializing...");
  progress.SetValue(0);

  progress.SetStatus("Loading settings...");
  std::optional<std::string> settings_path;
  const DisSettings settings = LoadSettings(options, context, &settings_path);

  progress.SetStatus("Loading INI...");
  const NameTables names = LoadOpcodeFile(options, context);

  progress.SetStatus("Disassembling...");
  if (settings.input_file.empty()) {
    if (!settings_path) {
      throw platform::Error("no input file: name the compiled file on the command line");
    }
    throw platform::Error(*settings_path + ": no input file: the setting inputfile is empty");
  }
  ScriptFile input(settings.input_file);
  PartFileRules rules;
  // Part files of a run told what to read or where to write may be a person's edited sources.
  rules.keep_existing = (!options.input.empty() || !options.output_dir.empty()) && !options.force;
  if (!options.output_dir.empty()) rules.create_folder = settings.output_dir;
  if (options.verbose) rules.written = context.out;
  PartFiles files(options.quiet ? nullptr : &progress, rules);
  // Warnings share standard error with the progress display; -q keeps only the errors.
  const WarningSink warn = [&](const std::string& line) { progress.Message(line); };
  Disassemble(input.image(), settings.input_file, settings, names, files, warn);
}

}  // namespace mavren
