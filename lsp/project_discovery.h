// Which project an open source file belongs to. A project file is an INI file with a [script]
// section. The candidates for a source are the project files in its folder and in each folder
// above it, nearest first; the first whose build reads the source (as its main part or as a
// mission part) is its project. A source that no project reads is built alone, as a main part.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lsp {

inline constexpr size_t kMaxProjectFileSize = size_t{1} << 20;  // larger INI files are passed over

// The project files that may hold the source at the canonical path |source|, nearest first; in
// one folder, in byte order of their names.
std::vector<std::string> CandidateProjects(const std::string& source);

// Whether the INI text has a [script] section.
bool HasScriptSection(std::string_view ini_text);

}  // namespace lsp
