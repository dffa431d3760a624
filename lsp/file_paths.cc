#include "lsp/file_paths.h"

#include <filesystem>
#include <system_error>

namespace lsp {

std::string CanonicalPath(std::string_view path, std::string_view folder) {
  std::filesystem::path full(path);
  if (full.is_relative() && !folder.empty()) full = std::filesystem::path(folder) / full;
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(full, error);
  if (error) canonical = full.lexically_normal();
  return canonical.string();
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string("/")
                                         : std::string(path.substr(0, slash + 1));
}

}  // namespace lsp
