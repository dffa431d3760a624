// The index reads an instruction's parameters with the layout that construction uses, so a
// mention stands where construction found its item; names are then looked up in the tables that
// construction filled, with the spellings it registered them under.
#include "vornak/core/source_index.h"

#include <algorithm>

#include "platform/text.h"
#include "vornak/core/build_state.h"
#include "vornak/core/encoder.h"
#include "vornak/core/instruction.h"

namespace vornak {
namespace {

// Returned by reference for parts never recorded, so callers always get a valid empty list.
const std::vector<Mention> kNoMentions;
const std::vector<InstructionSite> kNoInstructions;

// Whether |c| opens a parameter that names a symbol.
bool NamesSymbol(char c) { return c == '$' || c == '%' || c == '@' || c == '&'; }

bool Before(const SourceSpan& span, int64_t line, uint32_t column) {
  // Strictly before the span's end: a column equal to column + length still counts as covered, so
  // a place just after the last character hits the span.
  return span.line < line || (span.line == line && span.column + span.length < column);
}

// Example: a span at column 5 of length 3 covers columns 5 through 8.
bool Covers(const SourceSpan& span, int64_t line, uint32_t column) {
  return span.line == line && span.column <= column && column <= span.column + span.length;
}

// The first element of |items| (in source order) whose span covers the place, if any.
template <typename T, typename SpanOf>
const T* Covering(const std::vector<T>& items, int64_t line, uint32_t column, SpanOf span_of) {
  // partition_point needs every span ending before the place to come first, which holds because
  // items are pushed in source order within a part.
  auto found = std::partition_point(items.begin(), items.end(), [&](const T& item) {
    return Before(span_of(item), line, column);
  });
  if (found != items.end() && Covers(span_of(*found), line, column)) return &*found;
  return nullptr;
}

}  // namespace

void SourceIndex::Grow(uint32_t part) {
  if (mentions_.size() <= part) {
    mentions_.resize(part + 1);
    instructions_.resize(part + 1);
    layouts_.resize(part + 1);
  }
}

// The key of a label: its part's number in four bytes, then its name.
void SourceIndex::LabelKey(uint32_t part, std::string_view name) {
  // The part number's bytes are copied in host byte order; the key is only used to intern within
  // this index.
  key_.assign(reinterpret_cast<const char*>(&part), sizeof part);
  key_.append(name);
}

uint32_t SourceIndex::LabelId(uint32_t part, std::string_view name) {
  LabelKey(part, name);
  const uint32_t id = label_ids_.Intern(key_);
  // Interning a new key yields the next id, which equals labels_.size(); the new label has no
  // definition and offset -1 until LaidOut.
  if (id == labels_.size()) labels_.push_back({part, std::string(name), std::nullopt, -1});
  return id;
}

void SourceIndex::Folded(char prefix, std::string_view name) {
  // Reuses key_ as a buffer; the prefix is part of the key, so a variable and an object with the
  // same name never collide.
  key_.assign(1, prefix).append(name);
  platform::UpperAsciiInPlace(&key_);
}

void SourceIndex::MissionDirective(uint32_t part, int64_t line, size_t name_offset,
                                   size_t name_length, uint32_t mission_part) {
  Grow(std::max(part, mission_part));
  // Columns are 1-based, hence offset + 1.
  mentions_[part].push_back(
      {SymbolKind::kMission,
       true,
       mission_part,
       {part, line, static_cast<uint32_t>(name_offset + 1), static_cast<uint32_t>(name_length)}});
}

void SourceIndex::LabelLine(uint32_t part, int64_t line, size_t at_offset, size_t length,
                            std::string_view upper_name) {
  Grow(part);
  const uint32_t id = LabelId(part, upper_name);
  const SourceSpan span{part, line, static_cast<uint32_t>(at_offset + 1),
                        static_cast<uint32_t>(length)};
  // Only the first definition is kept; a later definition of the same name still adds a defining
  // mention.
  if (!labels_[id].definition) labels_[id].definition = span;
  mentions_[part].push_back({SymbolKind::kLabel, true, id, span});
}

void SourceIndex::Instruction(uint32_t part, int64_t line, std::string_view raw, size_t word_offset,
                              size_t params_offset, uint16_t opcode, bool negated,
                              const Symbols& symbols) {
  Grow(part);
  // The word's span runs from the instruction word up to where its parameters begin; its offset is
  // -1 until Placed.
  instructions_[part].push_back({{part, line, static_cast<uint32_t>(word_offset + 1),
                                  static_cast<uint32_t>(params_offset - word_offset)},
                                 opcode,
                                 negated,
                                 -1});
  const std::string_view params = raw.substr(params_offset);
  // Most parameters are numbers and strings, which name nothing.
  if (std::none_of(params.begin(), params.end(), NamesSymbol)) return;
  LayOutParameters(params, &layout_);
  for (const ParameterLayout::Item& item : layout_.items) {
    const std::string_view text = params.substr(item.begin, item.end - item.begin);
    const SourceSpan span{part, line, static_cast<uint32_t>(params_offset + item.begin + 1),
                          static_cast<uint32_t>(text.size())};
    const std::string_view name = text.substr(1);
    switch (text[0]) {
      case '$': {
        Folded('$', platform::Trim(name));
        const std::optional<uint32_t> folded = symbols.folded_variables.Find(key_);
        // A variable that construction did not register is still recorded, with kNoSymbol.
        const uint32_t id = folded ? symbols.folded_variable_ids[*folded] : kNoSymbol;
        mentions_[part].push_back({SymbolKind::kVariable, false, id, span});
        break;
      }
      case '%': {
        Folded('%', platform::Trim(name));
        const std::optional<uint32_t> spelling = symbols.object_spellings.Find(key_);
        // An object name that construction did not register records no mention at all.
        if (!spelling) break;
        const ObjectRef object = symbols.objects[*spelling];
        const SymbolKind kind = object.kind == ObjectRef::Kind::kModel ? SymbolKind::kModel
                                : object.kind == ObjectRef::Kind::kLocal
                                    ? SymbolKind::kLocalObject
                                    : SymbolKind::kListedObject;
        mentions_[part].push_back({kind, false, object.index, span});
        break;
      }
      case '@':
        // The name as construction keeps it: blanks after "@" stay, so "@ LOOP" names no label.
        name_.assign(name);
        platform::UpperAsciiInPlace(&name_);
        mentions_[part].push_back({SymbolKind::kLabel, false, LabelId(part, name_), span});
        break;
      case '&':
        // Mission numbers are known only once all parts are listed, so the mention's position is
        // kept and Finish fills in its symbol.
        pending_missions_.push_back(
            {part, mentions_[part].size(), std::string(platform::Trim(name))});
        mentions_[part].push_back({SymbolKind::kMission, false, kNoSymbol, span});
        break;
      default:
        break;
    }
  }
}

void SourceIndex::RawBytes(uint32_t part, int64_t line, size_t word_offset, size_t word_length) {
  Grow(part);
  instructions_[part].push_back(
      {{part, line, static_cast<uint32_t>(word_offset + 1), static_cast<uint32_t>(word_length)},
       0,
       false,
       -1});
}

void SourceIndex::LaidOut(const BuildState& state) {
  Grow(static_cast<uint32_t>(state.parts.size() - 1));
  for (size_t part = 0; part < state.parts.size(); ++part) {
    layouts_[part] = {state.parts[part].Start, state.parts[part].Size};
  }
  for (LabelSymbol& label : labels_) {
    if (!label.definition) continue;
    const ScriptPart& part = state.parts[label.part];
    const std::optional<uint32_t> id = part.label_names.Find(label.name);
    // After layout, label_offsets hold part-relative byte offsets; a name missing from the part's
    // table leaves the offset at -1.
    if (id && *id < part.label_offsets.size()) label.offset = part.label_offsets[*id];
  }
}

void SourceIndex::Placed(size_t part, size_t position, int64_t offset, int64_t size) {
  // Positions that were never recorded are ignored.
  if (part >= instructions_.size() || position >= instructions_[part].size()) return;
  InstructionSite& site = instructions_[part][position];
  site.offset = offset;
  site.size = size;
}

void SourceIndex::Finish(const BuildState& state) {
  if (!state.part_list.empty()) Grow(static_cast<uint32_t>(state.part_list.size() - 1));
  // A mission reaches its own labels first, and the main part's after them.
  for (std::vector<Mention>& mentions : mentions_) {
    for (Mention& mention : mentions) {
      if (mention.kind != SymbolKind::kLabel || mention.definition) continue;
      const LabelSymbol& wanted = labels_[mention.symbol];
      // Only undefined labels in missions fall back, and only when the main part defines the same
      // name.
      if (wanted.definition || wanted.part == 0) continue;
      LabelKey(0, wanted.name);
      const std::optional<uint32_t> main_label = label_ids_.Find(key_);
      if (main_label && labels_[*main_label].definition) mention.symbol = *main_label;
    }
  }
  const std::vector<int32_t> numbers =
      MissionNumbers(state.symbols.mission_names, state.part_list, state.mission_folder);
  for (const PendingMission& pending : pending_missions_) {
    const std::optional<uint32_t> id = state.symbols.mission_names.Find(pending.name);
    // A name that is not found, or that has no number, leaves the mention at kNoSymbol.
    if (id && *id < numbers.size() && numbers[*id] >= 0) {
      mentions_[pending.part][pending.mention].symbol = static_cast<uint32_t>(numbers[*id] + 1);
    }
  }
  // Cleared so that a second Finish does not apply the same mentions again.
  pending_missions_.clear();
}

const std::vector<Mention>& SourceIndex::mentions(uint32_t part) const {
  return part < mentions_.size() ? mentions_[part] : kNoMentions;
}

const std::vector<InstructionSite>& SourceIndex::instructions(uint32_t part) const {
  return part < instructions_.size() ? instructions_[part] : kNoInstructions;
}

std::vector<uint32_t> SourceIndex::LabelsOf(uint32_t part) const {
  std::vector<uint32_t> ids;
  for (const Mention& mention : mentions(part)) {
    if (mention.kind == SymbolKind::kLabel && mention.definition &&
        labels_[mention.symbol].definition->line == mention.span.line) {
      ids.push_back(mention.symbol);
    }
  }
  return ids;
}

PartLayout SourceIndex::layout(uint32_t part) const {
  return part < layouts_.size() ? layouts_[part] : PartLayout{};
}

const Mention* SourceIndex::MentionAt(uint32_t part, int64_t line, uint32_t column) const {
  return Covering(mentions(part), line, column, [](const Mention& m) { return m.span; });
}

const InstructionSite* SourceIndex::InstructionAt(uint32_t part, int64_t line,
                                                  uint32_t column) const {
  return Covering(instructions(part), line, column,
                  [](const InstructionSite& site) { return site.word; });
}

std::vector<Mention> SourceIndex::MentionsOf(SymbolKind kind, uint32_t symbol) const {
  std::vector<Mention> found;
  // Unresolved mentions share kNoSymbol, so they are never returned as mentions of one symbol.
  if (symbol == kNoSymbol) return found;
  for (const std::vector<Mention>& mentions : mentions_) {
    for (const Mention& mention : mentions) {
      if (mention.kind == kind && mention.symbol == symbol) found.push_back(mention);
    }
  }
  return found;
}

std::optional<Mention> SourceIndex::FirstMention(SymbolKind kind, uint32_t symbol) const {
  std::optional<Mention> first;
  for (const Mention& mention : MentionsOf(kind, symbol)) {
    // A defining mention wins over earlier uses; with none, the first use in part and source order
    // is returned.
    if (mention.definition) return mention;
    if (!first) first = mention;
  }
  return first;
}

}  // namespace vornak
