// Runs a golden case: a fresh temporary folder, the real executables copied into it (they find
// their configuration beside themselves), the case's files written, its commands run in order and
// their results compared with the case's expectations.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/golden_case.h"

namespace golden {

// Tool name ("vornak", "mavren") to the executable to copy.
using ToolPaths = std::map<std::string, std::filesystem::path>;

// The uid and gid of the unprivileged user that "RUN: user=nobody" runs a tool as.
inline constexpr unsigned kUnprivilegedId = 65534;

// Runs |file| and returns the mismatches found (empty when the case passes). With |rebase| the
// expectations of |file| are replaced by what happened instead of being compared. A case that
// runs a tool as another user needs root; without it the case is not run and |*skipped| (when
// given) is set. |inspect|, when given, is called with the case's folder after its last directive,
// before the folder is removed.
std::vector<std::string> RunCase(
    CaseFile* file, const ToolPaths& tools, bool rebase, bool* skipped = nullptr,
    const std::function<void(const std::filesystem::path& folder)>& inspect = nullptr);

}  // namespace golden
