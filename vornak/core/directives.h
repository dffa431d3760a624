// The directives beyond #MISSION. Header directives state what the compiled file's header holds
// where it is not what the assembler would choose (see stated_header.h); they stand in the main
// part before its first instruction, so that everything read after them is read against them.
// #bytes places bytes in the code as they are, taking the place of an instruction:
//
//   #jump SEGMENT WORD TYPE AFTER   the jump opening SEGMENT (variables, objects or missions):
//                                   its opcode word, the type byte before the target and the
//                                   byte after it
//   #variables SIZE                 the variable area holds SIZE bytes (offsets 8 to SIZE + 7)
//   #variable $NAME OFFSET          the global variable $NAME lies at OFFSET
//   #variablebytes OFFSET HH ...    bytes of the variable area from OFFSET on (zero elsewhere)
//   #signature "TEXT"               entry 0 of the object table
//   #object "NAME"                  the next entry of the object table
//   #objectcount N                  the object table's count field
//   #padding objects|missions HH ...  bytes after the object table, or after the part starts
//   #mainend N, #mainsize N         the mission segment's fields for the main part
//   #bytes HH ...                   these bytes, here in the code
#pragma once

#include <string>
#include <string_view>

#include "vornak/core/build_state.h"
#include "vornak/core/instruction.h"

namespace vornak {

enum class DirectiveKind { kUnknown, kHeader, kBytes };

// What the directive word |word| (without "#", in any case) is.
DirectiveKind KindOfDirective(std::string_view word);

// Applies the header directive |word| with its arguments |args| to state->header; pinned
// variables are registered through |builder|. Throws platform::Error with a message that names
// the directive and the fault.
void ReadHeaderDirective(std::string_view word, std::string_view args, BuildState* state,
                         InstructionBuilder* builder);

// The record of a #bytes directive with the arguments |args|, in |record| until the next call.
// Throws platform::Error when the arguments are no byte pairs.
std::string_view BytesRecord(std::string_view args, std::string* record);

}  // namespace vornak
