// The files a build writes besides the compiled file when asked: the map (--map) and the listing
// (--listing). Like the compiled file, each is written to a temporary file beside its path and
// renamed onto it only when complete, after the build has succeeded; a failed build leaves the
// earlier files as they were.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/replacing_file.h"
#include "vornak/core/build_state.h"
#include "vornak/core/source_index.h"
#include "vornak/core/statement_reader.h"
#include "vornak/options.h"

namespace vornak {

class ReportFiles {
 public:
  ReportFiles() = default;
  // Creates the temporary files for what |options| ask for. Throws platform::Error "Cannot create
  // file PATH" when one cannot be created, and when the map, the listing and the compiled file
  // |output| are not three files.
  ReportFiles(const Options& options, const std::optional<platform::ReplacingFile>& output);

  bool any() const { return map_.has_value() || listing_.has_value(); }
  // Each file's path as given and the path it replaces (see BuildState::other_outputs).
  std::vector<std::pair<std::string, std::string>> Paths() const;
  // Whether the build must keep its compiled file in memory for them.
  bool need_image() const { return listing_.has_value(); }

  // Writes them from |state|, built successfully with |index|, and renames them onto their paths.
  // Throws platform::Error when one cannot be written.
  void Write(const BuildState& state, const SourceIndex& index, const SourceOpener& sources);

 private:
  std::string map_path_;
  MapFormat map_format_ = MapFormat::kText;
  std::optional<platform::ReplacingFile> map_;
  std::string listing_path_;
  std::optional<platform::ReplacingFile> listing_;
};

}  // namespace vornak
