// The three header segments of the compiled file, written into the file's image in memory.
//
// Each segment opens with a jump to the next one, so a reader starting at offset 0 passes the
// header and arrives at the main part. The variable segment holds the global variables, four
// bytes each, zero; the object segment the signature and the names of the local objects, 24 bytes
// each; the mission segment the main part's end and size, the mission count and every mission's
// start. The mission segment needs the layout, which needs the code start behind it, so it is
// reserved first and filled after layout. What the source states about the header (stated_header.h)
// replaces the matching choice and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sorted_name_list.h"
#include "vornak/core/script_part.h"
#include "vornak/core/stated_header.h"

namespace vornak {

// Gives every global variable of |variables| its offset in |offsets| (by id) and returns the
// variable area's size in bytes. Without a pinned variable or a stated size, the variable in slot
// k lies at 8 + 4k and the area holds 4 bytes per variable. Otherwise a pinned variable lies at
// its pin, and the others follow the area (its stated size, else up to the last pinned variable)
// in slot order, 4 bytes each from a multiple of 4 past offset 8, the area growing to hold them:
// so a variable added to such a source moves nothing. Throws platform::Error when such a variable
// would lie beyond the 16-bit offsets.
int64_t PlaceVariables(const StatedHeader& header, const platform::SortedNameList& variables,
                       std::vector<uint16_t>* offsets);

// Writes the variable segment, with an area of |area_size| bytes, at the start of the empty
// |image|; returns the object segment's start.
int64_t WriteVariableSegment(const StatedHeader& header, int64_t area_size, std::string* image);

// Appends the object segment: the listed entries, then the local objects' names in slot order,
// without their "%". Returns the mission segment's start.
int64_t WriteObjectSegment(const StatedHeader& header,
                           const platform::SortedNameList& local_objects, std::string* image);

// Extends |image| by the mission segment's size for |mission_count| missions, leaving its bytes
// to WriteMissionSegment. Returns the code start. Throws platform::Error when the header alone
// passes the largest file offset.
int32_t ReserveMissionSegment(const StatedHeader& header, size_t mission_count, std::string* image);

// Fills the reserved mission segment at |segment_start| from the laid-out |parts|.
void WriteMissionSegment(const StatedHeader& header, int64_t segment_start, int32_t code_start,
                         const std::vector<ScriptPart>& parts, std::string* image);

}  // namespace vornak
