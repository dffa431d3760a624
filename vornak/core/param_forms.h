// The parameter forms that state an encoding the assembler would not choose by itself, so that a
// source can say exactly what a compiled file holds:
//
//   NUMBER:i8  NUMBER:i16  NUMBER:i32   an integer in that width (DataType 4, 5 or 1), where a
//                                       plain number takes the narrowest that holds it
//   'TEXT'                              an 8-byte text field: the bytes between the quotes, zero-
//                                       filled; "\xHH" is any byte and "\\" a backslash, so the
//                                       text may hold bytes a parameter otherwise cannot (a comma,
//                                       a zero byte, a first byte below 7)
//
// Both were errors before they meant anything: no number has a ":", and no parameter kind starts
// with "'".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vornak {

struct SizedInteger {
  int32_t value;
  uint8_t bytes;  // 1, 2 or 4
};

// Whether a number text has the sized form's ":".
inline bool IsSizedInteger(std::string_view text) {
  return text.find(':') != std::string_view::npos;
}

// Reads a sized integer. Throws platform::Error with the message for a number that is no integer,
// a width that is none of i8, i16 and i32 (any case), or a number that does not fit its width.
SizedInteger ParseSizedInteger(std::string_view text);

// Reads a byte text, quotes included. Throws platform::Error for a text without its closing
// quote, a backslash that starts no escape, or more than 8 bytes.
std::string ParseByteText(std::string_view text);

}  // namespace vornak
