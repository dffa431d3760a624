#include "vornak/report/report_text.h"

#include <cstdio>

namespace vornak {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexPair(uint8_t byte, std::string* out) {
  // The high nibble comes first, in uppercase: 0xD4 gives "D4".
  out->push_back(kHexDigits[byte >> 4]);
  out->push_back(kHexDigits[byte & 0xF]);
}

// The length of the well-formed UTF-8 sequence at the start of |text|, or 0: no overlong forms, no
// surrogates, nothing above U+10FFFF.
size_t Utf8Length(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  // The bounds check makes a sequence cut short at the end of |text| count as malformed.
  const auto continuation = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  // Leads 0xC0 and 0xC1 are left out because they could only start overlong 2-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

// Whether the 3-byte sequence at |text| encodes U+EF80 to U+EFFF, the characters that stand for
// single bytes.
bool IsByteCharacter(std::string_view text) {
  // U+EF80 to U+EFFF encode as EE BE 80 to EE BF BF, so the second byte is 0xBE or 0xBF, which the
  // mask tests in one comparison.
  return static_cast<uint8_t>(text[0]) == 0xEE && (static_cast<uint8_t>(text[1]) & 0xFE) == 0xBE;
}

}  // namespace

std::string OffsetText(int64_t offset) {
  char text[24];
  // For example, 212 gives "0x0000D4". Longer values simply get more digits.
  std::snprintf(text, sizeof text, "0x%06llX", static_cast<unsigned long long>(offset));
  return text;
}

std::string HexBytes(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (const char byte : bytes) {
    // No blank goes before the first pair, and empty input gives an empty string.
    if (!text.empty()) text.push_back(' ');
    AppendHexPair(static_cast<uint8_t>(byte), &text);
  }
  return text;
}

std::string MapField(std::string_view text) {
  if (text.empty()) return "-";
  // A literal "-" is escaped so that it is not read as a field without a value.
  if (text == "-") return "\\x2D";
  std::string field;
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    // Blanks, control bytes, 0x7F and the backslash itself become \xHH, so "a b" gives "a\x20b".
    // Escaping the backslash keeps every escape unambiguous.
    if (byte <= 0x20 || byte == 0x7F || c == '\\') {
      field += "\\x";
      AppendHexPair(byte, &field);
    } else {
      field.push_back(c);
    }
  }
  return field;
}

void AppendJsonString(std::string_view text, std::string* out) {
  out->push_back('"');
  while (!text.empty()) {
    const auto byte = static_cast<uint8_t>(text[0]);
    size_t length = Utf8Length(text);
    if (length == 3 && IsByteCharacter(text)) length = 0;
    if (length == 0) {
      out->append("\\uEF");
      AppendHexPair(byte, out);
      text.remove_prefix(1);
      continue;
    }
    if (byte == '"' || byte == '\\') {
      out->push_back('\\');
      out->push_back(static_cast<char>(byte));
    } else if (byte == '\n') {
      out->append("\\n");
    } else if (byte == '\r') {
      out->append("\\r");
    } else if (byte == '\t') {
      out->append("\\t");
    } else if (byte < 0x20 || byte == 0x7F) {
      out->append("\\u00");
      AppendHexPair(byte, out);
    } else {
      // The whole well-formed sequence is copied, not just its first byte.
      out->append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  out->push_back('"');
}

}  // namespace vornak
