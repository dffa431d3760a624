// The small texts of the header and byte directives and of the byte-text parameter.
//
// A directive's arguments follow its word, separated by blanks; ";" outside a quoted text starts a
// comment. An argument is a number (decimal with an optional "-", or hexadecimal after "0x" or
// "$"), a word, hexadecimal byte pairs, or a quoted text. In a quoted text, and in a byte-text
// parameter, "\xHH" stands for the byte with the hexadecimal value HH and "\\" for a backslash;
// every other character stands for itself, and a double quote inside a quoted text is written
// "\x22".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornak {

// The bytes |text| stands for; none when a backslash starts no escape.
std::optional<std::string> DecodeEscapes(std::string_view text);

// Reads a directive's arguments one after another. Every read throws platform::Error with a
// message naming what was expected.
class DirectiveArgs {
 public:
  explicit DirectiveArgs(std::string_view text) : text_(text) {}

  // Whether only blanks and a comment remain.
  bool AtEnd();
  // The next blank-separated word; |what| names it in the error when there is none.
  std::string_view Word(std::string_view what);
  // The next word as an integer from |low| to |high|.
  int64_t Number(std::string_view what, int64_t low, int64_t high);
  // The next argument as a quoted text of at most |max_size| bytes, escapes decoded.
  std::string QuotedText(std::string_view what, size_t max_size);
  // The rest of the arguments as hexadecimal byte pairs, blanks allowed between pairs; at least
  // one byte.
  std::string HexBytes();
  // Throws when anything but blanks and a comment remains.
  void End();

 private:
  void SkipBlanks();

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace vornak
