// The plan is made in one more walk over the parts, after the scan pass: every instruction is
// decoded once to sort the lines from the raw bytes and to gather the jumps and variables of the
// lines; labels, names and the header's statements follow from what was gathered.
#include "mavren/exact_plan.h"

#include <algorithm>
#include <unordered_set>

#include "mavren/writer.h"
#include "platform/collation.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace mavren {
namespace {

// Whether a name read from the opcode file can stand after "$" in a line and in a #variable line,
// and come back as itself.
bool IsVariableName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    if (platform::IsBlankOrControl(c) || EndsParameter(c)) return false;
  }
  return true;
}

bool IsLabelName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), platform::IsIdentifierChar);
}

// Whether "%" and |name| in a line reads back as |name|: the name runs to the next "," or ";"
// and is trimmed.
bool IsObjectName(std::string_view name) {
  for (const char c : name) {
    if (c == ',' || c == ';' || c == '\r' || c == '\n') return false;
  }
  return platform::Trim(name) == name;
}

}  // namespace

ExactPlan::ExactPlan(ByteReader& reader, const NameTables& names, const DisSettings& settings,
                     const ScriptLayout& layout, DecodedInstruction* instruction)
    : names_(names),
      settings_(settings),
      layout_(layout),
      header_(ReadExactHeader(reader, layout)),
      item_starts_(std::min(reader.size(), kLastItemByte) + 1),
      labels_(item_starts_.size()),
      used_variables_(UINT16_MAX + 1) {
  const int parts = layout.mission_count() + 1;
  items_.resize(parts);
  label_at_end_.resize(parts);
  for (int p = 0; p < parts; ++p) PlanPart(p, reader, instruction);
  PlaceLabels();
  NameLabels();
  NameVariables();
  NameObjects();
  SpellOpcodes();
}

void ExactPlan::PlanPart(int part, ByteReader& reader, DecodedInstruction* instruction) {
  std::vector<ExactItem>& items = items_[part];
  auto add = [&](int64_t start, int64_t end, bool raw) {
    if (raw && !items.empty() && items.back().raw) {
      items.back().end = end;
    } else {
      items.push_back({start, end, raw});
    }
    if (raw) {
      for (int64_t at = start; at < end && IsInMap(at); ++at) item_starts_[at] = true;
    } else {
      if (IsInMap(start)) item_starts_[start] = true;
    }
  };
  const int64_t part_end = layout_.part_offsets[part + 1];
  // The walk of the scan pass, which has read every one of these instructions already.
  WalkPart(reader, layout_, part, [&] {
    const int64_t start = reader.offset();
    if (start > kMaxLabelOffset) {
      throw reader.ErrorAt(start, "an instruction begins past offset " +
                                      platform::DecimalText(kMaxLabelOffset) +
                                      ", the last a label can mark");
    }
    DecodeInstruction(reader, names_.opcodes, layout_, part, instruction);
    const int64_t end = reader.offset();
    if (!IsLine(*instruction, end, part_end)) {
      add(start, std::min(end, part_end), true);
      return;
    }
    add(start, end, false);
    const bool jump = IsJumpOpcode(instruction->opcode);
    for (int j = 1; j <= instruction->param_count; ++j) {
      const ParamSlot& slot = instruction->slots[j];
      if (slot.type == static_cast<uint8_t>(DataType::kGlobalVar)) {
        used_variables_[static_cast<uint16_t>(slot.integer)] = true;
      } else if (jump && slot.type == static_cast<uint8_t>(DataType::kInt32)) {
        jumps_.emplace_back(part, Stored(part, slot));
      }
    }
  });
  // The walk leaves a last byte alone.
  if (reader.offset() < part_end) add(reader.offset(), part_end, true);
}

bool ExactPlan::IsLine(const DecodedInstruction& instruction, int64_t end, int64_t part_end) const {
  if (end > part_end) return false;
  if (instruction.opcode < kFirstAssemblerOpcode || instruction.opcode > kLastAssemblerOpcode) {
    return false;
  }
  const OpcodeName& def = names_.opcodes[instruction.opcode];
  // An open list ended at its zero byte; a fixed count ran its course without one.
  return def.open_list ? instruction.param_count < kMaxParams
                       : instruction.param_count == def.count;
}

std::optional<int64_t> ExactPlan::JumpLabel(int part, int64_t stored) const {
  const std::vector<int64_t>& starts = layout_.part_offsets;
  int owner = 0;
  int64_t target = stored;
  if (stored < 0) {
    // Relative to the start of a mission; in the main part the assembler writes none.
    if (part == 0) return std::nullopt;
    owner = part;
    target = starts[part] - stored;
  }
  if (target < starts[owner] || target > starts[owner + 1]) return std::nullopt;
  if (target == starts[owner + 1] || IsItemStart(target)) return target;
  return std::nullopt;
}

void ExactPlan::PlaceLabels() {
  const std::vector<int64_t>& starts = layout_.part_offsets;
  for (const auto& [part, stored] : jumps_) {
    const std::optional<int64_t> target = JumpLabel(part, stored);
    if (!target) continue;
    const int owner = stored < 0 ? part : 0;
    if (*target == starts[owner + 1]) {
      label_at_end_[owner] = true;
    } else {
      labels_[*target] = true;
    }
    label_names_.try_emplace(*target);
  }
}

