/*
 * Converts protocol columns to byte offsets and back. CharacterAt decodes one UTF-8 sequence into
 * its byte length and UTF-16 units, and counts any invalid byte as one byte and one unit;
 * ByteOfColumn and ColumnOfByte walk a line with it, one character at a time. TextLines records
 * where each line starts, from which Line and Offset slice the text.
 */
#include "lsp/text_lines.h"

#include <algorithm>

namespace lsp {
namespace {

// The length of the UTF-8 sequence at the start of |text| and its UTF-16 units, or a length of
// 1 and one unit for a byte that starts no valid sequence.
struct Character {
  size_t bytes;
  int64_t units;
};

Character CharacterAt(std::string_view text) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t size = 0;
  uint32_t minimum = 0;
  uint32_t value = 0;
  if (lead < 0x80) return {1, 1};
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2, minimum = 0x80, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3, minimum = 0x800, value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4, minimum = 0x10000, value = lead & 0x07;
  } else {
    return {1, 1};
  }
  // A sequence cut off by the end of the text is taken byte by byte.
  if (text.size() < size) return {1, 1};
  for (size_t i = 1; i < size; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {1, 1};
    value = value << 6 | (byte(i) & 0x3F);
  }
  // Overlong forms, values past U+10FFFF and surrogates are no characters: ED A0 80 decodes to
  // 0xD800 and so counts as three single bytes.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {1, 1};
  // Characters from U+10000 up take a surrogate pair in UTF-16: two units.
  return {size, value >= 0x10000 ? 2 : 1};
}

}  // namespace

size_t ByteOfColumn(std::string_view line, int64_t column, PositionEncoding encoding) {
  if (column <= 0) return 0;
  if (encoding == PositionEncoding::kUtf8) {
    return std::min(static_cast<size_t>(column), line.size());
  }
  size_t at = 0;
  int64_t units = 0;
  while (at < line.size()) {
    const Character c = CharacterAt(line.substr(at));
    // Stopping before a character that would pass the column gives its start: in "a" followed by a
    // 4-byte character, column 2 stops at byte 1.
    if (units + c.units > column) break;
    units += c.units;
    at += c.bytes;
    if (units == column) break;
  }
  return at;
}

int64_t ColumnOfByte(std::string_view line, size_t byte, PositionEncoding encoding) {
  byte = std::min(byte, line.size());
  if (encoding == PositionEncoding::kUtf8) return static_cast<int64_t>(byte);
  size_t at = 0;
  int64_t units = 0;
  while (at < byte) {
    const Character c = CharacterAt(line.substr(at));
    at += c.bytes;
    units += c.units;
  }
  return units;
}

TextLines::TextLines(std::string_view text) : text_(text) {
  starts_.push_back(0);
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR starts a new line only when no LF follows, so CR LF makes one line end, not two.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      starts_.push_back(i + 1);
    }
  }
}

std::string_view TextLines::Line(size_t index) const {
  if (index >= starts_.size()) return {};
  const size_t begin = starts_[index];
  size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
  // LF is stripped before CR, so both LF and CR LF leave the bare line.
  if (end > begin && text_[end - 1] == '\n') --end;
  if (end > begin && text_[end - 1] == '\r') --end;
  return text_.substr(begin, end - begin);
}

size_t TextLines::Offset(int64_t line, int64_t column, PositionEncoding encoding) const {
  if (line < 0) return 0;
  if (static_cast<size_t>(line) >= starts_.size()) return text_.size();
  return starts_[line] + ByteOfColumn(Line(line), column, encoding);
}

}  // namespace lsp
