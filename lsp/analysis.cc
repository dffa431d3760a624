// Diagnostics, navigation and symbols of a project. Hover texts are in hover.cc and completion
// in completion.cc.
#include "lsp/analysis.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "platform/paths.h"
#include "platform/text.h"

namespace lsp {
namespace {

using vornak::Mention;
using vornak::SymbolKind;

// A diagnostic's place: its file, its line (0 for the file as a whole), its column (0 for the
// line as a whole) and length.
Place DiagnosticPlace(const vornak::SourceLocation& location, std::string path) {
  Place place{std::move(path), 0, 0, 0};
  if (location.line <= 0) return place;
  place.line = location.line - 1;
  // No column means the diagnostic covers the whole line: begin stays 0 and end is kLineEnd.
  if (location.column <= 0) {
    place.end = kLineEnd;
    return place;
  }
  place.begin = static_cast<size_t>(location.column - 1);
  place.end = place.begin + static_cast<size_t>(std::max<int64_t>(location.length, 0));
  return place;
}

// Only the last component of the path, used as a symbol's container.
std::string FileName(const std::string& path) { return std::string(platform::FileNamePart(path)); }

}  // namespace

// Paths keep the order of their first part; the set drops a path that a later part reads again.
std::vector<std::string> ProjectAnalysis::Files() const {
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (const std::string& path : build_->part_paths) {
    if (seen.insert(path).second) files.push_back(path);
  }
  return files;
}

std::vector<FileDiagnostic> ProjectAnalysis::Diagnostics() const {
  // A diagnostic whose file the build cannot name goes to the first part's path, or to the build's
  // operand when no part was read.
  const std::string fallback =
      build_->part_paths.empty() ? build_->operand : build_->part_paths.front();
  std::vector<FileDiagnostic> found;
  for (const vornak::Diagnostic& diagnostic : build_->state.diagnostics.list()) {
    std::string path = build_->PathOf(diagnostic.location.file);
    if (path.empty()) path = fallback;
    Place place = DiagnosticPlace(diagnostic.location, std::move(path));
    // A note is attached to the diagnostic found just before it; a note that comes before any
    // diagnostic is dropped.
    if (diagnostic.severity == vornak::Severity::kNote) {
      if (!found.empty()) found.back().related.push_back({std::move(place), diagnostic.message});
      continue;
    }
    FileDiagnostic entry;
    entry.place = std::move(place);
    entry.severity = diagnostic.severity;
    entry.message = diagnostic.message;
    // Only warnings carry a code, which is the warning's name.
    if (diagnostic.warning) entry.code = std::string(vornak::WarningName(*diagnostic.warning));
    found.push_back(std::move(entry));
  }
  return found;
}

Place ProjectAnalysis::PlaceOf(const vornak::SourceSpan& span) const {
  Place place;
  if (span.part < build_->part_paths.size()) place.path = build_->part_paths[span.part];
  place.line = span.line - 1;
  place.begin = span.column - 1;
  place.end = place.begin + span.length;
  return place;
}

// Converts the 0-based line and column to the index's 1-based ones. A path that no part reads has
// no mention.
const Mention* ProjectAnalysis::MentionAt(const std::string& path, int64_t line,
                                          size_t column) const {
  const std::optional<uint32_t> part = build_->PartOf(path);
  if (!part) return nullptr;
  return build_->index.MentionAt(*part, line + 1, static_cast<uint32_t>(column + 1));
}

std::vector<Place> ProjectAnalysis::Definition(const std::string& path, int64_t line,
                                               size_t column) const {
  const Mention* mention = MentionAt(path, line, column);
  // A mention that names no symbol has no definition and no references.
  if (mention == nullptr || mention->symbol == vornak::kNoSymbol) return {};
  const vornak::SourceIndex& index = build_->index;
  switch (mention->kind) {
    case SymbolKind::kLabel:
      if (const auto& definition = index.label(mention->symbol).definition) {
        return {PlaceOf(*definition)};
      }
      return {};
    // A mission symbol is a part number, and its definition is the start of that part's file.
    case SymbolKind::kMission:
      if (mention->symbol < build_->part_paths.size()) {
        return {Place{build_->part_paths[mention->symbol], 0, 0, 0}};
      }
      return {};
    // These kinds have no declaring line, so the first mention the index holds stands in as the
    // definition.
    case SymbolKind::kVariable:
    case SymbolKind::kModel:
    case SymbolKind::kLocalObject:
    case SymbolKind::kListedObject:
      if (const std::optional<Mention> first = index.FirstMention(mention->kind, mention->symbol)) {
        return {PlaceOf(first->span)};
      }
      return {};
  }
  return {};
}

std::vector<Place> ProjectAnalysis::References(const std::string& path, int64_t line, size_t column,
                                               bool include_declaration) const {
  const Mention* mention = MentionAt(path, line, column);
  if (mention == nullptr || mention->symbol == vornak::kNoSymbol) return {};
  std::vector<Place> places;
  // A file read as two parts mentions everything twice; each place is given once.
  std::set<std::tuple<uint32_t, int64_t, uint32_t>> seen;
  for (const Mention& use : build_->index.MentionsOf(mention->kind, mention->symbol)) {
    // A mention flagged as a definition is left out unless the declaration was asked for.
    if (use.definition && !include_declaration) continue;
    Place place = PlaceOf(use.span);
    // Both parts that read one file resolve through PartOf to the same part number, so their twin
    // mentions share a key. A path that no part reads falls back to the span's own part.
    const auto part = build_->PartOf(place.path).value_or(use.span.part);
    if (seen.insert({part, use.span.line, use.span.column}).second) {
      places.push_back(std::move(place));
    }
  }
  return places;
}

// Only definitions in the asked file's part are listed: labels as "@NAME", missions as "#mission
// name".
std::vector<SymbolAnswer> ProjectAnalysis::DocumentSymbols(const std::string& path) const {
  std::vector<SymbolAnswer> symbols;
  const std::optional<uint32_t> part = build_->PartOf(path);
  if (!part) return symbols;
  const vornak::SourceIndex& index = build_->index;
  for (const Mention& mention : index.mentions(*part)) {
    if (!mention.definition) continue;
    if (mention.kind == SymbolKind::kLabel) {
      symbols.push_back({"@" + index.label(mention.symbol).name, SymbolAnswer::Kind::kLabel,
                         PlaceOf(mention.span), FileName(path)});
    } else if (mention.kind == SymbolKind::kMission &&
               mention.symbol < build_->state.part_list.size()) {
      const std::string& mission = build_->state.part_list[mention.symbol];
      std::string name(platform::FileNamePart(mission));
      // "dock.gsr" becomes "dock".
      if (name.size() > 4) name.resize(name.size() - 4);  // without ".gsr"
      symbols.push_back({"#mission " + name, SymbolAnswer::Kind::kMission, PlaceOf(mention.span),
                         FileName(path)});
    }
  }
  return symbols;
}

// The query is upper-cased and searched for as a substring of each label's stored name. An empty
// query matches every label.
std::vector<SymbolAnswer> ProjectAnalysis::LabelSymbols(std::string_view query) const {
  const std::string wanted = platform::UpperAscii(query);
  std::vector<SymbolAnswer> symbols;
  const vornak::SourceIndex& index = build_->index;
  std::set<std::string> files_done;
  for (uint32_t part = 0; part < index.part_count(); ++part) {
    // Parts that have no path in part_paths end the walk.
    if (part >= build_->part_paths.size()) break;
    const std::string& path = build_->part_paths[part];
    // A file read as two parts is listed once, from its first part.
    if (!files_done.insert(path).second) continue;
    for (const uint32_t id : index.LabelsOf(part)) {
      const vornak::LabelSymbol& label = index.label(id);
      if (label.name.find(wanted) == std::string::npos) continue;
      symbols.push_back({"@" + label.name, SymbolAnswer::Kind::kLabel, PlaceOf(*label.definition),
                         FileName(path)});
    }
  }
  return symbols;
}

}  // namespace lsp
