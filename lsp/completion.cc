// Completion reads what has been typed of the line with the language's own rules: the first word
// of an instruction line is its instruction word, a "#" line a directive, and in the parameters
// the character before a name says its kind. The line being typed is seldom one the last build
// could read, so its words are taken from the text, and the names offered from the build.
#include <dirent.h>

#include <algorithm>
#include <set>

#include "lsp/analysis.h"
#include "platform/text.h"
#include "vornak/core/opcode_table.h"

namespace lsp {
namespace {

// Matched in any case after "#", as in "#mission" or "#MISSION".
constexpr std::string_view kMissionWord = "MISSION";

// Returns the first index at or after |at| that is not blank, or the text's size if there is none.
size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && platform::IsBlankOrControl(text[at])) ++at;
  return at;
}

// Empty text passes, so a bare "#" or a bare "$" still opens a completion.
bool AllIdentifier(std::string_view text) {
  return std::all_of(text.begin(), text.end(), platform::IsIdentifierChar);
}

// What kind of name is being typed, and where it begins.
struct Context {
  enum class Kind { kNone, kInstruction, kDirective, kMission, kLabel, kVariable, kObject } kind;
  size_t begin = 0;
};

// The column is clamped to the line's length. A cursor at or before the first non-blank character
// is typing the instruction word, and the replacement starts at the cursor.
Context ContextAt(std::string_view line, size_t column) {
  column = std::min(column, line.size());
  const size_t first = SkipBlanks(line, 0);
  if (first >= column) return {Context::Kind::kInstruction, column};
  const std::string_view typed = line.substr(first, column - first);
  // A comment line or a label line offers nothing.
  switch (typed[0]) {
    case ';':
    case '@':
      return {Context::Kind::kNone};
    case '#': {
      const std::string_view after = typed.substr(1);
      // "#mis" is still the directive word, and its replacement starts after the "#".
      if (AllIdentifier(after)) return {Context::Kind::kDirective, first + 1};
      // With "#mission do" and the cursor at the end, after is "mission do" and word_end is 7, so
      // after[7] is a blank. The name then starts at typed index 9, "do". "#missionx y" fails the
      // blank check and offers nothing.
      const size_t word_end = std::min(after.size(), kMissionWord.size());
      if (!platform::EqualsIgnoringAsciiCase(after.substr(0, word_end), kMissionWord) ||
          word_end == after.size() || !platform::IsBlankOrControl(after[word_end])) {
        return {Context::Kind::kNone};
      }
      const size_t name = SkipBlanks(typed, 1 + word_end);
      if (!AllIdentifier(typed.substr(name))) return {Context::Kind::kNone};
      return {Context::Kind::kMission, first + name};
    }
    default:
      break;
  }
  // With no blank typed yet, the cursor is still inside the instruction word. A leading '!' stays
  // out of the replaced text.
  const size_t word_end = typed.find_first_of(" \t");
  if (word_end == std::string_view::npos) {
    return {Context::Kind::kInstruction, first + (typed[0] == '!' ? 1 : 0)};
  }
  // A ';' earlier on the line starts a comment, and the cursor lies inside it.
  if (typed.find(';') != std::string_view::npos) return {Context::Kind::kNone};
  size_t begin = column;
  while (begin > first && platform::IsIdentifierChar(line[begin - 1])) --begin;
  if (begin == first) return {Context::Kind::kNone};
  switch (line[begin - 1]) {
    case '$':
      return {Context::Kind::kVariable, begin};
    case '%':
      return {Context::Kind::kObject, begin};
    case '&':
      return {Context::Kind::kMission, begin};
    case '@':
      return {Context::Kind::kLabel, begin};
    default:
      return {Context::Kind::kNone};
  }
}

// An open list has no fixed count; any other count is written with its plural.
std::string CountText(int32_t count) {
  if (count == vornak::kOpenList) return "open list";
  return std::to_string(count) + (count == 1 ? " parameter" : " parameters");
}

}  // namespace

