// A build for a program that shows the diagnostics itself, such as an editor's language server. It
// reads, lays out and encodes everything as a run of vornak does, but writes no compiled file and
// no result file and prints nothing; what it finds is in the returned state's diagnostics. The
// configuration and the project file are read from disk, the sources through a SourceOpener,
// which may serve an editor's unsaved buffers in place of the files.
#pragma once

#include <map>
#include <string>

#include "vornak/core/build_state.h"
#include "vornak/core/statement_reader.h"
#include "vornak/options.h"

namespace vornak {

// Checks the project of |options| (options.operand, the overrides, options.diagnostics) with the
// tool configuration at |tool_config_path|. The state holds the diagnostics, the symbols and, when
// reading succeeded, the parts. With |index|, the build fills it, and it is finished however far
// the build went. Throws only platform::Interrupted.
BuildState CheckBuild(const Options& options, const std::string& tool_config_path,
                      const SourceOpener& sources, SourceIndex* index = nullptr);

// The files on disk, but for those whose texts |buffers| holds, each by its absolute path as the
// file system knows it (the stored path's platform::NativePath, made absolute from the current
// directory). |buffers| must outlive the opener.
SourceOpener OverlaySources(const std::map<std::string, std::string>* buffers);

}  // namespace vornak
