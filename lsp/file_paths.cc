/*
 * Resolves paths to the form the server compares, finds a path's folder, and reads small regular
 * files whole. Everything reports failure through its result rather than by throwing.
 */
#include "lsp/file_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace lsp {

std::string CanonicalPath(std::string_view path, std::string_view folder) {
  std::filesystem::path full(path);
  // A relative path with an empty folder stays relative.
  if (full.is_relative() && !folder.empty()) full = std::filesystem::path(folder) / full;
  std::error_code error;
  // weakly_canonical follows the links of the part that exists. If it fails, a purely lexical
  // normal form is used.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(full, error);
  if (error) canonical = full.lexically_normal();
  return canonical.string();
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  // "/a/b.gsr" gives "/a/", and a path with no slash gives "/".
  return slash == std::string_view::npos ? std::string("/")
                                         : std::string(path.substr(0, slash + 1));
}

std::optional<std::string> SmallFileText(const std::string& path, size_t max_size) {
  struct stat info;
  // Missing files, files that are not regular, and files over the limit are turned away by stat
  // before any read.
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<size_t>(info.st_size) > max_size) {
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace lsp
