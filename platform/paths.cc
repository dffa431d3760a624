// Stored path texts and how the file system finds them. A stored path may use "\" and any letter
// case; NativePath turns it into the path the file system knows by walking it one component at a
// time and, where a component does not exist as spelled, taking the case-insensitive match in its
// folder.
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input_file.h"
#include "platform/run_scope.h"
#include "platform/text.h"

namespace platform {
namespace {

bool EntryExists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Every name in |folder| ("" for the current directory) by its upper-cased spelling, the first
// in byte order among those that upper-case alike; no value when the folder cannot be read.
std::optional<RunScope::Listing> ReadListing(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  RunScope::Listing listing;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name(entry->d_name);
    auto [at, added] = listing.try_emplace(UpperAscii(name), name);
    if (!added && name < at->second) at->second = std::string(name);
  }
  closedir(dir);
  return listing;
}

// The entry of |folder| whose name equals |name| without regard to ASCII case, the first in byte
// order when there are several. A run lists each folder once: a project may name thousands of
// files in one folder, each in a letter case of its own.
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name) {
  RunScope* scope = RunScope::Current();
  const RunScope::Listing* listing = scope ? scope->FindListing(folder) : nullptr;
  std::optional<RunScope::Listing> read;
  if (listing == nullptr) {
    read = ReadListing(folder);
    if (!read) return std::nullopt;
    listing = &*read;
  }
  const auto found = listing->find(UpperAscii(name));
  std::optional<std::string> match;
  if (found != listing->end()) match = found->second;
  if (read && scope) scope->KeepListing(folder, std::move(*read));
  return match;
}

// The status of what a stored path names once links are followed; no value when nothing is there,
// with the system's reason in |error|. A path holding a zero byte names nothing: the system would
// cut it there and reach another file.
std::optional<struct stat> StatOf(std::string_view stored, int* error = nullptr) {
  if (stored.empty() || stored.find('\0') != std::string_view::npos) {
    if (error) *error = ENOENT;
    return std::nullopt;
  }
  struct stat info;
  if (stat(NativePath(stored).c_str(), &info) != 0) {
    if (error) *error = errno;
    return std::nullopt;
  }
  return info;
}

}  // namespace

std::string ProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<size_t>(length) < path.size()) {
      path.resize(static_cast<size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);  // the link may have been cut; read it again with more room
  }
}

std::string ProgramFolder() { return std::string(FolderPart(ProgramPath())); }

std::string_view FileNamePart(std::string_view path) {
  size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view FolderPart(std::string_view path) {
  size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
}

std::string ChangeExtension(std::string_view path, std::string_view extension) {
  std::string_view name = FileNamePart(path);
  size_t dot = name.rfind('.');
  std::string result(path.substr(0, path.size() - name.size()));
  result.append(dot == std::string_view::npos ? name : name.substr(0, dot));
  result.append(extension);
  return result;
}

std::string NativePath(std::string_view stored) {
  // A path that exists as spelled is its own match, component by component; one look settles it.
  std::string exact(stored);
  for (char& c : exact) {
    if (c == '\\') c = '/';
  }
  if (!exact.empty() && EntryExists(exact)) return exact;

  std::string result;
  result.reserve(stored.size());
  // Once a component matches nothing, the rest of the path cannot exist either and stays as
  // written, so a file about to be created keeps its spelling.
  bool searching = true;
  size_t start = 0;
  while (start <= stored.size()) {
    size_t end = stored.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = stored.size();
    std::string_view component = stored.substr(start, end - start);
    if (searching && !component.empty() && component != "." && component != "..") {
      std::string folder = result;
      result.append(component);
      if (!EntryExists(result)) {
        std::optional<std::string> match = FindIgnoringCase(folder, component);
        if (match) {
          result.resize(folder.size());
          result.append(*match);
        } else {
          searching = false;
        }
      }
    } else {
      result.append(component);
    }
    if (end == stored.size()) break;
    result.push_back('/');
    start = end + 1;
  }
  return result;
}

bool FileExists(std::string_view stored) {
  int error = 0;
  const std::optional<struct stat> info = StatOf(stored, &error);
  if (!info) {
    if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG) return false;
    throw UnreadableFileError(stored, error);
  }
  if (S_ISREG(info->st_mode)) return true;
  if (S_ISDIR(info->st_mode)) return false;
  throw NotRegularFileError(stored, info->st_mode);
}

bool FolderExists(std::string_view stored) {
  std::optional<struct stat> info = StatOf(stored);
  return info && S_ISDIR(info->st_mode);
}

std::optional<FileIdentity> IdentityOf(std::string_view stored) {
  std::optional<struct stat> info = StatOf(stored);
  if (!info) return std::nullopt;
  return FileIdentity{info->st_dev, info->st_ino};
}

}  // namespace platform
