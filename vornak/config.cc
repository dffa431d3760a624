// The checks run in a fixed order and stop at the first failure, so a person fixing a broken
// set-up meets its faults one at a time, from the tool to the project.
#include "vornak/config.h"

#include "platform/error.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/run_scope.h"
#include "platform/text.h"
#include "vornak/core/pipeline.h"

namespace vornak {
namespace {

// A configured value: the file, section and key it is read from.
struct Setting {
  std::string file;
  std::string_view section;
  std::string_view key;
};

// "first", the path in double quotes, "last": the form of the path-check messages.
std::string PathMessage(std::string_view first, std::string_view path, std::string_view last) {
  std::string message(first);
  message.append("\"").append(path).append("\"").append(last);
  return message;
}

// A failed start-up check: |plain| goes to the diagnostics, at the line of |setting| in its file
// when there is one and the file holds it, and the error carries |message|, the check's message
// for the console and the result file.
platform::Error CheckFailed(Diagnostics& diagnostics, const std::string& message,
                            const std::string& plain, const std::optional<Setting>& setting = {}) {
  std::optional<platform::ProfileKeyLine> line;
  if (setting) line = platform::FindProfileKeyLine(setting->file, setting->section, setting->key);
  if (line) {
    diagnostics.Error({DisplayPath(setting->file), line->line, line->column, line->length}, plain,
                      line->text);
  } else {
    diagnostics.Error({}, plain);
  }
  return platform::Error(message);
}

// The plain words for a file that is not there; an empty path names no file at all.
std::string MissingFile(std::string_view what, std::string_view path,
                        const std::optional<Setting>& setting) {
  if (path.empty() && setting) {
    return "no " + std::string(what) + " is named: " + DisplayPath(setting->file) +
           " gives no value for " + std::string(setting->key) + " in section [" +
           std::string(setting->section) + "]";
  }
  return "the " + std::string(what) + " \"" + std::string(path) + "\" does not exist";
}

std::string ReadPath(const std::string& file, std::string_view section, std::string_view key) {
  return platform::ReadProfileString(file, section, key, "", kMaxPathLength);
}

bool IsMainSource(std::string_view operand) {
  const std::string_view name = platform::FileNamePart(operand);
  return name.size() > 4 && platform::EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".gsr");
}

// A folder given on the command line, ended by a separator so that file names can follow it.
std::string FolderOption(std::string folder) {
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

// The three paths of a project: from its file, or for a main source file given alone, from that.
struct ProjectPaths {
  std::string main_source;
  std::string output;
  std::string mission_folder;  // ends in a separator, or is empty for the current directory
  std::optional<Setting> output_setting;  // where the output path comes from, if from a file
};

ProjectPaths FromProjectFile(const Options& options, Diagnostics& diagnostics) {
  const std::string& project = options.operand;
  if (!platform::FileExists(project)) {
    throw CheckFailed(diagnostics, PathMessage("No project ", project, " not found"),
                      PathMessage("the project file ", project, " does not exist"));
  }
  ProjectPaths paths;
  paths.main_source = ReadPath(project, "script", "main_thread");
  paths.output = ReadPath(project, "script", "output");
  paths.output_setting = Setting{project, "script", "output"};
  paths.mission_folder = ReadPath(project, "script", "mission_dir");
  if (paths.mission_folder.empty() || paths.mission_folder.back() != '\\') {
    paths.mission_folder += '\\';
  }
  std::optional<Setting> mission_setting = Setting{project, "script", "mission_dir"};
  if (!options.mission_dir.empty()) {
    paths.mission_folder = FolderOption(options.mission_dir);
    mission_setting.reset();
  }

  const std::string_view mission_path = platform::Trim(paths.mission_folder);
  if (!platform::FolderExists(mission_path)) {
    const std::string message = PathMessage("Mission directory ", mission_path, " does not exist!");
    throw CheckFailed(diagnostics, message, message, mission_setting);
  }
  const std::string_view main_path = platform::Trim(paths.main_source);
  const Setting main_setting{project, "script", "main_thread"};
  if (main_path.empty()) {
    throw CheckFailed(diagnostics, "No main thread declared, Aborting",
                      MissingFile("main source file", main_path, main_setting), main_setting);
  }
  if (!platform::FileExists(main_path)) {
    throw CheckFailed(diagnostics, PathMessage("Main thread ", main_path, ", Aborting"),
                      MissingFile("main source file", main_path, main_setting), main_setting);
  }
  return paths;
}

// The main source file comes first here: its folder is the mission folder.
ProjectPaths FromMainSource(const Options& options, Diagnostics& diagnostics) {
  ProjectPaths paths;
  paths.main_source = options.operand;
  if (!platform::FileExists(paths.main_source)) {
    throw CheckFailed(diagnostics, PathMessage("Main thread ", paths.main_source, ", Aborting"),
                      MissingFile("main source file", paths.main_source, {}));
  }
  paths.output = platform::ChangeExtension(paths.main_source, ".scm");
  paths.mission_folder = options.mission_dir.empty()
                             ? std::string(platform::FolderPart(paths.main_source))
                             : FolderOption(options.mission_dir);
  if (!paths.mission_folder.empty() && !platform::FolderExists(paths.mission_folder)) {
    const std::string message =
        PathMessage("Mission directory ", paths.mission_folder, " does not exist!");
    throw CheckFailed(diagnostics, message, message);
  }
  return paths;
}

}  // namespace

void InitialiseAssembler(const std::string& tool_config_path, const Options& options,
                         BuildState* state) {
  Diagnostics& diagnostics = state->diagnostics;
  std::string opcode_path = options.opcodes;
  std::string ide_path = options.ide;
  std::optional<Setting> opcode_setting;
  std::optional<Setting> ide_setting;
  if (opcode_path.empty() || ide_path.empty()) {
    if (!platform::FileExists(tool_config_path)) {
      const std::string message =
          PathMessage("Vornak configuration file ", tool_config_path, " does not exist, Aborting");
      throw CheckFailed(diagnostics, message, message);
    }
    if (opcode_path.empty()) {
      opcode_path = platform::Trim(ReadPath(tool_config_path, "paths", "op"));
      opcode_setting = Setting{tool_config_path, "paths", "op"};
    }
    if (ide_path.empty()) {
      ide_path = platform::Trim(ReadPath(tool_config_path, "paths", "ide"));
      ide_setting = Setting{tool_config_path, "paths", "ide"};
    }
  }
  if (!platform::FileExists(opcode_path)) {
    throw CheckFailed(
        diagnostics, PathMessage("Scm opcode ini ", opcode_path, " does not exist, Aborting"),
        MissingFile("opcode definition file", opcode_path, opcode_setting), opcode_setting);
  }
  if (!platform::FileExists(ide_path)) {
    throw CheckFailed(diagnostics, PathMessage("IDE File ", ide_path, " does not exist, Aborting"),
                      MissingFile("IDE file", ide_path, ide_setting), ide_setting);
  }
  state->models.Load(ide_path, &diagnostics);
  state->opcodes.Load(opcode_path, &diagnostics);
}

void OpenProject(const Options& options, BuildState* state) {
  Diagnostics& diagnostics = state->diagnostics;
  if (options.operand.empty()) {
    throw CheckFailed(diagnostics, "No project file specified", "No project file specified");
  }
  ProjectPaths paths = IsMainSource(options.operand) ? FromMainSource(options, diagnostics)
                                                     : FromProjectFile(options, diagnostics);
  if (!options.output.empty()) {
    paths.output = options.output;
    paths.output_setting.reset();
  }

  // The output is written to a temporary file beside it and renamed onto it by a successful
  // build, so a failed build leaves the earlier file as it was. A check writes none.
  state->output_path = platform::Trim(paths.output);
  if (!state->check_only) {
    state->output = platform::ReplacingFile::Create(state->output_path);
    if (!state->output) {
      const std::string message = "Cannot create file " + state->output_path;
      throw CheckFailed(diagnostics, message, message, paths.output_setting);
    }
  }

  state->mission_folder = std::move(paths.mission_folder);
  state->part_list = {std::move(paths.main_source)};
  // The main source is read next: an output that would replace it is refused now.
  platform::NoteInput(platform::Trim(state->part_list[0]));
  RefuseInputAsOutput(*state);
}

}  // namespace vornak
