// The text of a part being written, gathered in a fixed block that goes to the part sink whenever
// it is full: an append is a bounds check and a copy.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "mavren/writer.h"

namespace mavren {

// Text is handed to the sink in blocks of this size: large enough to write efficiently, small
// enough to stay in the cache.
inline constexpr size_t kBlockSize = 64 * 1024;
inline constexpr std::string_view kHexDigits = "0123456789abcdef";

// Writes the 4 hexadecimal digits of |value|'s 16-bit pattern to |digits|.
inline void HexDigits(int value, char* digits) {
  const unsigned bits = static_cast<unsigned>(value) & 0xFFFF;
  for (int i = 0; i < 4; ++i) digits[i] = kHexDigits[bits >> (12 - 4 * i) & 0xF];
}

class TextBlock {
 public:
  explicit TextBlock(PartSink& sink)
      : sink_(sink), block_(new char[kBlockSize]), end_(block_.get()) {}

  void Append(std::string_view text) {
    if (text.size() > Room()) {
      Flush();
      if (text.size() > kBlockSize) {
        sink_.Write(text);
        return;
      }
    }
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void Append(char c) {
    if (Room() == 0) Flush();
    *end_++ = c;
  }
  void Spaces(size_t count) {
    // The common short run: one fixed-size copy, of which |count| bytes are kept.
    static constexpr char kSpaces[] = "                                ";
    constexpr size_t kRun = sizeof kSpaces - 1;
    if (count <= kRun && Room() >= kRun) {
      std::memcpy(end_, kSpaces, kRun);
      end_ += count;
      return;
    }
    while (count > 0) {
      if (Room() == 0) Flush();
      const size_t run = std::min(count, Room());
      std::memset(end_, ' ', run);
      end_ += run;
      count -= run;
    }
  }
  void Decimal(int64_t value) {
    constexpr size_t kMaxDigits = 20;  // "-9223372036854775808"
    if (Room() < kMaxDigits) Flush();
    end_ = std::to_chars(end_, end_ + kMaxDigits, value).ptr;
  }
  // |sixteenths| / 16 as platform::RealText writes it (at most 7 significant digits, a last
  // digit 5 dropped away from zero), with ".0" after a whole number. A sixteenth has at most
  // four decimals, ending in 0 or 5, so the text comes from the integer alone.
  void Sixteenths(int sixteenths) {
    constexpr size_t kMaxText = 9;  // "-2047.938"
    if (Room() < kMaxText) Flush();
    if (sixteenths < 0) *end_++ = '-';
    const int magnitude = std::abs(sixteenths);
    const int whole = magnitude / 16;
    int fraction = magnitude % 16 * 625;  // in ten-thousandths
    int decimals = 4;
    if (whole >= 1000) {  // four digits before the point leave three after it
      fraction = fraction / 10 + (fraction % 10 == 5 ? 1 : 0);
      decimals = 3;
    }
    if (whole > 0 || fraction == 0) end_ = std::to_chars(end_, end_ + 4, whole).ptr;
    if (fraction == 0) {
      std::memcpy(end_, ".0", 2);
      end_ += 2;
      return;
    }
    *end_++ = '.';
    while (fraction % 10 == 0) {
      fraction /= 10;
      --decimals;
    }
    for (int digit = decimals - 1; digit >= 0; --digit) {
      end_[digit] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    end_ += decimals;
  }
  void HexWord(int value) {
    if (Room() < 4) Flush();
    HexDigits(value, end_);
    end_ += 4;
  }
  // Hands what has gathered to the sink.
  void Flush() {
    if (end_ == block_.get()) return;
    sink_.Write(std::string_view(block_.get(), end_ - block_.get()));
    end_ = block_.get();
  }

 private:
  size_t Room() const { return block_.get() + kBlockSize - end_; }

  PartSink& sink_;
  std::unique_ptr<char[]> block_;
  char* end_;
};

}  // namespace mavren
