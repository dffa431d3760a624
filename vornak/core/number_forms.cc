// The conversions met less often than once a parameter: the digits of an opcode word or a local
// variable, and the text a warning gives a decimal.
#include "vornak/core/number_forms.h"

namespace vornak {

std::optional<uint32_t> ParseHexDigits(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
    if (value > UINT32_MAX) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

std::string SixteenthsText(int16_t sixteenths) {
  const int32_t magnitude = sixteenths < 0 ? -int32_t{sixteenths} : sixteenths;
  std::string text = sixteenths < 0 ? "-" : "";
  text += std::to_string(magnitude / 16) + ".";
  std::string fraction = std::to_string(10000 + (magnitude % 16) * 625).substr(1);
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  return text + fraction;
}

}  // namespace vornak
