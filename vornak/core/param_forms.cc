/*
 * Parses the two explicit-encoding parameter forms: a sized integer "NUMBER:width" and a quoted
 * byte text. Each form either returns a checked value or throws platform::Error quoting an excerpt
 * of the input.
 */
#include "vornak/core/param_forms.h"

#include <optional>

#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "vornak/core/directive_text.h"
#include "vornak/core/scm_format.h"

namespace vornak {

SizedInteger ParseSizedInteger(std::string_view text) {
  // The split is at the last colon, so "5:a:i8" gives the number text "5:a", which then fails as
  // an integer.
  const size_t colon = text.rfind(':');
  const std::string_view number = text.substr(0, colon);
  const std::string width = platform::UpperAscii(text.substr(colon + 1));
  const std::optional<int32_t> value = platform::ParseInteger(number);
  if (!value) throw platform::InvalidInteger(text);
  SizedInteger sized{*value, 0};
  // The bounds start at the int32 range, so for i32 only the parse itself limits the value.
  int64_t low = INT32_MIN;
  int64_t high = INT32_MAX;
  if (width == "I8") {
    sized.bytes = 1;
    low = INT8_MIN;
    high = INT8_MAX;
  } else if (width == "I16") {
    sized.bytes = 2;
    low = INT16_MIN;
    high = INT16_MAX;
  } else if (width == "I32") {
    sized.bytes = 4;
  } else {
    throw platform::Error("'" + platform::Excerpt(text) +
                          "' has no width i8, i16 or i32 after its \":\"");
  }
  // For example, "200:i8" parses to 200, above INT8_MAX (127), so it is refused. width.substr(1)
  // drops the 'I', and the message reads "does not fit 8 bits".
  if (*value < low || *value > high) {
    throw platform::Error("'" + platform::Excerpt(text) + "' does not fit " + width.substr(1) +
                          " bits");
  }
  return sized;
}

std::string ParseByteText(std::string_view text) {
  // Only the closing quote is checked; the first character is dropped as the opening quote.
  if (text.size() < 2 || text.back() != '\'') {
    throw platform::Error("Byte text " + platform::Excerpt(text) + " has no closing '");
  }
  const std::optional<std::string> bytes = DecodeEscapes(text.substr(1, text.size() - 2));
  if (!bytes) {
    throw platform::Error("Byte text " + platform::Excerpt(text) +
                          " holds a backslash that is neither \\\\ nor \\x and two hexadecimal "
                          "digits");
  }
  // The limit counts bytes after escapes are decoded, so '\x41\x42' is two bytes, not eight
  // characters.
  if (bytes->size() > kStringSize) {
    throw platform::Error("Byte text " + platform::Excerpt(text) + " holds more than " +
                          std::to_string(kStringSize) + " bytes");
  }
  return *bytes;
}

}  // namespace vornak
