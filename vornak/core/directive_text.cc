/*
 * Decodes the escapes of quoted texts and byte-text parameters, and reads a directive's arguments
 * from left to right with DirectiveArgs, whose at_ moves past each argument taken. Every read
 * first skips blanks and control characters, so a ";" outside quotes ends the arguments. Failures
 * throw platform::Error naming what was expected, and callers finish with End to refuse leftovers.
 */
#include "vornak/core/directive_text.h"

#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace vornak {
namespace {

// -1 for any character that is not a hexadecimal digit; both letter cases count.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> DecodeEscapes(std::string_view text) {
  std::string bytes;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\\') {
      bytes += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == '\\') {
      bytes += '\\';
      ++at;
    } else if (at + 3 < text.size() && text[at + 1] == 'x' && HexValue(text[at + 2]) >= 0 &&
               HexValue(text[at + 3]) >= 0) {
      bytes += static_cast<char>(HexValue(text[at + 2]) * 16 + HexValue(text[at + 3]));
      // Together with the loop's ++at, this skips all four characters: "A\x41" decodes to "AA".
      at += 3;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

void DirectiveArgs::SkipBlanks() {
  while (at_ < text_.size() && platform::IsBlankOrControl(text_[at_])) ++at_;
}

// This moves at_ past blanks as a side effect, which Word and QuotedText rely on to start at the
// argument itself.
bool DirectiveArgs::AtEnd() {
  SkipBlanks();
  return at_ == text_.size() || text_[at_] == ';';
}

std::string_view DirectiveArgs::Word(std::string_view what) {
  if (AtEnd()) throw platform::Error("expected " + std::string(what));
  const size_t start = at_;
  while (at_ < text_.size() && !platform::IsBlankOrControl(text_[at_]) && text_[at_] != ';') ++at_;
  return text_.substr(start, at_ - start);
}

int64_t DirectiveArgs::Number(std::string_view what, int64_t low, int64_t high) {
  const std::string_view word = Word(what);
  const std::optional<int32_t> value = platform::ParseInteger(word);
  // Both bounds are inclusive: with 0 and 65535, "65535" passes and "65536" throws a message
  // naming the range.
  if (!value || *value < low || *value > high) {
    throw platform::Error(std::string(what) + " " + platform::Excerpt(word) +
                          " is not a number from " + std::to_string(low) + " to " +
                          std::to_string(high));
  }
  return *value;
}

std::string DirectiveArgs::QuotedText(std::string_view what, size_t max_size) {
  if (AtEnd() || text_[at_] != '"') {
    throw platform::Error("expected " + std::string(what) + " in double quotes");
  }
  const size_t close = text_.find('"', at_ + 1);
  if (close == std::string_view::npos) {
    throw platform::Error(std::string(what) + " has no closing double quote");
  }
  const std::string_view inner = text_.substr(at_ + 1, close - at_ - 1);
  // at_ moves past the closing quote before decoding, so the next read starts after the text.
  at_ = close + 1;
  const std::optional<std::string> bytes = DecodeEscapes(inner);
  if (!bytes) {
    throw platform::Error(std::string(what) + " \"" + platform::Excerpt(inner) +
                          "\" holds a backslash that is neither \\\\ nor \\x and two hexadecimal "
                          "digits");
  }
  // The limit applies to the decoded bytes: "\x41\x42" is 8 characters but 2 bytes.
  if (bytes->size() > max_size) {
    throw platform::Error(std::string(what) + " \"" + platform::Excerpt(inner) +
                          "\" is longer than " + std::to_string(max_size) + " bytes");
  }
  return *bytes;
}

std::string DirectiveArgs::HexBytes() {
  std::string bytes;
  while (!AtEnd()) {
    const std::string_view word = Word("bytes");
    // Each word is taken two characters at a time: "0A0b" gives two bytes, while an odd-length
    // word such as "1" leaves a missing low digit and throws.
    for (size_t at = 0; at < word.size(); at += 2) {
      const int high = HexValue(word[at]);
      const int low = at + 1 < word.size() ? HexValue(word[at + 1]) : -1;
      if (high < 0 || low < 0) {
        throw platform::Error("'" + platform::Excerpt(word) + "' is not hexadecimal byte pairs");
      }
      bytes += static_cast<char>(high * 16 + low);
    }
  }
  if (bytes.empty()) throw platform::Error("expected hexadecimal byte pairs");
  return bytes;
}

void DirectiveArgs::End() {
  if (!AtEnd()) {
    // AtEnd has already skipped the blanks, so this Word call finds the leftover word and only
    // reads it for the message.
    throw platform::Error("unexpected '" + platform::Excerpt(Word("")) +
                          "' at the end of the line");
  }
}

}  // namespace vornak
