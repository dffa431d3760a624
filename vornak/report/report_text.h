// The small texts of the map, the listing and the look-up: offsets in hexadecimal, fields of the
// text map, and JSON strings.
//
// Names and paths are bytes: a source is 8-bit text, so a name may hold any byte but the few that
// end it. A field of the text map never holds a blank, so that a line splits at blanks: a blank, a
// control character, DEL and a backslash are written "\xHH", as in the language's byte texts. "-"
// stands for a field that has no value (or an empty text); a text that is "-" is written "\x2D".
// A JSON string holds the text's UTF-8 as it stands; each byte that is not part of well-formed
// UTF-8 is written as the character U+EF00 plus the byte ("\uEFE9" for the byte E9), a private-use
// character that well-formed text in such a string never holds (text that holds one of U+EF80 to
// U+EFFF has its three bytes written so too). So every string is valid JSON and gives its bytes
// back: turn each character from U+EF80 to U+EFFF into its low byte and the rest into UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vornak {

// "0x" and at least six upper-case hexadecimal digits: "0x01A2B3".
std::string OffsetText(int64_t offset);
// |bytes| as upper-case hexadecimal pairs separated by blanks: "03 00 04 64".
std::string HexBytes(std::string_view bytes);

// |text| as one field of the text map.
std::string MapField(std::string_view text);

// Appends |text| as a JSON string, quotes included.
void AppendJsonString(std::string_view text, std::string* out);

}  // namespace vornak
