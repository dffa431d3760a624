// Little-endian reads from a compiled script, that never pass either end of it.
//
// The script's first bytes are in memory; a file larger than the disassembler can use in one
// piece has the rest read on demand, where the header or a part's walk leads (see ScriptImage).
//
// The reader has one read offset, which Seek sets (to any value, even one outside the file) and
// every read advances. A read that does not lie wholly inside the file throws platform::Error
// naming the file, the offset in hexadecimal (as a hex viewer shows it) and the field:
// "main.scm:0x04D2: unable to read 16-bit opcode word past the end of the file".
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/number_text.h"

namespace mavren {

// The bytes of a script beyond those held in memory.
class ImageTail {
 public:
  virtual ~ImageTail() = default;
  // |count| bytes (at most kMaxFetch) at |offset|, or null when the file ends before them. The
  // bytes stay valid while later fetches load at most one further block: long enough for the
  // fields of one instruction. Throws platform::Error when the file cannot be read.
  virtual const uint8_t* Fetch(int64_t offset, int64_t count) = 0;

  static constexpr int64_t kMaxFetch = 64;
};

// A compiled script as the reader sees it: its first bytes, and the rest through a tail.
struct ScriptImage {
  // A script held in memory whole.
  ScriptImage(std::span<const uint8_t> bytes)  // NOLINT: a span is an image
      : head(bytes), size(static_cast<int64_t>(bytes.size())) {}
  ScriptImage(std::span<const uint8_t> head_bytes, int64_t file_size, ImageTail* rest)
      : head(head_bytes), size(file_size), tail(rest) {}

  std::span<const uint8_t> head;  // the first bytes of the file
  int64_t size;                   // the file's length
  ImageTail* tail = nullptr;      // the bytes after |head|; none when |head| is the whole file
};
// An offset as messages give it: "0x04D2", at least four upper-case digits; "-0x0010" below 0.
inline std::string HexOffset(int64_t offset) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  uint64_t magnitude = offset < 0 ? 0 - static_cast<uint64_t>(offset) : offset;
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[magnitude & 0xF]);
    magnitude >>= 4;
  } while (magnitude != 0 || digits.size() < 4);
  return (offset < 0 ? "-0x" : "0x") + digits;
}

class ByteReader {
 public:
  // |file_name| names the file in messages; both it and the image's bytes must outlive the reader.
  ByteReader(const ScriptImage& image, std::string_view file_name)
      : head_(image.head), size_(image.size), tail_(image.tail), file_name_(file_name) {}

  int64_t offset() const { return offset_; }
  int64_t size() const { return size_; }
  void Seek(int64_t offset) { offset_ = offset; }

  // |what| names the field ("opcode word", "mission count").
  uint8_t ReadUInt8(std::string_view what) { return *Take(1, kNumber, what); }
  uint16_t ReadUInt16(std::string_view what) {
    const uint8_t* p = Take(2, kNumber, what);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
  }
  int16_t ReadInt16(std::string_view what) { return static_cast<int16_t>(ReadUInt16(what)); }
  int32_t ReadInt32(std::string_view what) {
    const uint8_t* p = Take(4, kNumber, what);
    uint32_t value = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(value);
  }
  // |size| bytes as 8-bit characters, up to (not including) the first zero byte among them.
  std::string_view ReadText(int size, std::string_view what) {
    const char* p = reinterpret_cast<const char*>(Take(size, kBytes, what));
    const void* zero = std::memchr(p, 0, size);
    return std::string_view(p, zero ? static_cast<const char*>(zero) - p : size);
  }

  // The next |size| bytes as they are, at most ImageTail::kMaxFetch of them; valid as a text's
  // characters are.
  std::string_view ReadBytes(int64_t size, std::string_view what) {
    return std::string_view(reinterpret_cast<const char*>(Take(size, kBytes, what)), size);
  }

  // An Error for the field at |at|: "FILE:0xAT: MESSAGE".
  platform::Error ErrorAt(int64_t at, std::string_view message) const {
    return platform::Error(Place(at) + ": " + std::string(message));
  }
  // "FILE:0xAT", the place of the byte at |at|.
  std::string Place(int64_t at) const { return std::string(file_name_) + ":" + HexOffset(at); }

 private:
  // How a field's size is named in messages: "32-bit" for a number, "8-byte" for text.
  enum Unit { kNumber, kBytes };

  const uint8_t* Take(int64_t count, Unit unit, std::string_view what) {
    const uint8_t* p;
    if (offset_ >= 0 && offset_ <= static_cast<int64_t>(head_.size()) - count) [[likely]] {
      p = head_.data() + offset_;
    } else {
      p = TakeFromTail(count, unit, what);
    }
    offset_ += count;
    return p;
  }

  [[gnu::noinline]] const uint8_t* TakeFromTail(int64_t count, Unit unit, std::string_view what) {
    const uint8_t* p = nullptr;
    if (tail_ != nullptr && offset_ >= 0 && offset_ <= size_ - count) {
      p = tail_->Fetch(offset_, count);
    }
    if (p == nullptr) throw ReadError(count, unit, what);
    return p;
  }

  [[gnu::cold, gnu::noinline]] platform::Error ReadError(int64_t count, Unit unit,
                                                         std::string_view what) const {
    std::string message = "unable to read ";
    message += unit == kNumber ? platform::DecimalText(count * 8) + "-bit "
                               : platform::DecimalText(count) + "-byte ";
    message += what;
    message += offset_ < 0 ? " before the start of the file" : " past the end of the file";
    return ErrorAt(offset_, message);
  }

  std::span<const uint8_t> head_;
  int64_t size_;
  ImageTail* tail_;
  std::string_view file_name_;
  int64_t offset_ = 0;
};

}  // namespace mavren
