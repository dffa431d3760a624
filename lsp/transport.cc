/*
 * Frames messages as a header block, a blank line and a body of Content-Length bytes.
 * MessageReader keeps buffer_ and at_, the first byte not yet consumed; Fill reads up to 64 KiB
 * only once every byte is consumed, ReadLine takes header lines, Take copies or skips body bytes,
 * and Next combines them into one frame per call. MessageWriter adds the header and writes the
 * whole frame.
 */
#include "lsp/transport.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>

#include "platform/text.h"

namespace lsp {
namespace {

constexpr size_t kReadBlock = size_t{64} << 10;
constexpr std::string_view kLengthField = "content-length";

// The value of a header line "NAME: VALUE" whose name is |name|, any case; none otherwise.
std::optional<std::string_view> FieldValue(std::string_view line, std::string_view name) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  if (!platform::EqualsIgnoringAsciiCase(platform::Trim(line.substr(0, colon)), name)) {
    return std::nullopt;
  }
  return platform::Trim(line.substr(colon + 1));
}

}  // namespace

MessageReader MessageReader::FromMemory(std::string_view bytes, size_t max_message) {
  // With descriptor -1, Fill never reads, so the reader ends once the bytes given are consumed.
  MessageReader reader(-1, max_message);
  reader.buffer_.assign(bytes);
  return reader;
}

bool MessageReader::Fill() {
  if (at_ < buffer_.size()) return true;
  buffer_.clear();
  at_ = 0;
  // Once ended_ is set by a read error or end of input, no call reads again.
  if (fd_ < 0 || ended_) return false;
  buffer_.resize(kReadBlock);
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    ended_ = true;
    buffer_.clear();
    return false;
  }
  buffer_.resize(static_cast<size_t>(got));
  return true;
}

bool MessageReader::Ready() {
  if (at_ < buffer_.size()) return true;
  if (fd_ < 0 || ended_) return true;  // Next answers at once: the end
  pollfd waiting{fd_, POLLIN, 0};
  // A timeout of 0 checks for waiting input without blocking.
  return ::poll(&waiting, 1, 0) > 0;
}

MessageReader::LineStatus MessageReader::ReadLine(std::string* line) {
  line->clear();
  bool too_long = false;
  while (Fill()) {
    const std::string_view rest = std::string_view(buffer_).substr(at_);
    const size_t end = rest.find('\n');
    const std::string_view piece = rest.substr(0, end);
    // A line that would pass the limit is dropped as it comes, so that garbage without line ends
    // cannot make the reader hold it all.
    if (!too_long && line->size() + piece.size() <= kMaxHeaderLine) {
      line->append(piece);
    } else {
      too_long = true;
      line->clear();
    }
    if (end == std::string_view::npos) {
      at_ = buffer_.size();
      continue;
    }
    at_ += end + 1;
    // Stripping a CR makes CR LF and LF end header lines alike.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    // A too-long line comes back empty, consumed through its LF.
    return too_long ? LineStatus::kTooLong : LineStatus::kLine;
  }
  return LineStatus::kEnd;
}

bool MessageReader::Take(size_t count, std::string* out) {
  while (count > 0) {
    if (!Fill()) return false;
    const size_t piece = std::min(count, buffer_.size() - at_);
    if (out != nullptr) out->append(buffer_, at_, piece);
    at_ += piece;
    count -= piece;
  }
  return true;
}

MessageReader::Status MessageReader::Next(std::string* body, std::string* problem) {
  // Lines of the block other than a readable Content-Length are passed over: with the length
  // known, the body can be read whatever else the block holds.
  std::string line;
  std::optional<size_t> length;
  bool bad_length = false;
  bool any_line = false;
  for (;;) {
    const LineStatus status = ReadLine(&line);
    if (status == LineStatus::kEnd) return Status::kEnd;
    if (status == LineStatus::kLine && line.empty()) {
      // Blank lines before the first header line are passed over; one after it ends the block.
      if (any_line) break;
      continue;  // blank lines between frames
    }
    any_line = true;
    // An overlong line counts as a header line but is not read.
    if (status == LineStatus::kTooLong) continue;
    if (const std::optional<std::string_view> value = FieldValue(line, kLengthField)) {
      size_t parsed = 0;
      const char* const end = value->data() + value->size();
      const auto [stop, error] = std::from_chars(value->data(), end, parsed);
      // The value is already trimmed, so "12" is read, while "nine" fails and "12x" stops before
      // the end; a later valid Content-Length replaces an earlier one.
      if (value->empty() || error != std::errc() || stop != end) {
        bad_length = true;
      } else {
        length = parsed;
      }
    }
  }
  if (!length) {
    *problem = bad_length ? "skipped a message whose Content-Length is not a number"
                          : "skipped a message without Content-Length";
    return Status::kBad;
  }
  body->clear();
  if (*length > max_message_) {
    // An oversized body is still consumed, so the next frame starts at the right byte.
    if (!Take(*length, nullptr)) return Status::kEnd;
    *problem = "skipped a message of " + std::to_string(*length) + " bytes, more than " +
               std::to_string(max_message_);
    return Status::kBad;
  }
  // A body cut short by end of input ends the session rather than being passed on.
  if (!Take(*length, body)) return Status::kEnd;
  return Status::kMessage;
}

bool MessageWriter::Write(std::string_view body) {
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  frame.append(body);
  std::string_view rest = frame;
  while (!rest.empty()) {
    const ssize_t wrote = ::write(fd_, rest.data(), rest.size());
    // Partial writes loop until every byte of the frame is written; EINTR retries.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    rest.remove_prefix(static_cast<size_t>(wrote));
  }
  return true;
}

}  // namespace lsp
