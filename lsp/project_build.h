// One build of a project in memory, as `vornak --check` builds it (vornak::CheckBuild): the tool
// configuration and the project are read and checked, every source is read, laid out and encoded,
// and nothing is written. Open documents take the place of their files, and the build keeps an
// index of its sources for navigation.
//
// Paths in the project file and in the tool configuration are taken from the project file's
// folder, as when vornak runs in that folder (`vornak -C FOLDER PROJECT.ini`).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vornak/core/build_state.h"
#include "vornak/core/source_index.h"

namespace lsp {

struct BuildSettings {
  std::string opcodes;      // the opcode file, in place of the configuration's; absolute
  std::string ide;          // the IDE file, in place of the configuration's; absolute
  std::string tool_config;  // the configuration vornak would read; empty when none was found
};

// The texts of the open documents, by their absolute, canonical paths.
using Overlay = std::map<std::string, std::string>;

struct ProjectBuild {
  std::string operand;         // the project file, or a main source file built alone; canonical
  std::string folder;          // the folder paths are taken from, ending in "/"
  std::string mission_folder;  // where #mission names its files, canonical, ending in "/"
  vornak::BuildState state;
  vornak::SourceIndex index;
  bool started = false;  // the configuration and the project file passed their checks
  bool ok = false;       // the build found no error
  // Each part's file, canonical; parallel to state.part_list.
  std::vector<std::string> part_paths;

  // The canonical path of a diagnostic's file (as the build shows it); empty for none.
  std::string PathOf(std::string_view shown) const;
  // The first part read from the file at |path|, if any.
  std::optional<uint32_t> PartOf(const std::string& path) const;
};

std::unique_ptr<ProjectBuild> BuildProject(const std::string& operand,
                                           const BuildSettings& settings, const Overlay& overlay);

}  // namespace lsp
