/*
 * Writes the text of an exact disassembly's header statements, parameters and byte lines into a
 * TextBlock. WriteHeaderStatements turns an ExactHeader and the plan's variable choices into "#"
 * statements, writing only those whose values differ from what the assembler produces unaided. It
 * reads the variable area and paddings again through |reader|, so the reader must still hold the
 * file. WriteExactParam spells one decoded parameter from the plan's labels, names and widths so
 * that its bytes come back unchanged.
 */
#include "mavren/exact_writer.h"

#include <algorithm>
#include <string>

#include "platform/number_text.h"

namespace mavren {
namespace {

constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

// The high nibble comes first, in upper case: 0x2A gives "2A".
void HexPair(uint8_t byte, TextBlock& text) {
  text.Append(kUpperHexDigits[byte >> 4]);
  text.Append(kUpperHexDigits[byte & 0xF]);
}

// Each byte gets a leading space, so "\x01\xFF" gives " 01 FF".
void HexPairs(std::string_view bytes, TextBlock& text) {
  for (const char byte : bytes) {
    text.Append(' ');
    HexPair(static_cast<uint8_t>(byte), text);
  }
}

// |bytes| without their trailing zero bytes (a text field is zero-filled), each byte as itself
// unless |escaped| says otherwise, then as "\xHH"; a backslash is always escaped.
template <typename Escaped>
void EscapedText(std::string_view bytes, Escaped escaped, TextBlock& text) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    // Bytes of 0x80 and above pass unescaped; under QuotedText a quote byte becomes "\x22".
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

// Runs of the variable area that hold a byte other than zero, at most kBytesPerLine bytes each from
// a byte other than zero, without the zero bytes they end with.
void AreaBytes(ByteReader& reader, const ByteRun& area, std::string_view line_end,
               TextBlock& text) {
  int64_t run_start = 0;
  std::string run;
  auto flush = [&] {
    // A run always starts at a nonzero byte, so kept is at least 1.
    const size_t kept = run.find_last_not_of('\0') + 1;
    text.Append("#variablebytes ");
    text.Decimal(run_start);
    HexPairs(std::string_view(run).substr(0, kept), text);
    text.Append(line_end);
    run.clear();
  };
  ReadRun(reader, area, "variable area", [&](int64_t offset, std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Zero bytes are skipped until a nonzero one opens a run at its file offset; inside a run,
      // zeros are kept until flush trims those at its end.
      if (run.empty() && bytes[i] == '\0') continue;
      if (run.empty()) run_start = offset + static_cast<int64_t>(i);
      run += bytes[i];
      // A full run is flushed at once, so a long stretch of nonzero bytes spans several lines,
      // each with its own start offset.
      if (static_cast<int64_t>(run.size()) == kBytesPerLine) flush();
    }
  });
  if (!run.empty()) flush();
}

void Padding(ByteReader& reader, std::string_view segment, const ByteRun& bytes,
             std::string_view line_end, TextBlock& text) {
  std::string line;
  auto flush = [&] {
    text.Append("#padding ");
    text.Append(segment);
    HexPairs(line, text);
    text.Append(line_end);
    line.clear();
  };
  // Unlike the variable area, every padding byte is written, zeros included; an empty run writes
  // no line.
  ReadRun(reader, bytes, "padding", [&](int64_t, std::string_view chunk) {
    for (const char byte : chunk) {
      line += byte;
      if (static_cast<int64_t>(line.size()) == kBytesPerLine) flush();
    }
  });
  if (!line.empty()) flush();
}

// |value| in decimal, with its width after it when the file holds it wider than it needs.
void SizedNumber(int64_t value, int bytes, TextBlock& text) {
  text.Decimal(value);
  // This is the smallest signed width that holds the value: 5 needs 1 byte and 300 needs 2. So 300
  // read from 4 bytes is written "300:i32", and from 2 bytes it is written "300".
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
  // A field is plain only if every byte after the first zero is zero and its characters hold no
  // parameter end, CR or LF. "AB\0\0C\0\0\0" is not plain; EscapedText drops its trailing zeros
  // and writes 'AB\x00\x00C'.
  const bool plain = field.find_first_not_of('\0', zero) == std::string_view::npos &&
                     std::none_of(characters.begin(), characters.end(), [](char c) {
                       return EndsParameter(c) || c == '\r' || c == '\n';
                     });
  if (plain) {
    text.Append('"');
    text.Append(characters);
    text.Append('"');
    return;
  }
  text.Append('\'');
  EscapedText(field, EndsParameter, text);
  text.Append('\'');
}

}  // namespace

void WriteHeaderStatements(const ExactPlan& plan, ByteReader& reader, std::string_view line_end,
                           TextBlock& text) {
  const ExactHeader& header = plan.header();
  static constexpr std::string_view kSegments[] = {"variables", "objects", "missions"};
  bool any = false;
  // "; header" goes out once, before the first statement, and not at all when every value is the
  // assembler's own.
  auto begin = [&] {
    if (!any) Line("; header", line_end, text);
    any = true;
  };
  for (size_t segment = 0; segment < header.jumps.size(); ++segment) {
    const JumpBytes& jump = header.jumps[segment];
    // A jump equal to JumpBytes(), with word 2, type 1 and byte after 0, needs no statement; the
    // target is never written.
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
  // Pinned variables follow the area's size in the plan's offset order, and then come the area's
  // nonzero bytes.
  if (plan.pins_variables()) {
    begin();
    text.Append("#variables ");
    text.Decimal(header.variable_area.end - header.variable_area.begin);
    text.Append(line_end);
    for (const auto& [offset, name] : plan.variables()) {
      text.Append("#variable $");
      text.Append(name);
      text.Append(' ');
      text.Decimal(offset);
      text.Append(line_end);
    }
    AreaBytes(reader, header.variable_area, line_end, text);
  }
  // The comparison covers all stored bytes, while QuotedText drops trailing zeros.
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
  const ByteRun& objects = header.object_padding;
  const ByteRun& missions = header.mission_padding;
  // Padding writes no heading itself, so it comes first when either run is non-empty.
  if (objects.end > objects.begin || missions.end > missions.begin) begin();
  Padding(reader, "objects", objects, line_end, text);
  Padding(reader, "missions", missions, line_end, text);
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
      // A jump whose label reads back to the stored value becomes "@name"; any other jump value
      // falls through to a number.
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
      // A width of 4 makes a small value explicit: stored 68 gives "68:i32".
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
      // The real is passed as a count of sixteenths: 1.5 gives 24.
      text.Sixteenths(static_cast<int>(slot.real * 16));
      break;
    default:
      // The field's 8 bytes, of which the decoder kept those before the first zero.
      TextField(std::string_view(slot.text.data(), kTextParamSize), text);
      break;
  }
}

// Writes no line end; each byte follows "#bytes" with a leading space.
void WriteBytesLine(std::string_view bytes, TextBlock& text) {
  text.Append("#bytes");
  HexPairs(bytes, text);
}

}  // namespace mavren
