// Paths as the server compares them: absolute, with "." and ".." resolved and symbolic links
// followed as far as the path exists, so that a file reached by two spellings is one file, and a
// document the editor names is the file the build reads. Files the server reads itself, beside
// the build, are read here too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lsp {

// |path| (a path of the file system, with "/"), taken from |folder| when relative, as the server
// compares it. |folder| must be absolute.
std::string CanonicalPath(std::string_view path, std::string_view folder = {});

// The folder of an absolute path, ending in "/".
std::string FolderOf(std::string_view path);

// The text of the regular file at |path| when it holds at most |max_size| bytes; none for a file
// that is missing, unreadable, larger, or no regular file.
std::optional<std::string> SmallFileText(const std::string& path, size_t max_size);

}  // namespace lsp
