#include "mavren/exact_writer.h"

#include <algorithm>
#include <string>

#include "platform/number_text.h"

namespace mavren {
namespace {

constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

void HexPair(uint8_t byte, TextBlock& text) {
  text.Append(kUpperHexDigits[byte >> 4]);
  text.Append(kUpperHexDigits[byte & 0xF]);
}

void HexPairs(std::string_view bytes, TextBlock& text) {
  for (const char byte : bytes) {
    text.Append(' ');
    HexPair(static_cast<uint8_t>(byte), text);
  }
}

// The characters that end a parameter in an instruction line.
bool EndsParam(char c) {
  return c == '!' || c == '$' || c == '%' || c == ',' || c == ';' || c == '@';
}

// |bytes| without their trailing zero bytes (a text field is zero-filled), each byte as itself
// unless |escaped| says otherwise, then as "\xHH"; a backslash is always escaped.
template <typename Escaped>
void EscapedText(std::string_view bytes, Escaped escaped, TextBlock& text) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (c == '\\' || byte < 0x20 || byte == 0x7F || escaped(c)) {
      text.Append("\\x");
      HexPair(byte, text);
    } else {
      text.Append(c);
    }
  }
}

void QuotedText(std::string_view bytes, TextBlock& text) {
  text.Append('"');
  EscapedText(
      bytes, [](char c) { return c == '"'; }, text);
  text.Append('"');
}

void Line(std::string_view line, std::string_view line_end, TextBlock& text) {
  text.Append(line);
  text.Append(line_end);
}

// Runs of |area| (from file offset 8) that hold a byte other than zero, at most kBytesPerLine
// bytes each.
void AreaBytes(std::string_view area, std::string_view line_end, TextBlock& text) {
  for (size_t at = 0; at < area.size();) {
    if (area[at] == '\0') {
      ++at;
      continue;
    }
    size_t end = std::min(area.size(), at + static_cast<size_t>(kBytesPerLine));
    while (end > at && area[end - 1] == '\0') --end;
    text.Append("#variablebytes ");
    text.Decimal(kFirstVariableOffset + static_cast<int64_t>(at));
    HexPairs(area.substr(at, end - at), text);
    text.Append(line_end);
    at = end;
  }
}

void Padding(std::string_view segment, std::string_view bytes, std::string_view line_end,
             TextBlock& text) {
  for (size_t at = 0; at < bytes.size(); at += kBytesPerLine) {
    text.Append("#padding ");
    text.Append(segment);
    HexPairs(bytes.substr(at, kBytesPerLine), text);
    text.Append(line_end);
  }
}

// |value| in decimal, with its width after it when the file holds it wider than it needs.
void SizedNumber(int64_t value, int bytes, TextBlock& text) {
  text.Decimal(value);
  const int needed = value >= INT8_MIN && value <= INT8_MAX     ? 1
                     : value >= INT16_MIN && value <= INT16_MAX ? 2
                                                                : 4;
  if (bytes == needed) return;
  text.Append(bytes == 1 ? ":i8" : bytes == 2 ? ":i16" : ":i32");
}

// An 8-byte text field: as a string where the assembler writes the same bytes from one (no byte
// after the first zero, nothing that ends a parameter or a line), else as a byte text.
void TextField(std::string_view field, TextBlock& text) {
  const size_t zero = std::min(field.find('\0'), field.size());
  const std::string_view characters = field.substr(0, zero);
  const bool plain = field.find_first_not_of('\0', zero) == std::string_view::npos &&
                     std::none_of(characters.begin(), characters.end(),
                                  [](char c) { return EndsParam(c) || c == '\r' || c == '\n'; });
  if (plain) {
    text.Append('"');
    text.Append(characters);
    text.Append('"');
    return;
  }
  text.Append('\'');
  EscapedText(field, EndsParam, text);
  text.Append('\'');
}

}  // namespace

