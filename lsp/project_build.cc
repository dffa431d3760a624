// The build runs in the project file's folder, so that every relative path of the project and the
// configuration means what it means to vornak run there; the server's own folder is restored
// afterwards. The server is single-threaded, so nothing else sees the change.
#include "lsp/project_build.h"

#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <new>

#include "lsp/file_paths.h"
#include "platform/console.h"
#include "platform/line_reader.h"
#include "platform/paths.h"
#include "platform/run_scope.h"
#include "vornak/config.h"
#include "vornak/core/pipeline.h"
#include "vornak/core/scm_writer.h"
#include "vornak/core/statement_reader.h"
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
    if (previous_ >= 0) {
      if (changed_ && ::fchdir(previous_) != 0) {
        // Nowhere to go back to: the folder the server started in is gone.
      }
      ::close(previous_);
    }
  }
  FolderChange(const FolderChange&) = delete;
  FolderChange& operator=(const FolderChange&) = delete;

 private:
  int previous_;
  bool changed_ = false;
};

// Sources from the open documents where the editor has them, else from the files.
vornak::SourceOpener OverlaySources(const std::string& folder, const Overlay& overlay) {
  vornak::SourceOpener files = vornak::FileSources();
  return {[folder, overlay, files](const std::string& stored) {
            const std::string path = CanonicalPath(platform::NativePath(stored), folder);
            if (const std::optional<std::string_view> text = overlay(path)) {
              return platform::LineReader::FromMemory(*text);
            }
            return files.open(stored);
          },
          [folder, overlay, files](const std::string& stored) {
            std::optional<platform::FileIdentity> identity = files.identify(stored);
            if (identity) return identity;
            // A document the editor has open but that is not (yet) on disk: known by its path.
            const std::string path = CanonicalPath(platform::NativePath(stored), folder);
            if (!overlay(path)) return identity;
            return std::optional<platform::FileIdentity>(platform::FileIdentity{
                static_cast<dev_t>(-1), static_cast<ino_t>(std::hash<std::string>{}(path))});
          }};
}

std::string FailureMessage(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return "Out of memory";
  return failure.what();
}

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
  vornak::BuildState& state = build->state;
  state.check_only = true;
  vornak::DiagnosticOptions diagnostic_options;
  diagnostic_options.max_errors = 0;  // an editor shows them all
  state.diagnostics = vornak::Diagnostics(diagnostic_options);
  state.index = &build->index;

  vornak::Options options;
  options.operand = operand;
  options.opcodes = settings.opcodes;
  options.ide = settings.ide;
  options.check = true;

  FolderChange in_project(build->folder);
  // The build's own look-ups: each folder listed once per build, and afresh for the next.
  platform::RunScope scope;
  vornak::Diagnostics& diagnostics = state.diagnostics;
  // A failure that its stage did not record (memory running out) is recorded as it stands.
  const auto record_unreported = [&diagnostics](size_t errors_before, const std::exception& e) {
    if (diagnostics.error_count() == errors_before) diagnostics.Error({}, FailureMessage(e));
  };
  try {
    vornak::InitialiseAssembler(settings.tool_config, options, &state);
    vornak::OpenProject(options, &state);
    build->started = true;
  } catch (const std::exception& error) {
    record_unreported(0, error);
  }
  if (build->started) {
    const size_t errors_before = diagnostics.error_count();
    platform::Console silent(nullptr);
    try {
      build->ok = vornak::CompileProject(&state, OverlaySources(build->folder, overlay), silent);
    } catch (const std::exception& error) {
      record_unreported(errors_before, error);
    }
    build->index.Finish(state);
    // A build that stopped while reading has placed no variables yet; hover wants their offsets.
    if (state.variable_offsets.size() < state.symbols.variables.size()) {
      try {
        vornak::PlaceVariables(state.header, state.symbols.variables, &state.variable_offsets);
      } catch (const std::exception&) {
        state.variable_offsets.clear();
      }
    }
  }
  if (build->started) {
    build->mission_folder =
        CanonicalPath(platform::NativePath(state.mission_folder), build->folder);
    if (build->mission_folder.back() != '/') build->mission_folder += '/';
  }
  for (const std::string& stored : state.part_list) {
    build->part_paths.push_back(CanonicalPath(platform::NativePath(stored), build->folder));
  }
  state.index = nullptr;  // the build is over; the index stays with it
  return build;
}

}  // namespace lsp
