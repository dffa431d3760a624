// The listing: every source line of every part in build order, as an assembler listing shows it.
//
//   ; part 1: missions/patrol.gsr, 0x0000D4 to 0x000106, 50 bytes
//   0x0000D4  A4 03 70 61 74 72 6F 6C  missions/patrol.gsr:1  NAME_PART "patrol"
//   0x0000DE                           missions/patrol.gsr:2  @check
//   0x0000DE  01 00 04 01              missions/patrol.gsr:3  WAIT_FRAMES 1
//
// Each line holds the offset in the compiled file, up to eight of the bytes encoded there, the file
// and line, and the source text as the file holds it. An instruction or #bytes line longer than
// eight bytes goes on with continuation lines of offset and bytes alone; a label line shows the
// offset it stands for and no bytes; comment, blank and other directive lines show neither. Lines
// starting with ";" describe the parts and the header. The bytes are those of the compiled file.
// Lines end with LF.
#pragma once

#include <functional>
#include <string_view>

#include "vornak/core/build_state.h"
#include "vornak/core/source_index.h"
#include "vornak/core/statement_reader.h"

namespace vornak {

// Hands the listing of |state|, built successfully with |index| and its compiled file kept in
// state.compiled, to |write| in blocks. The sources are read again through |sources|; throws
// platform::Error when one can no longer be read.
void WriteListing(const BuildState& state, const SourceIndex& index, const SourceOpener& sources,
                  const std::function<void(std::string_view)>& write);

}  // namespace vornak
