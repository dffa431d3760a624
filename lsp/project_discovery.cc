/*
 * Finds the project files that may hold a source: INI files with a [script] section, searched in
 * the source's folder and in every folder above it up to "/". Each folder's .ini names are read
 * with readdir and sorted bytewise. A file is then read only when SmallFileText allows it under
 * kMaxProjectFileSize, and HasScriptSection decides on its text.
 */
#include "lsp/project_discovery.h"

#include <dirent.h>

#include <algorithm>
#include <optional>

#include "lsp/file_paths.h"
#include "platform/text.h"

namespace lsp {
namespace {

// The name must be longer than the suffix, so a bare ".ini" is skipped. The suffix ignores ASCII
// case, so project.INI counts.
bool EndsWithIni(std::string_view name) {
  return name.size() > 4 && platform::EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".ini");
}

// The project files of one folder, in byte order.
std::vector<std::string> ProjectsIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    if (EndsWithIni(entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  // readdir gives no order, so sorting puts one folder's candidates in byte order.
  std::sort(names.begin(), names.end());
  std::vector<std::string> projects;
  for (const std::string& name : names) {
    const std::string path = folder + name;
    const std::optional<std::string> text = SmallFileText(path, kMaxProjectFileSize);
    if (text && HasScriptSection(*text)) projects.push_back(path);
  }
  return projects;
}

}  // namespace

bool HasScriptSection(std::string_view ini_text) {
  size_t at = 0;
  while (at < ini_text.size()) {
    size_t end = ini_text.find('\n', at);
    if (end == std::string_view::npos) end = ini_text.size();
    const std::string_view line = platform::Trim(ini_text.substr(at, end - at));
    // Only a line that starts with '[' after trimming counts, so "[script]" in a comment or a
    // value is ignored. The text up to the first ']' is trimmed, so "[ Script ]" matches while
    // "[scripts]" does not.
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.find(']');
      if (close != std::string_view::npos &&
          platform::EqualsIgnoringAsciiCase(platform::Trim(line.substr(1, close - 1)), "script")) {
        return true;
      }
    }
    at = end + 1;
  }
  return false;
}

std::vector<std::string> CandidateProjects(const std::string& source) {
  std::vector<std::string> candidates;
  std::string folder = FolderOf(source);
  for (;;) {
    for (std::string& project : ProjectsIn(folder)) candidates.push_back(std::move(project));
    if (folder == "/") break;
    // Dropping the trailing '/' lets FolderOf give the parent. The loop ends once "/" itself has
    // been searched.
    folder = FolderOf(folder.substr(0, folder.size() - 1));
  }
  return candidates;
}

}  // namespace lsp
