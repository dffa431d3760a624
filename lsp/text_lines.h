// Lines and columns as the protocol counts them. A position is a 0-based line and a 0-based column
// in the units of the session's position encoding: UTF-16 code units unless client and server
// agreed on UTF-8 bytes. Lines end at LF, CR LF or a lone CR. Source files are 8-bit text: bytes
// that are no valid UTF-8 count one unit each, as an editor that shows them one character each
// counts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lsp {

enum class PositionEncoding { kUtf16, kUtf8 };

// The byte offset in |line| of column |column|; a column past the line's end gives the end, and
// one inside a character gives that character's start.
size_t ByteOfColumn(std::string_view line, int64_t column, PositionEncoding encoding);

// The column of byte offset |byte| of |line| (at most the line's length).
int64_t ColumnOfByte(std::string_view line, size_t byte, PositionEncoding encoding);

// Where the lines of a text begin; the text must outlive it.
class TextLines {
 public:
  explicit TextLines(std::string_view text);

  size_t count() const { return starts_.size(); }
  // Line |index| without its line end; empty past the last line.
  std::string_view Line(size_t index) const;
  // The byte offset in the text of a position; a line past the last gives the text's end.
  size_t Offset(int64_t line, int64_t column, PositionEncoding encoding) const;

 private:
  std::string_view text_;
  std::vector<size_t> starts_;
};

}  // namespace lsp
