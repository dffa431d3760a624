// The numbers of the assembler's texts as the compiled file stores them: hexadecimal digits (an
// opcode word, a local variable's number), the short decimal integers most parameters are, and
// decimals, which a parameter holds in sixteenths in a 16-bit field. Construction reads a number
// for most parameters, so those conversions are defined here, to be inlined.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vornak {

// The value of one or more hexadecimal digits in either case (leading zeros allowed) that stays
// below 2^32; nothing for any other text, where strtoul would also take blanks, a sign and a "0x".
std::optional<uint32_t> ParseHexDigits(std::string_view text);

// The value of |text| when it is "-" or nothing and at most 9 decimal digits: the common form,
// which platform::ParseInteger reads the same. |text| is not empty.
inline std::optional<int32_t> ShortDecimal(std::string_view text) {
  const bool negative = text[0] == '-';
  const size_t digits = text.size() - negative;
  if (digits == 0 || digits > 9) return std::nullopt;
  int32_t value = 0;
  for (size_t i = negative; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// A decimal number in sixteenths, truncated toward zero; the low 16 bits of the product are kept
// however large it is. A product that is not finite has no low bits and does not convert.
inline std::optional<uint16_t> Sixteenths(double value) {
  const double product = std::trunc(value * 16.0);
  if (!std::isfinite(product)) return std::nullopt;
  // Within the range of a 64-bit integer its low bits are those of the product.
  if (std::fabs(product) < 0x1p63) return static_cast<uint16_t>(static_cast<int64_t>(product));
  double low = std::fmod(product, 65536.0);
  if (low < 0) low += 65536.0;
  return static_cast<uint16_t>(low);
}

// Whether a decimal's sixteenths pass the 16 bits of its field, so that it wraps: it lies outside
// -2048 to 2047.9375 (after truncation toward zero).
inline bool OutsideFixedRange(double value) {
  const double product = std::trunc(value * 16.0);
  return product < INT16_MIN || product > INT16_MAX;
}

// A value in sixteenths as decimal text with as few digits as show it exactly: "904.5", "-0.0625",
// "3.0".
std::string SixteenthsText(int16_t sixteenths);

}  // namespace vornak
