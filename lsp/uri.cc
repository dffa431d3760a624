/*
 * Converts between file URIs and absolute paths. PathFromUri checks the scheme without regard to
 * case, allows only an empty or "localhost" host, cuts off any query or fragment and decodes %XX
 * escapes. UriFromPath escapes every byte other than the unreserved ones and '/' as upper-case
 * %XX.
 */
#include "lsp/uri.h"

#include "platform/text.h"

namespace lsp {
namespace {

constexpr std::string_view kScheme = "file://";

// -1 for a non-hex digit, which PathFromUri rejects as a bad escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsUnreserved(char c) {
  return platform::IsIdentifierChar(c) || c == '-' || c == '.' || c == '~';
}

}  // namespace

std::optional<std::string> PathFromUri(std::string_view uri) {
  if (uri.size() < kScheme.size() ||
      !platform::EqualsIgnoringAsciiCase(uri.substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  std::string_view rest = uri.substr(kScheme.size());
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !platform::EqualsIgnoringAsciiCase(host, "localhost")) return std::nullopt;
  rest.remove_prefix(slash);
  // A query or fragment is no part of a file's path.
  rest = rest.substr(0, rest.find_first_of("?#"));

  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '%') {
      // Two characters must follow the '%'. For "/a%2", i = 2 and i + 2 = 4 is not below the size
      // of 4, so there is none.
      if (i + 2 >= rest.size()) return std::nullopt;
      const int high = HexValue(rest[i + 1]);
      const int low = HexValue(rest[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // "%3A" gives 3 * 16 + 10 = 58.
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // A NUL byte is refused whether it was escaped or written as it is.
    if (c == '\0') return std::nullopt;
    path.push_back(c);
  }
  return path;
}

std::string UriFromPath(std::string_view path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string uri(kScheme);
  for (const char c : path) {
    if (IsUnreserved(c) || c == '/') {
      uri.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      uri.push_back('%');
      // The high and low nibbles, so a space (0x20) becomes "%20".
      uri.push_back(kDigits[byte >> 4]);
      uri.push_back(kDigits[byte & 15]);
    }
  }
  return uri;
}

}  // namespace lsp
