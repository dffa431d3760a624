// The text of an exact disassembly (exact=1) beyond what the plain writer writes: the header's
// statements, raw bytes, and every parameter in a form that the assembler turns back into the bytes
// it was read from.
//
// A parameter keeps its plain form wherever that form is exact. Otherwise an integer stored wider
// than it needs is written with its width ("5:i16", "300:i32"); a jump whose target no label can
// name, a mission number that names no mission and an object without a usable name are written as
// the numbers they are; a text that holds bytes a string cannot is written as a byte text
// ('AB\x00\x2C').
#pragma once

#include <cstdint>
#include <string_view>

#include "mavren/byte_reader.h"
#include "mavren/exact_plan.h"
#include "mavren/reader.h"
#include "mavren/text_block.h"

namespace mavren {

// Writes the header's statements where the file differs from what the assembler would write, with
// a comment line before them, each line ended by |line_end|; nothing when it does not. The bytes of
// the variable area and the paddings are read through |reader|.
void WriteHeaderStatements(const ExactPlan& plan, ByteReader& reader, std::string_view line_end,
                           TextBlock& text);

// Writes parameter |position| of |instruction|, decoded in |part|.
void WriteExactParam(const ExactPlan& plan, const ScanResult& scan, const ScriptLayout& layout,
                     const DecodedInstruction& instruction, int position, int part,
                     TextBlock& text);

// Writes "#bytes" and |bytes| as hexadecimal pairs (the line's indent and end are the caller's).
void WriteBytesLine(std::string_view bytes, TextBlock& text);

// The most bytes on one line of raw bytes.
inline constexpr int64_t kBytesPerLine = 16;

}  // namespace mavren
