// The answer to "the game stopped at offset X": what of the compiled file lies there, and where it
// came from in the sources.
//
//   0x0000E2 (226): part 1, missions/patrol.gsr, 0x0000D4 to 0x000106
//   missions/patrol.gsr:2: nearest label before it: @CHECK at 0x0000DE, 4 bytes before
//   missions/patrol.gsr:5: instruction at 0x0000E2, byte 0 of 2: 07 01
//       DELETE_OBJECT %barge
//
// The first line names the offset and the part or header segment it lies in; each further line
// that has a place in the sources begins with FILE:LINE:, as a compiler's messages do, so that an
// editor takes it as a place to go to. The instruction's source line follows it, as the file holds
// it, indented by four blanks. In the header, the lines say which field or entry holds the offset.
#pragma once

#include <cstdint>
#include <string>

#include "vornak/core/build_state.h"
#include "vornak/core/source_index.h"
#include "vornak/core/statement_reader.h"

namespace vornak {

struct OffsetAnswer {
  std::string text;    // lines ended by LF
  bool inside = true;  // false: the offset lies beyond the end of the compiled file
};

// What lies at |offset| of the compiled file of |state|, built successfully with |index| and its
// compiled file kept in state.compiled. The instruction's line is read again through |sources|.
OffsetAnswer LookUpOffset(const BuildState& state, const SourceIndex& index,
                          const SourceOpener& sources, int64_t offset);

}  // namespace vornak
