// The build runs in the project file's folder, so that every relative path of the project and the
// configuration means what it means to vornak run there; the server's own folder is restored
// afterwards. The server is single-threaded, so nothing else sees the change.
#include "lsp/project_build.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>

#include "lsp/file_paths.h"
#include "platform/paths.h"
#include "platform/run_scope.h"
#include "vornak/check_build.h"
#include "vornak/core/scm_writer.h"
#include "vornak/options.h"

namespace lsp {
namespace {

// Changes to a folder for as long as it lives.
class FolderChange {
 public:
  explicit FolderChange(const std::string& folder) : previous_(::open(".", O_RDONLY | O_CLOEXEC)) {
    changed_ = ::chdir(folder.c_str()) == 0;
  }
  ~FolderChange() {
    if (previous_ < 0) return;
    // When the folder the server started in is gone, there is nowhere to go back to.
    if (changed_ && ::fchdir(previous_) != 0) changed_ = false;
    ::close(previous_);
  }
  FolderChange(const FolderChange&) = delete;
  FolderChange& operator=(const FolderChange&) = delete;

 private:
  int previous_;
  bool changed_ = false;
};

}  // namespace

std::string ProjectBuild::PathOf(std::string_view shown) const {
  if (shown.empty()) return {};
  return CanonicalPath(shown, folder);
}

std::optional<uint32_t> ProjectBuild::PartOf(const std::string& path) const {
  for (size_t part = 0; part < part_paths.size(); ++part) {
    if (part_paths[part] == path) return static_cast<uint32_t>(part);
  }
  return std::nullopt;
}

std::unique_ptr<ProjectBuild> BuildProject(const std::string& operand,
                                           const BuildSettings& settings, const Overlay& overlay) {
  auto build = std::make_unique<ProjectBuild>();
  build->operand = operand;
  build->folder = FolderOf(operand);

  vornak::Options options;
  options.operand = operand;
  options.opcodes = settings.opcodes;
  options.ide = settings.ide;
  options.check = true;
  options.diagnostics.max_errors = 0;  // an editor shows them all

  FolderChange in_project(build->folder);
  // The build's own look-ups: each folder listed once per build, and afresh for the next.
  platform::RunScope scope;
  vornak::BuildState& state = build->state;
  state = vornak::CheckBuild(options, settings.tool_config, vornak::OverlaySources(&overlay),
                             &build->index);
  build->started = !state.part_list.empty();
  build->ok = state.diagnostics.error_count() == 0;
  if (build->started) {
    build->mission_folder =
        CanonicalPath(platform::NativePath(state.mission_folder), build->folder);
    if (build->mission_folder.back() != '/') build->mission_folder += '/';
  }
  // A build that stopped while reading has placed no variables yet; hover wants their offsets.
  if (state.variable_offsets.size() < state.symbols.variables.size()) {
    try {
      vornak::PlaceVariables(state.header, state.symbols.variables, &state.variable_offsets);
    } catch (const std::exception&) {
      state.variable_offsets.clear();
    }
  }
  for (const std::string& stored : state.part_list) {
    build->part_paths.push_back(CanonicalPath(platform::NativePath(stored), build->folder));
  }
  return build;
}

}  // namespace lsp
