// An index of a build's sources: where every label, global variable, object and mission part is
// defined and mentioned, and where every instruction stands in its file and in the compiled file.
// Editors navigate by it, and listings and maps are written from it.
//
// A build fills an index only when one is given (BuildState::index): the reader reports each
// directive, label line and instruction it takes, the pipeline reports the layout, and Finish
// settles what only the whole project can tell (which label a reference reaches, which part a
// mission name is). A build without one does none of this work.
//
// Places are those of the diagnostics: a part, a 1-based line, and a 1-based byte column and a
// length in the line as the file holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vornak/core/instruction.h"
#include "vornak/core/name_table.h"
#include "vornak/core/parameter_text.h"

namespace vornak {

struct BuildState;
struct Symbols;

struct SourceSpan {
  uint32_t part = 0;
  int64_t line = 0;
  uint32_t column = 0;
  uint32_t length = 0;
};

enum class SymbolKind : uint8_t {
  kLabel,         // symbol: the index's label id
  kVariable,      // symbol: the VariableList id
  kModel,         // symbol: the model's index in the catalogue
  kLocalObject,   // symbol: the LocalObjectList id
  kListedObject,  // symbol: the entry number (from 1) of an object table the source lists
  kMission,       // symbol: the mission's part number
};

inline constexpr uint32_t kNoSymbol = UINT32_MAX;  // a mention that names nothing known

// One mention of a symbol in a source line.
struct Mention {
  SymbolKind kind;
  bool definition = false;  // a label line; a #mission line (which makes the part)
  uint32_t symbol = kNoSymbol;
  SourceSpan span;
};

struct InstructionSite {
  SourceSpan word;      // the instruction word, with its "!"; for raw bytes, "#bytes"
  uint16_t opcode = 0;  // 0 for raw bytes
  bool negated = false;
  int64_t offset = -1;  // from the start of its part, once laid out
  int64_t size = 0;     // its encoded bytes, once laid out
};

struct LabelSymbol {
  uint32_t part = 0;  // the part whose label it is, or for an undefined name the referring part
  std::string name;   // upper case
  std::optional<SourceSpan> definition;  // the first label line of the name; none: undefined
  int64_t offset = -1;                   // from the start of its part, once laid out
};

struct PartLayout {
  int64_t start = -1;  // offset of the part's first instruction in the compiled file
  int64_t size = -1;
};

class SourceIndex {
 public:
  // Fed by the reader, for part |part| at its 1-based |line|. |raw| is the line as the file holds
  // it; the offsets are 0-based into it.
  void MissionDirective(uint32_t part, int64_t line, size_t name_offset, size_t name_length,
                        uint32_t mission_part);
  void LabelLine(uint32_t part, int64_t line, size_t at_offset, size_t length,
                 std::string_view upper_name);
  // An instruction that was built: its word runs from |word_offset| to |params_offset|, where
  // its parameter text begins. |symbols| holds the names construction registered.
  void Instruction(uint32_t part, int64_t line, std::string_view raw, size_t word_offset,
                   size_t params_offset, uint16_t opcode, bool negated, const Symbols& symbols);

  // Raw bytes in place of an instruction: a "#bytes" line, its word from |word_offset|.
  void RawBytes(uint32_t part, int64_t line, size_t word_offset, size_t word_length);

  // Fed by the layout as it sizes the |position|th record of |part| (an instruction or #bytes).
  void Placed(size_t part, size_t position, int64_t offset, int64_t size);
  // Fed by the pipeline once every part is laid out: part starts and label offsets.
  void LaidOut(const BuildState& state);

  // Settles label references and mission names; call once reading is over (whether or not the
  // build went on to its end).
  void Finish(const BuildState& state);

  size_t part_count() const { return mentions_.size(); }
  // Every mention in |part|, in source order.
  const std::vector<Mention>& mentions(uint32_t part) const;
  // Every instruction built from |part|, and its raw bytes, in source order: one per record.
  const std::vector<InstructionSite>& instructions(uint32_t part) const;
  const LabelSymbol& label(uint32_t id) const { return labels_[id]; }
  size_t label_count() const { return labels_.size(); }
  // The labels defined in |part|, in order of definition.
  std::vector<uint32_t> LabelsOf(uint32_t part) const;
  // The layout of |part|; -1 when the build stopped before it.
  PartLayout layout(uint32_t part) const;

  // The mention or instruction word at a place of |part|, if any.
  const Mention* MentionAt(uint32_t part, int64_t line, uint32_t column) const;
  const InstructionSite* InstructionAt(uint32_t part, int64_t line, uint32_t column) const;

  // Every mention of the symbol, in part and source order.
  std::vector<Mention> MentionsOf(SymbolKind kind, uint32_t symbol) const;
  // The first mention of the symbol that is its definition, else its first mention of all.
  std::optional<Mention> FirstMention(SymbolKind kind, uint32_t symbol) const;

 private:
  void Grow(uint32_t part);
  // |prefix| and |name| upper-cased, in key_: the spelling the symbol tables keep.
  void Folded(char prefix, std::string_view name);
  void LabelKey(uint32_t part, std::string_view name);
  uint32_t LabelId(uint32_t part, std::string_view name);

  std::vector<std::vector<Mention>> mentions_;  // by part
  std::vector<std::vector<InstructionSite>> instructions_;
  std::vector<PartLayout> layouts_;
  std::vector<LabelSymbol> labels_;
  NameTable label_ids_;  // by the part's number in four bytes and the name: the label's id
  // Mission references met, by mention: the name, until Finish turns it into a part.
  struct PendingMission {
    uint32_t part;
    size_t mention;
    std::string name;
  };
  std::vector<PendingMission> pending_missions_;
  std::string key_;  // scratch
  std::string name_;
  ParameterLayout layout_;
};

}  // namespace vornak
