// What the server knows of one project: its last build in memory, and the answers drawn from it.
// Every answer speaks of places in files (a path, a 0-based line, byte offsets in the line as the
// file holds it); turning them into the protocol's positions is the server's business. The server
// asks; it never reads the sources itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/project_build.h"

namespace lsp {

inline constexpr size_t kLineEnd = SIZE_MAX;  // a place that runs to the end of its line

struct Place {
  std::string path;
  int64_t line = 0;  // 0-based
  size_t begin = 0;  // bytes from the line's start
  size_t end = 0;
  friend bool operator==(const Place&, const Place&) = default;
};

struct FileDiagnostic {
  Place place;
  vornak::Severity severity = vornak::Severity::kError;
  std::string message;
  std::string code;  // the warning's name, if it is one
  struct Related {
    Place place;
    std::string message;
    friend bool operator==(const Related&, const Related&) = default;
  };
  std::vector<Related> related;  // the notes that go with it
  friend bool operator==(const FileDiagnostic&, const FileDiagnostic&) = default;
};

struct HoverAnswer {
  Place place;
  std::string markdown;
};

enum class CompletionKind { kInstruction, kKeyword, kLabel, kMission, kVariable, kModel, kObject };

struct CompletionEntry {
  std::string label;
  CompletionKind kind;
  std::string detail;
};

struct CompletionAnswer {
  Place replace;  // the text the entries replace: what has been typed of the word
  std::vector<CompletionEntry> entries;
};

struct SymbolAnswer {
  std::string name;
  enum class Kind { kLabel, kMission } kind;
  Place place;
  std::string container;  // the file's name
};

class ProjectAnalysis {
 public:
  explicit ProjectAnalysis(std::unique_ptr<ProjectBuild> build) : build_(std::move(build)) {}

  const ProjectBuild& build() const { return *build_; }
  // The files the project reads, canonical, each once.
  std::vector<std::string> Files() const;
  bool Reads(const std::string& path) const { return build_->PartOf(path).has_value(); }

  // Every diagnostic of the build, each with the file it belongs to. One that belongs to no file
  // is put at the start of the main part.
  std::vector<FileDiagnostic> Diagnostics() const;

  // |line_text| is the text of the line asked about, where the answer depends on what has been
  // typed; |column| is a byte offset into the line.
  std::optional<HoverAnswer> Hover(const std::string& path, int64_t line, size_t column) const;
  std::optional<CompletionAnswer> Complete(const std::string& path, int64_t line, size_t column,
                                           std::string_view line_text) const;
  std::vector<Place> Definition(const std::string& path, int64_t line, size_t column) const;
  std::vector<Place> References(const std::string& path, int64_t line, size_t column,
                                bool include_declaration) const;
  std::vector<SymbolAnswer> DocumentSymbols(const std::string& path) const;
  // Labels of every part whose name holds |query| (any case).
  std::vector<SymbolAnswer> LabelSymbols(std::string_view query) const;

 private:
  Place PlaceOf(const vornak::SourceSpan& span) const;
  // The mention at a place of |path|'s part, if any.
  const vornak::Mention* MentionAt(const std::string& path, int64_t line, size_t column) const;
  std::string HoverOfMention(const vornak::Mention& mention, uint32_t part) const;
  std::string HoverOfInstruction(const vornak::InstructionSite& site) const;
  std::vector<CompletionEntry> LabelEntries(uint32_t part) const;
  std::vector<CompletionEntry> MissionEntries() const;

  std::unique_ptr<ProjectBuild> build_;
};

}  // namespace lsp
