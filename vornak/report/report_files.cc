/*
 * Holds the optional map and listing as ReplacingFiles. The constructor trims their paths and
 * creates the temporaries before the build. It also refuses any two of map, listing and compiled
 * file that share a final path. Write fills and commits the map first, then the listing, and
 * throws platform::Error on any failure.
 */
#include "vornak/report/report_files.h"

#include "platform/error.h"
#include "platform/text.h"
#include "vornak/report/build_map.h"
#include "vornak/report/listing.h"
#include "vornak/report/map_format.h"

namespace vornak {
namespace {

std::optional<platform::ReplacingFile> Create(const std::string& path) {
  std::optional<platform::ReplacingFile> file = platform::ReplacingFile::Create(path);
  // A failed creation becomes an exception, so callers never hold an empty optional from here.
  if (!file) throw platform::Error("Cannot create file " + path);
  return file;
}

void Commit(const std::string& path, platform::ReplacingFile& file) {
  if (!file.Commit()) throw platform::Error("Cannot write file " + path);
}

}  // namespace

ReportFiles::ReportFiles(const Options& options,
                         const std::optional<platform::ReplacingFile>& output) {
  if (!options.map.empty()) {
    // The trimmed path is kept for messages and for Paths.
    map_path_ = std::string(platform::Trim(options.map));
    map_format_ = options.map_format;
    map_ = Create(map_path_);
  }
  if (!options.listing.empty()) {
    listing_path_ = std::string(platform::Trim(options.listing));
    listing_ = Create(listing_path_);
  }
  const auto same = [](const std::optional<platform::ReplacingFile>& a,
                       const std::optional<platform::ReplacingFile>& b) {
    // An absent file never matches, so a build without a map or listing passes.
    return a && b && a->final_path() == b->final_path();
  };
  if (same(map_, listing_)) {
    throw platform::Error("The map and the listing would be one file: " + map_path_);
  }
  // The message names the map when the map is the one that matches the output, else the listing.
  if (same(map_, output) || same(listing_, output)) {
    throw platform::Error("The compiled file would be written over by the " +
                          std::string(same(map_, output) ? "map" : "listing") + ": " +
                          (same(map_, output) ? map_path_ : listing_path_));
  }
}

std::vector<std::pair<std::string, std::string>> ReportFiles::Paths() const {
  std::vector<std::pair<std::string, std::string>> paths;
  if (map_) paths.emplace_back(map_path_, map_->final_path());
  if (listing_) paths.emplace_back(listing_path_, listing_->final_path());
  return paths;
}

void ReportFiles::Write(const BuildState& state, const SourceIndex& index,
                        const SourceOpener& sources) {
  if (map_) {
    // The map is formatted wholly in memory and written in one call.
    if (!map_->Write(FormatMap(CollectBuildMap(state, index), map_format_))) {
      throw platform::Error("Cannot write file " + map_path_);
    }
    Commit(map_path_, *map_);
  }
  if (listing_) {
    bool written = true;
    WriteListing(state, index, sources,
                 [&](std::string_view text) { written = listing_->Write(text) && written; });
    if (!written) throw platform::Error("Cannot write file " + listing_path_);
    Commit(listing_path_, *listing_);
  }
}

}  // namespace vornak
