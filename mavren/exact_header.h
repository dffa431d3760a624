// The header of a compiled file as an exact disassembly (exact=1) states it: every byte of the
// three segments that the assembler would not write by itself, so that the source it heads
// assembles to the same header.
//
// The assembler lays a file out in one order: the variable segment at 0, the object segment, the
// mission segment, then the parts one after another to the end of the file. A file that a reader
// can follow may stray from that order (segments that overlap, part starts that fall), and such a
// layout has no source that assembles to it; the exact disassembly refuses it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mavren/byte_reader.h"
#include "mavren/reader.h"

namespace mavren {

// A segment's opening jump, but for its target.
struct JumpBytes {
  uint16_t word = 2;
  uint8_t type = 1;
  uint8_t after = 0;
  bool operator==(const JumpBytes&) const = default;
};

// A run of the file's bytes, read when it is written: it may be as long as the file.
struct ByteRun {
  int64_t begin = 0;
  int64_t end = 0;
};

struct ExactHeader {
  std::array<JumpBytes, 3> jumps;    // variables, objects, missions
  ByteRun variable_area;             // from offset 8 to the object segment
  bool variable_area_zero = true;    // every byte of it is zero
  std::string signature;             // entry 0 of the object table, 24 bytes
  std::vector<std::string> objects;  // entries 1 to count - 1, 24 bytes each
  int32_t object_count = 1;
  ByteRun object_padding;   // from the end of the entries to the mission segment
  ByteRun mission_padding;  // from the end of the part starts to the main part
  int32_t main_end = 0;
  int32_t main_size = 0;
  // What the assembler writes in the main part's fields for this layout.
  int32_t laid_out_main_end = 0;
  int32_t laid_out_main_size = 0;
};

// Reads the header of the file |reader| reads, whose tables |layout| holds. Throws platform::Error
// for a layout that differs from the assembler's order.
ExactHeader ReadExactHeader(ByteReader& reader, const ScriptLayout& layout);

// Calls |chunk|(offset, bytes) for the bytes of |run| in order, a few at a time.
template <typename Chunk>
void ReadRun(ByteReader& reader, const ByteRun& run, std::string_view what, Chunk&& chunk) {
  reader.Seek(run.begin);
  for (int64_t at = run.begin; at < run.end;) {
    const int64_t count = std::min(run.end - at, ImageTail::kMaxFetch);
    chunk(at, reader.ReadBytes(count, what));
    at += count;
  }
}

}  // namespace mavren
