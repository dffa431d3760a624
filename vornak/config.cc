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

// "first", the path in double quotes, "last": the form of the path-check messages.
platform::Error PathError(std::string_view first, std::string_view path, std::string_view last) {
  std::string message(first);
  message.append("\"").append(path).append("\"").append(last);
  return platform::Error(message);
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
};

ProjectPaths FromProjectFile(const Options& options) {
  const std::string& project = options.operand;
  if (!platform::FileExists(project)) throw PathError("No project ", project, " not found");
  ProjectPaths paths;
  paths.main_source = ReadPath(project, "script", "main_thread");
  paths.output = ReadPath(project, "script", "output");
  paths.mission_folder = ReadPath(project, "script", "mission_dir");
  if (paths.mission_folder.empty() || paths.mission_folder.back() != '\\') {
    paths.mission_folder += '\\';
  }
  if (!options.mission_dir.empty()) paths.mission_folder = FolderOption(options.mission_dir);

  const std::string_view mission_path = platform::Trim(paths.mission_folder);
  if (!platform::FolderExists(mission_path)) {
    throw PathError("Mission directory ", mission_path, " does not exist!");
  }
  const std::string_view main_path = platform::Trim(paths.main_source);
  if (main_path.empty()) throw platform::Error("No main thread declared, Aborting");
  if (!platform::FileExists(main_path)) throw PathError("Main thread ", main_path, ", Aborting");
  return paths;
}

// The main source file comes first here: its folder is the mission folder.
ProjectPaths FromMainSource(const Options& options) {
  ProjectPaths paths;
  paths.main_source = options.operand;
  if (!platform::FileExists(paths.main_source)) {
    throw PathError("Main thread ", paths.main_source, ", Aborting");
  }
  paths.output = platform::ChangeExtension(paths.main_source, ".scm");
  paths.mission_folder = options.mission_dir.empty()
                             ? std::string(platform::FolderPart(paths.main_source))
                             : FolderOption(options.mission_dir);
  if (!paths.mission_folder.empty() && !platform::FolderExists(paths.mission_folder)) {
    throw PathError("Mission directory ", paths.mission_folder, " does not exist!");
  }
  return paths;
}

}  // namespace

void InitialiseAssembler(const std::string& tool_config_path, const Options& options,
                         BuildState* state) {
  std::string opcode_path = options.opcodes;
  std::string ide_path = options.ide;
  if (opcode_path.empty() || ide_path.empty()) {
    if (!platform::FileExists(tool_config_path)) {
      throw PathError("Vornak configuration file ", tool_config_path, " does not exist, Aborting");
    }
    if (opcode_path.empty()) {
      opcode_path = platform::Trim(ReadPath(tool_config_path, "paths", "op"));
    }
    if (ide_path.empty()) ide_path = platform::Trim(ReadPath(tool_config_path, "paths", "ide"));
  }
  if (!platform::FileExists(opcode_path)) {
    throw PathError("Scm opcode ini ", opcode_path, " does not exist, Aborting");
  }
  if (!platform::FileExists(ide_path)) {
    throw PathError("IDE File ", ide_path, " does not exist, Aborting");
  }
  state->models.Load(ide_path);
  state->opcodes.Load(opcode_path);
}

void OpenProject(const Options& options, BuildState* state) {
  if (options.operand.empty()) throw platform::Error("No project file specified");
  ProjectPaths paths =
      IsMainSource(options.operand) ? FromMainSource(options) : FromProjectFile(options);
  if (!options.output.empty()) paths.output = options.output;

  // The output is written to a temporary file beside it and renamed onto it by a successful
  // build, so a failed build leaves the earlier file as it was.
  state->output_path = platform::Trim(paths.output);
  state->output = platform::ReplacingFile::Create(state->output_path);
  if (!state->output) throw platform::Error("Cannot create file " + state->output_path);

  state->mission_folder = std::move(paths.mission_folder);
  state->part_list = {std::move(paths.main_source)};
  // The main source is read next: an output that would replace it is refused now.
  platform::NoteInput(platform::Trim(state->part_list[0]));
  RefuseInputAsOutput(*state);
}

}  // namespace vornak
