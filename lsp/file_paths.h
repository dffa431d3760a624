// Paths as the server compares them: absolute, with "." and ".." resolved and symbolic links
// followed as far as the path exists, so that a file reached by two spellings is one file, and a
// document the editor names is the file the build reads.
#pragma once

#include <string>
#include <string_view>

namespace lsp {

// |path| (a path of the file system, with "/"), taken from |folder| when relative, as the server
// compares it. |folder| must be absolute.
std::string CanonicalPath(std::string_view path, std::string_view folder = {});

// The folder of an absolute path, ending in "/".
std::string FolderOf(std::string_view path);

}  // namespace lsp
