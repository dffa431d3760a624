// A buffer stands for its file wholly: it is read in place of the file and has the file's identity
// when the file exists (so that a cycle of missions through it is still found), else one of its
// own.
#include "vornak/check_build.h"

#include <exception>
#include <filesystem>
#include <new>

#include "platform/console.h"
#include "platform/error.h"
#include "platform/interrupt.h"
#include "platform/paths.h"
#include "vornak/config.h"
#include "vornak/core/pipeline.h"

namespace vornak {
namespace {

std::string AbsoluteNativePath(const std::string& stored) {
  std::error_code error;
  const std::filesystem::path absolute =
      std::filesystem::absolute(platform::NativePath(stored), error);
  return error ? platform::NativePath(stored) : absolute.lexically_normal().string();
}

}  // namespace

BuildState CheckBuild(const Options& options, const std::string& tool_config_path,
                      const SourceOpener& sources, SourceIndex* index) {
  BuildState state;
  state.diagnostics = Diagnostics(options.diagnostics);
  state.check_only = true;
  state.index = index;
  platform::Console silent(nullptr);
  try {
    InitialiseAssembler(tool_config_path, options, &state);
    OpenProject(options, &state);
    CompileProject(&state, sources, silent);
  } catch (const platform::Interrupted&) {
    throw;
  } catch (const std::exception& failure) {
    // Every stage records its own failures; what none recorded is recorded as it stands.
    if (state.diagnostics.error_count() == 0) {
      const bool memory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
      state.diagnostics.Error({}, memory ? "Out of memory" : failure.what());
    }
  }
  if (index != nullptr) {
    index->Finish(state);
    state.index = nullptr;
  }
  return state;
}

SourceOpener OverlaySources(const std::map<std::string, std::string>* buffers) {
  const SourceOpener files = FileSources();
  return {[buffers, files](const std::string& path) {
            const auto found = buffers->find(AbsoluteNativePath(path));
            if (found == buffers->end()) return files.open(path);
            return platform::LineReader::FromMemory(found->second);
          },
          [buffers, files](const std::string& path) -> std::optional<platform::FileIdentity> {
            if (const std::optional<platform::FileIdentity> identity = files.identify(path)) {
              return identity;
            }
            const auto found = buffers->find(AbsoluteNativePath(path));
            if (found == buffers->end()) return std::nullopt;
            // A buffer of a file not yet saved: an identity no file on disk has.
            return platform::FileIdentity{
                static_cast<dev_t>(-1),
                static_cast<ino_t>(reinterpret_cast<uintptr_t>(&found->second))};
          }};
}

}  // namespace vornak
