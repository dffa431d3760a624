// The language server's transport: JSON-RPC messages framed as the protocol frames them on a byte
// stream. Each message is a header block, lines ended by CR LF and closed by an empty line, then
// the body, exactly as many bytes as the field "Content-Length" says:
//
//   Content-Length: 44\r\n
//   \r\n
//   {"jsonrpc":"2.0","id":1,"method":"shutdown"}
//
// Other fields (Content-Type) and lines that are no field are passed over; names compare without
// regard to case, and a line ended by LF alone is taken too. A block without a readable length is
// skipped and reading goes on at the next block, so that one bad frame does not end a session.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lsp {

inline constexpr size_t kMaxHeaderLine = 4096;                // a longer header line is passed over
inline constexpr size_t kMaxMessageSize = size_t{256} << 20;  // a larger body is skipped

class MessageReader {
 public:
  // Reads from the file descriptor |fd|, which it does not close; bodies larger than
  // |max_message| bytes are skipped.
  explicit MessageReader(int fd, size_t max_message = kMaxMessageSize)
      : fd_(fd), max_message_(max_message) {}
  // Reads |bytes|, then meets the end.
  static MessageReader FromMemory(std::string_view bytes, size_t max_message = kMaxMessageSize);

  enum class Status {
    kMessage,  // |*body| holds the next message
    kBad,      // a frame that cannot be read was skipped; |*problem| says why
    kEnd,      // the input ended (or cannot be read any further)
  };
  Status Next(std::string* body, std::string* problem);

  // Whether input is waiting: Next would not block for its first byte.
  bool Ready();

 private:
  enum class LineStatus { kLine, kTooLong, kEnd };
  // Reads one header line into |*line|, without its line end.
  LineStatus ReadLine(std::string* line);
  // Makes at least one more byte available in buffer_; false at the end of the input.
  bool Fill();
  // Moves |count| bytes of the input to |*out| (or drops them when |out| is null); false when the
  // input ends first.
  bool Take(size_t count, std::string* out);

  int fd_ = -1;  // -1: the buffer holds all the input there is
  size_t max_message_;
  std::string buffer_;
  size_t at_ = 0;  // first unread byte of buffer_
  bool ended_ = false;
};

class MessageWriter {
 public:
  // Writes to |fd|, which it does not close.
  explicit MessageWriter(int fd) : fd_(fd) {}
  // Writes one framed message; false when the output is gone.
  bool Write(std::string_view body);

 private:
  int fd_;
};

}  // namespace lsp