void ExactPlan::NameLabels() {
  // In offset order, so that the names do not rest on the order of the jumps.
  std::vector<int64_t> offsets;
  offsets.reserve(label_names_.size());
  for (const auto& entry : label_names_) offsets.push_back(entry.first);
  std::sort(offsets.begin(), offsets.end());
  // The assembler compares label names in upper case.
  std::unordered_set<std::string> taken;
  for (const int64_t offset : offsets) {
    std::string name;
    if (settings_.name_labels != 0 && offset <= kMaxLabelOffset) {
      const int32_t number = names_.label_map[offset];
      if (number != 0 && IsLabelName(names_.labels[number])) name = names_.labels[number];
    }
    if (name.empty() || taken.count(platform::UpperAscii(name)) > 0) {
      name = "label" + platform::DecimalText(offset);
    }
    for (int suffix = 1; !taken.insert(platform::UpperAscii(name)).second; ++suffix) {
      name = "label" + platform::DecimalText(offset) + "_" + platform::DecimalText(suffix);
    }
    label_names_[offset] = name;
  }
}

void ExactPlan::NameVariables() {
  // The assembler takes names equal by collation for one variable.
  std::unordered_set<std::string> taken;
  for (int offset = 0; offset <= UINT16_MAX; ++offset) {
    if (!used_variables_[offset]) continue;
    std::string name;
    if (settings_.name_variables != 0 && offset <= kMaxVariableOffset &&
        IsVariableName(names_.variables[offset])) {
      name = names_.variables[offset];
    }
    std::string number = platform::DecimalText(offset);
    if (settings_.pad_variables != 0 && number.size() < 5) number.insert(0, 5 - number.size(), '0');
    if (name.empty() || taken.count(platform::SortKey("$" + name)) > 0) name = "var" + number;
    for (int suffix = 1; !taken.insert(platform::SortKey("$" + name)).second; ++suffix) {
      name = "var" + number + "_" + platform::DecimalText(suffix);
    }
    variable_index_[static_cast<uint16_t>(offset)] = variables_.size();
    variables_.emplace_back(static_cast<uint16_t>(offset), std::move(name));
  }

  // Without pins the assembler gives the variable in slot k, in the collation order of the names,
  // the offset 8 + 4k, and makes the area 4 bytes a variable, zero.
  std::vector<std::pair<std::string, uint16_t>> by_name;
  for (const auto& [offset, name] : variables_) {
    by_name.emplace_back(platform::SortKey("$" + name), offset);
  }
  std::sort(by_name.begin(), by_name.end());
  const ByteRun& area = header_.variable_area;
  bool in_order = header_.variable_area_zero &&
                  area.end - area.begin == static_cast<int64_t>(by_name.size()) * kVariableSize;
  for (size_t slot = 0; in_order && slot < by_name.size(); ++slot) {
    in_order = by_name[slot].second == kFirstVariableOffset + slot * kVariableSize;
  }
  pins_variables_ = !in_order;
}

void ExactPlan::NameObjects() {
  // The assembler takes a name for the first listed entry equal to it by collation.
  object_named_.assign(layout_.object_names.size(), false);
  std::unordered_set<std::string> taken;
  for (size_t k = 1; k < layout_.object_names.size(); ++k) {
    const std::string& name = layout_.object_names[k];
    object_named_[k] = taken.insert(platform::SortKey(name)).second && IsObjectName(name);
  }
}

void ExactPlan::SpellOpcodes() {
  // The assembler finds a word among the names first, the lowest opcode of a name winning, and
  // reads it as a hexadecimal number only when no name matches; it compares in upper case.
  std::unordered_map<std::string, int> lowest;
  for (int opcode = kFirstAssemblerOpcode; opcode <= kLastAssemblerOpcode; ++opcode) {
    const std::string& name = names_.opcodes[opcode].name;
    if (!name.empty()) lowest.try_emplace(platform::UpperAscii(name), opcode);
  }
  opcode_spellings_.resize(kLastAssemblerOpcode + 1);
  for (int opcode = kFirstAssemblerOpcode; opcode <= kLastAssemblerOpcode; ++opcode) {
    const OpcodeName& def = names_.opcodes[opcode];
    const std::string& name = def.name;
    const bool named = settings_.name_opcodes != 0 && !name.empty() && !def.name_trimmed &&
                       name[0] != '!' && name[0] != ';' && name[0] != '#' && name[0] != '@' &&
                       std::none_of(name.begin(), name.end(), platform::IsBlankOrControl) &&
                       lowest.at(platform::UpperAscii(name)) == opcode;
    if (named) {
      opcode_spellings_[opcode] = name;
      continue;
    }
    // Leading zeros change no number, and a spelling that is some opcode's name gets one more.
    std::string hex = HexWord(opcode);
    while (lowest.count(platform::UpperAscii(hex)) > 0) hex.insert(0, 1, '0');
    opcode_spellings_[opcode] = hex;
  }
}

}  // namespace mavren
