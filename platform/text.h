// Small text helpers with the exact character rules of the tools: trimming removes every character
// with a code from 0 to 32, and upper-casing changes only the letters a to z.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

inline bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

// Removes every character with a code from 0 to 32 at both ends. Inline: the assembler trims
// every line and every parameter.
inline std::string_view Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) ++begin;
  while (end > begin && IsBlankOrControl(text[end - 1])) --end;
  return std::string_view(text.data() + begin, end - begin);
}

// Upper-cases the letters a to z; every other byte is kept.
inline char UpperAsciiChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAscii(std::string_view text);
void UpperAsciiInPlace(std::string* text);

// Identifier characters of the source language and the IDE file: 0-9, A-Z, a-z and "_".
inline bool IsIdentifierChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Case-insensitive equality for ASCII letters, as INI section and key names compare.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The UTF-8 byte-order mark, which editors on other systems put at the start of a text file.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// |text| without a byte-order mark at its very start.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.substr(0, kByteOrderMark.size()) == kByteOrderMark
             ? text.substr(kByteOrderMark.size())
             : text;
}

// The most characters of an offending text that a message shows.
inline constexpr size_t kMaxExcerptSize = 1000;
// |text| as a message echoes it: whole up to kMaxExcerptSize characters, else its first
// kMaxExcerptSize characters and "...". A source line has no length limit, and a message goes to
// the console and into the result file, which every later run reads back. A zero byte, which
// would end the message where it is handed on as a C string, is shown as "\0".
std::string Excerpt(std::string_view text);

}  // namespace platform