void WriteHeaderStatements(const ExactPlan& plan, std::string_view line_end, TextBlock& text) {
  const ExactHeader& header = plan.header();
  static constexpr std::string_view kSegments[] = {"variables", "objects", "missions"};
  bool any = false;
  auto begin = [&] {
    if (!any) Line("; header", line_end, text);
    any = true;
  };
  for (size_t segment = 0; segment < header.jumps.size(); ++segment) {
    const JumpBytes& jump = header.jumps[segment];
    if (jump == JumpBytes()) continue;
    begin();
    text.Append("#jump ");
    text.Append(kSegments[segment]);
    for (const int64_t value : {int64_t{jump.word}, int64_t{jump.type}, int64_t{jump.after}}) {
      text.Append(' ');
      text.Decimal(value);
    }
    text.Append(line_end);
  }
  if (plan.pins_variables()) {
    begin();
    text.Append("#variables ");
    text.Decimal(static_cast<int64_t>(header.variable_area.size()));
    text.Append(line_end);
    for (const auto& [offset, name] : plan.variables()) {
      text.Append("#variable $");
      text.Append(name);
      text.Append(' ');
      text.Decimal(offset);
      text.Append(line_end);
    }
    AreaBytes(header.variable_area, line_end, text);
  }
  if (header.signature != kAssemblerSignature) {
    begin();
    text.Append("#signature ");
    QuotedText(header.signature, text);
    text.Append(line_end);
  }
  for (const std::string_view entry : header.objects) {
    begin();
    text.Append("#object ");
    QuotedText(entry, text);
    text.Append(line_end);
  }
  // A count of 1 or more counts the entries above and the signature.
  if (header.object_count < 1) {
    begin();
    text.Append("#objectcount ");
    text.Decimal(header.object_count);
    text.Append(line_end);
  }
  if (!header.object_padding.empty() || !header.mission_padding.empty()) begin();
  Padding("objects", header.object_padding, line_end, text);
  Padding("missions", header.mission_padding, line_end, text);
  if (header.main_end != header.laid_out_main_end) {
    begin();
    text.Append("#mainend ");
    text.Decimal(header.main_end);
    text.Append(line_end);
  }
  if (header.main_size != header.laid_out_main_size) {
    begin();
    text.Append("#mainsize ");
    text.Decimal(header.main_size);
    text.Append(line_end);
  }
}

void WriteExactParam(const ExactPlan& plan, const ScanResult& scan, const ScriptLayout& layout,
                     const DecodedInstruction& instruction, int position, int part,
                     TextBlock& text) {
  const ParamSlot& slot = instruction.slots[position];
  const int opcode = instruction.opcode;
  const int64_t value = slot.integer;
  switch (static_cast<DataType>(slot.type)) {
    case DataType::kEndOfList:  // never stored in a slot
      break;
    case DataType::kInt32: {
      const int64_t stored = plan.Stored(part, slot);
      if (IsJumpOpcode(opcode)) {
        if (const std::optional<int64_t> target = plan.JumpLabel(part, stored)) {
          text.Append('@');
          text.Append(plan.LabelName(*target));
          return;
        }
      } else if (opcode == kMissionRefOpcode && stored >= 0 && stored < layout.mission_count()) {
        text.Append('&');
        text.Append(scan.part_names[stored + 1]);
        return;
      }
      SizedNumber(stored, 4, text);
      break;
    }
    case DataType::kGlobalVar:
      text.Append('$');
      text.Append(plan.VariableName(static_cast<uint16_t>(value)));
      break;
    case DataType::kLocalVar:
      text.Append('!');
      text.HexWord(static_cast<int>(value));
      break;
    case DataType::kInt8:
    case DataType::kInt16: {
      const int bytes = slot.type == static_cast<uint8_t>(DataType::kInt8) ? 1 : 2;
      // The assembler writes a local object in the narrowest width.
      const bool narrowest = bytes == 1 || value < INT8_MIN;
      if (narrowest && IsObjectParam(opcode, position) && plan.ObjectHasName(value)) {
        text.Append('%');
        text.Append(layout.ObjectName(value));
        return;
      }
      SizedNumber(value, bytes, text);
      break;
    }
    case DataType::kFixed16:
      text.Sixteenths(static_cast<int>(slot.real * 16));
      break;
    default:
      // The field's 8 bytes, of which the decoder kept those before the first zero.
      TextField(std::string_view(slot.text.data(), kTextParamSize), text);
      break;
  }
}

void WriteBytesLine(std::string_view bytes, TextBlock& text) {
  text.Append("#bytes");
  HexPairs(bytes, text);
}

}  // namespace mavren
