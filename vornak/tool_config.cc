/*
 * Locates the tool configuration and the default result file, building candidate paths with the
 * platform path helpers. DefaultResultFile takes the result of FindToolConfig and depends on its
 * beside_program flag.
 */
#include "vornak/tool_config.h"

#include "platform/paths.h"

namespace vornak {
namespace {

constexpr std::string_view kTool = "vornak";
constexpr std::string_view kResultFileName = "Vornak.log";

}  // namespace

ToolConfigSource FindToolConfig(std::string_view explicit_path, const std::string& program_path,
                                const platform::Environment& env) {
  ToolConfigSource source;
  // An explicit path skips the search: searched stays empty and beside_program stays false, so the
  // result file then goes to the state folder.
  if (!explicit_path.empty()) {
    source.path = explicit_path;
    source.found = platform::FileExists(explicit_path);
    return source;
  }
  // The candidate beside the program is always at index 0, and both the beside_program test and
  // the fallback path depend on that order.
  source.searched.push_back(platform::ChangeExtension(program_path, ".ini"));
  for (const std::string& folder : platform::UserAndSystemConfigFolders(kTool, env)) {
    source.searched.push_back(folder + std::string(kTool) + ".ini");
  }
  const std::optional<size_t> first = platform::FirstExistingFile(source.searched);
  source.found = first.has_value();
  // Comparing the optional with 0 is true only when a file was found and it was the first
  // candidate; nullopt compares unequal.
  source.beside_program = first == 0;
  // searched always holds at least one entry here, so index 0 is valid even when nothing was
  // found.
  source.path = source.searched[first.value_or(0)];
  return source;
}

std::optional<std::string> DefaultResultFile(const ToolConfigSource& config,
                                             const std::string& program_path,
                                             const platform::Environment& env) {
  if (config.beside_program) {
    return std::string(platform::FolderPart(program_path)) + std::string(kResultFileName);
  }
  std::optional<std::string> folder = platform::StateFolder(kTool, env);
  if (!folder) return std::nullopt;
  return *folder + std::string(kResultFileName);
}

}  // namespace vornak
