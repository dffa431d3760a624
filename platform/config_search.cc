#include "platform/config_search.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/run_scope.h"

namespace platform {
namespace {

// The variable's value when it is an absolute path, as the base directory rules ask.
std::optional<std::string> AbsolutePath(const Environment& env, std::string_view name) {
  std::optional<std::string> value = env(name);
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return value;
}

std::string InFolder(std::string folder, std::string_view tool) {
  if (folder.back() != '/') folder += '/';
  return folder.append(tool).append("/");
}

}  // namespace

Environment ProcessEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::vector<std::string> UserAndSystemConfigFolders(std::string_view tool, const Environment& env) {
  std::vector<std::string> folders;
  if (std::optional<std::string> user = AbsolutePath(env, "XDG_CONFIG_HOME")) {
    folders.push_back(InFolder(*user, tool));
  } else if (std::optional<std::string> home = AbsolutePath(env, "HOME")) {
    folders.push_back(InFolder(InFolder(*home, ".config"), tool));
  }
  std::vector<std::string> system;
  const std::string dirs = env("XDG_CONFIG_DIRS").value_or("");
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && dir.front() == '/') system.push_back(InFolder(dir, tool));
    start = end + 1;
  }
  if (system.empty()) system.push_back(InFolder("/etc/xdg", tool));
  folders.insert(folders.end(), system.begin(), system.end());
  return folders;
}

std::optional<size_t> FirstExistingFile(const std::vector<std::string>& candidates) {
  for (size_t i = 0; i < candidates.size(); ++i) {
    try {
      if (FileExists(candidates[i])) return i;
    } catch (const Error&) {
      // A place the user may not look into is passed over; what stands at a place that can be
      // seen, and is no file to read (a FIFO), is an error like anywhere else.
      if (IdentityOf(candidates[i])) throw;
    }
  }
  return std::nullopt;
}

std::optional<std::string> StateFolder(std::string_view tool, const Environment& env) {
  if (std::optional<std::string> state = AbsolutePath(env, "XDG_STATE_HOME")) {
    return InFolder(*state, tool);
  }
  if (std::optional<std::string> home = AbsolutePath(env, "HOME")) {
    return InFolder(InFolder(InFolder(*home, ".local"), "state"), tool);
  }
  return std::nullopt;
}

void CreateFolders(std::string_view path, mode_t mode) {
  const std::string native = NativePath(path);
  // Each folder from the top down; one that exists already is passed over.
  for (size_t end = native.find('/', 1);; end = native.find('/', end + 1)) {
    const std::string folder = native.substr(0, end);
    if (!folder.empty() && mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
      throw Error("cannot create the folder " + folder + ": " + std::strerror(errno));
    }
    if (end == std::string::npos) break;
  }
  // The run's folder listings may lack the folders just made.
  ForgetFolderListings();
  // A file standing where the folder belongs.
  struct stat info;
  const int error = stat(native.c_str(), &info) != 0 ? errno : S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  if (error != 0) throw Error("cannot create the folder " + native + ": " + std::strerror(error));
}

}  // namespace platform