// Offers the part's own labels first, then those of the main part (part 0), each name once. For
// part 0 itself the loop runs only once.
std::vector<CompletionEntry> ProjectAnalysis::LabelEntries(uint32_t part) const {
  std::vector<CompletionEntry> entries;
  const vornak::SourceIndex& index = build_->index;
  std::set<std::string> names;
  for (const uint32_t from : {part, 0u}) {
    for (const uint32_t id : index.LabelsOf(from)) {
      const std::string& name = index.label(id).name;
      if (!names.insert(name).second) continue;  // this part's own comes first
      entries.push_back({name, CompletionKind::kLabel, from == 0 ? "main part" : "this mission"});
    }
    if (part == 0) break;
  }
  return entries;
}

// Reads the mission folder from disk. It keeps files whose name ends in ".gsr" in any case and
// whose stem is an identifier. The label is the stem and the detail is the full file name. Sorting
// gives a fixed order, whatever order readdir returns.
std::vector<CompletionEntry> ProjectAnalysis::MissionEntries() const {
  std::vector<CompletionEntry> entries;
  if (build_->mission_folder.empty()) return entries;
  DIR* dir = opendir(build_->mission_folder.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= 4 ||
        !platform::EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".gsr") ||
        !AllIdentifier(name.substr(0, name.size() - 4))) {
      continue;
    }
    entries.push_back({std::string(name.substr(0, name.size() - 4)), CompletionKind::kMission,
                       std::string(name)});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const CompletionEntry& a, const CompletionEntry& b) { return a.label < b.label; });
  return entries;
}

std::optional<CompletionAnswer> ProjectAnalysis::Complete(const std::string& path, int64_t line,
                                                          size_t column,
                                                          std::string_view line_text) const {
  const Context context = ContextAt(line_text, column);
  if (context.kind == Context::Kind::kNone) return std::nullopt;
  CompletionAnswer answer;
  // The replaced range runs from where the word begins to the cursor, both clamped to the line.
  answer.replace = {path, line, context.begin, std::min(column, line_text.size())};
  const vornak::BuildState& state = build_->state;
  std::vector<CompletionEntry>& entries = answer.entries;
  switch (context.kind) {
    case Context::Kind::kNone:
      break;
    case Context::Kind::kInstruction:
      // Every opcode in the range is tried. Unnamed opcodes and names that are not identifiers are
      // skipped. The detail shows the number as four hex digits, as in "004D".
      for (uint16_t opcode = vornak::kMinOpcode; opcode <= vornak::kMaxOpcode; ++opcode) {
        const vornak::OpcodeDef& def = state.opcodes.Def(opcode);
        if (def.name.empty() || !AllIdentifier(def.name)) continue;
        char number[8];
        std::snprintf(number, sizeof number, "%04X", opcode);
        entries.push_back({def.name, CompletionKind::kInstruction,
                           std::string(number) + " · " + CountText(def.count)});
      }
      break;
    case Context::Kind::kDirective:
      entries.push_back({"mission", CompletionKind::kKeyword, "a further script part"});
      break;
    case Context::Kind::kMission:
      entries = MissionEntries();
      break;
    case Context::Kind::kLabel:
      // A path that the build does not read gets the main part's labels.
      entries = LabelEntries(build_->PartOf(path).value_or(0));
      break;
    case Context::Kind::kVariable:
      // The spelling's first character is dropped, because the replaced text begins after the
      // prefix character typed before the name.
      for (const uint32_t id : state.symbols.variables.IdsInOrder()) {
        const std::string& name = state.symbols.variables.Spelling(id);
        std::string detail = "global variable";
        if (id < state.variable_offsets.size()) {
          detail += ", offset " + std::to_string(state.variable_offsets[id]);
        }
        entries.push_back({name.substr(1), CompletionKind::kVariable, std::move(detail)});
      }
      break;
    case Context::Kind::kObject:
      for (const vornak::ModelCatalogue::Model& model : state.models.models()) {
        entries.push_back({model.name.substr(1), CompletionKind::kModel, "model " + model.number});
      }
      // Local objects follow the entries a source lists in the object table.
      for (const uint32_t id : state.symbols.local_objects.IdsInOrder()) {
        // Numbering comes after the listed objects: with 3 listed objects, slot 0 is shown as
        // "-4".
        const uint32_t number =
            state.symbols.listed_object_count + state.symbols.local_objects.Slot(id) + 1;
        entries.push_back({state.symbols.local_objects.Spelling(id).substr(1),
                           CompletionKind::kObject, "local object -" + std::to_string(number)});
      }
      break;
  }
  return answer;
}

}  // namespace lsp
