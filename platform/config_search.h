// Where the tools look for their configuration and keep their state. A tool looks first in the
// folder of its executable, so that a tool folder carries its own configuration wherever it is
// copied; then in the user's and the system's configuration folders, by the XDG base directory
// rules. What a tool keeps between runs (vornak's result file) goes to the user's state folder.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Looks up an environment variable; none when it is unset. Tests give their own.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The variables of the running process.
Environment ProcessEnvironment();

// The configuration folders for |tool|, each ending in "/", in the order they are searched after
// the program's own folder: $XDG_CONFIG_HOME/TOOL/ (default $HOME/.config/TOOL/), then TOOL/ in
// each folder of the colon-separated $XDG_CONFIG_DIRS (default /etc/xdg). A variable that is
// unset, empty or not an absolute path counts as unset; without HOME the user's folder is left
// out.
std::vector<std::string> UserAndSystemConfigFolders(std::string_view tool, const Environment& env);

// The index of the first of |candidates| that is an existing regular file, or none. A candidate
// in a folder the user may not look into is passed over; anything but a file or a folder standing
// at a candidate throws Error, as FileExists does.
std::optional<size_t> FirstExistingFile(const std::vector<std::string>& candidates);

// $XDG_STATE_HOME/TOOL/ (default $HOME/.local/state/TOOL/), ending in "/"; none when neither
// variable names an absolute path.
std::optional<std::string> StateFolder(std::string_view tool, const Environment& env);

// Creates the folder |path| and every missing folder above it with |mode| (the umask applies).
// An existing folder is fine. Throws Error "cannot create the folder PATH: REASON".
void CreateFolders(std::string_view path, mode_t mode);

}  // namespace platform
