// The plan of an exact disassembly (exact=1): what of each part becomes instruction lines and what
// raw bytes, where labels stand, and how every name is spelled, so that the text assembles back to
// the input byte for byte whoever wrote it.
//
// An instruction stays an instruction line when the assembler writes exactly its bytes from that
// line: its opcode is one the assembler knows (1 to 1106), it lies wholly inside its part, and its
// parameters end as the opcode's count says (a fixed count without an end byte, an open list with
// one). Every parameter of such an instruction has a form that states its bytes. Whatever else a
// part holds is raw bytes in place. A jump names a label where the label reads back to the value
// stored; other targets stay numbers. Names (labels, variables, objects, opcodes) are used only
// where the assembler maps them back to the same thing, and stand-ins are chosen otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mavren/byte_reader.h"
#include "mavren/exact_header.h"
#include "mavren/names.h"
#include "mavren/reader.h"
#include "mavren/startup.h"

namespace mavren {

// The characters that end a parameter, and so a name in it, in an instruction line.
inline bool EndsParameter(char c) {
  return c == '!' || c == '$' || c == '%' || c == ',' || c == ';' || c == '@';
}

// A run of a part: one instruction line, or bytes that cannot be one.
struct ExactItem {
  int64_t start;
  int64_t end;
  bool raw;
};

class ExactPlan {
 public:
  // Plans the file that |reader| reads, after the scan pass. |instruction| is the decoder's record,
  // which the planning reuses. Throws platform::Error for a layout no source assembles to (see
  // exact_header.h).
  ExactPlan(ByteReader& reader, const NameTables& names, const DisSettings& settings,
            const ScriptLayout& layout, DecodedInstruction* instruction);

  const ExactHeader& header() const { return header_; }
  const std::vector<ExactItem>& items(int part) const { return items_[part]; }

  // The value a 32-bit parameter of |part| has in the file (the decoder makes a negative jump
  // target absolute).
  int64_t Stored(int part, const ParamSlot& slot) const {
    return slot.part_relative ? layout_.part_offsets[part] - slot.integer : slot.integer;
  }
  // Where a jump stored as |stored| in |part| leads, when a label there reads back to |stored|:
  // the start of an item of the part the value addresses (its own part for a negative value, the
  // main part otherwise), or that part's end.
  std::optional<int64_t> JumpLabel(int part, int64_t stored) const;
  // Whether a label line stands before the item or raw byte at |offset|.
  bool HasLabel(int64_t offset) const {
    return offset < static_cast<int64_t>(labels_.size()) && labels_[offset];
  }
  // Whether a label line ends |part|.
  bool HasLabelAtEnd(int part) const { return label_at_end_[part]; }
  const std::string& LabelName(int64_t offset) const { return label_names_.at(offset); }

  // Whether the header pins every variable at its offset (#variable), because the assembler's own
  // order would place them elsewhere.
  bool pins_variables() const { return pins_variables_; }
  // The variables the instruction lines use, by offset, each with its name.
  const std::vector<std::pair<uint16_t, std::string>>& variables() const { return variables_; }
  const std::string& VariableName(uint16_t offset) const {
    return variables_[variable_index_.at(offset)].second;
  }

  // Whether local object |number| (negative) can be written by its name.
  bool ObjectHasName(int64_t number) const {
    return number < 0 && -number < static_cast<int64_t>(object_named_.size()) &&
           object_named_[-number];
  }
  // How opcode |opcode| (1 to 1106) is written: its name, or its number in hexadecimal.
  const std::string& OpcodeSpelling(int opcode) const { return opcode_spellings_[opcode]; }

 private:
  void PlanPart(int part, ByteReader& reader, DecodedInstruction* instruction);
  bool IsLine(const DecodedInstruction& instruction, int64_t end, int64_t part_end) const;
  void PlaceLabels();
  void NameLabels();
  void NameVariables();
  void NameObjects();
  void SpellOpcodes();

  bool IsInMap(int64_t offset) const { return offset < static_cast<int64_t>(item_starts_.size()); }
  bool IsItemStart(int64_t offset) const { return IsInMap(offset) && item_starts_[offset]; }

  // No instruction begins past kMaxLabelOffset, so no item reaches past this byte.
  static constexpr int64_t kLastItemByte = kMaxLabelOffset + kMaxInstructionSize;

  const NameTables& names_;
  const DisSettings& settings_;
  const ScriptLayout& layout_;
  ExactHeader header_;
  std::vector<std::vector<ExactItem>> items_;
  // By file offset: where an item may begin (an instruction line's start, or any raw byte).
  std::vector<bool> item_starts_;
  std::vector<std::pair<int, int64_t>> jumps_;  // (part, stored value) of every line's jump
  std::vector<bool> labels_;                    // by file offset
  std::vector<bool> label_at_end_;              // by part
  std::unordered_map<int64_t, std::string> label_names_;
  std::vector<bool> used_variables_;  // by offset, 0 to 65535
  std::vector<std::pair<uint16_t, std::string>> variables_;
  std::unordered_map<uint16_t, size_t> variable_index_;
  bool pins_variables_ = false;
  std::vector<bool> object_named_;  // by entry number
  std::vector<std::string> opcode_spellings_;
};

}  // namespace mavren
