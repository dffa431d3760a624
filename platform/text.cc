// Byte-wise helpers: the tools' text is 8-bit, so no locale takes part.
#include "platform/text.h"

namespace platform {

// Copies the text and upper-cases the copy in place, so the caller's text is left as it was.
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  UpperAsciiInPlace(&upper);
  return upper;
}

void UpperAsciiInPlace(std::string* text) {
  for (char& c : *text) c = UpperAsciiChar(c);
}

// Texts of different lengths never match; otherwise each byte pair is compared after upper-casing,
// so "@" and "`" stay distinct because only a to z change.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAsciiChar(a[i]) != UpperAsciiChar(b[i])) return false;
  }
  return true;
}

std::string Excerpt(std::string_view text) {
  const std::string_view shown = text.substr(0, kMaxExcerptSize);
  std::string excerpt;
  excerpt.reserve(shown.size() + 3);
  for (const char c : shown) {
    if (c == '\0') {
      excerpt.append("\\0");
    } else {
      excerpt.push_back(c);
    }
  }
  // The "..." is added only when bytes were cut: a 1000-byte text comes back whole, a 1001-byte
  // one as its first 1000 bytes and "...".
  if (shown.size() < text.size()) excerpt.append("...");
  return excerpt;
}

}  // namespace platform
