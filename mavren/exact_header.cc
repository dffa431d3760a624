/*
 * Reads the three header segments of a compiled file for an exact disassembly and checks them and
 * the parts against the assembler's layout. Each segment opens with a jump whose target is the
 * next segment's start, so the reads follow file order. The runs between a segment's fixed fields
 * and the next start are kept as offsets only. Any start that falls before the end of what
 * precedes it throws, at the offset of the field that holds that start.
 */
#include "mavren/exact_header.h"

#include <algorithm>

#include "platform/number_text.h"

namespace mavren {
namespace {

constexpr std::string_view kOrderNeeded =
    ": an exact disassembly needs the segments and parts in file order, one after another";

// Keeps every byte of the jump except the target, which goes to |target| for the caller to check.
JumpBytes ReadJump(ByteReader& reader, int64_t at, std::string_view what, int64_t* target) {
  reader.Seek(at);
  JumpBytes jump;
  jump.word = reader.ReadUInt16(what);
  jump.type = reader.ReadUInt8(what);
  *target = reader.ReadInt32(what);
  jump.after = reader.ReadUInt8(what);
  return jump;
}

}  // namespace

ExactHeader ReadExactHeader(ByteReader& reader, const ScriptLayout& layout) {
  ExactHeader header;
  int64_t object_segment;
  header.jumps[0] = ReadJump(reader, 0, "variable segment jump", &object_segment);
  // The target field starts at kSegmentTarget, and with the byte after it the jump ends 5 bytes
  // on.
  if (object_segment < kSegmentTarget + 5) {
    throw reader.ErrorAt(kSegmentTarget,
                         "the object segment starts at " + platform::DecimalText(object_segment) +
                             ", inside the variable segment's jump" + std::string(kOrderNeeded));
  }
  header.variable_area = {kSegmentTarget + 5, object_segment};
  ReadRun(reader, header.variable_area, "variable area", [&](int64_t, std::string_view bytes) {
    if (bytes.find_first_not_of('\0') != std::string_view::npos) header.variable_area_zero = false;
  });

  int64_t mission_segment;
  header.jumps[1] = ReadJump(reader, object_segment, "object segment jump", &mission_segment);
  header.object_count = reader.ReadInt32("object count");
  // The signature is read whatever the count says, so entries_end counts at least one entry; a
  // count of 1 or less lists no further objects.
  header.signature = reader.ReadBytes(kObjectNameSize, "signature entry");
  for (int32_t k = 1; k < header.object_count; ++k) {
    header.objects.emplace_back(reader.ReadBytes(kObjectNameSize, "object name"));
  }
  // With the object segment at 8 and one entry, the entries end at 44.
  const int64_t entries_end = object_segment + kObjectEntries +
                              int64_t{kObjectNameSize} * std::max<int64_t>(header.object_count, 1);
  if (mission_segment < entries_end) {
    throw reader.ErrorAt(object_segment + kSegmentTarget,
                         "the mission segment starts at " + platform::DecimalText(mission_segment) +
                             ", inside the object segment, which ends at " +
                             platform::DecimalText(entries_end) + std::string(kOrderNeeded));
  }
  header.object_padding = {entries_end, mission_segment};

  int64_t main_start;
  header.jumps[2] = ReadJump(reader, mission_segment, "mission segment jump", &main_start);
  header.main_end = reader.ReadInt32("main part end");
  header.main_size = reader.ReadInt32("main part size");
  // The count field's 4 bytes are followed by a 4-byte start for each mission; with the segment at
  // 44 and two missions they end at 72.
  const int64_t starts_end =
      mission_segment + kMissionCountField + 4 + 4 * int64_t{layout.mission_count()};
  if (main_start < starts_end) {
    throw reader.ErrorAt(mission_segment + kSegmentTarget,
                         "the main part starts at " + platform::DecimalText(main_start) +
                             ", inside the mission segment, which ends at " +
                             platform::DecimalText(starts_end) + std::string(kOrderNeeded));
  }
  header.mission_padding = {starts_end, main_start};

  const std::vector<int64_t>& starts = layout.part_offsets;
  for (size_t p = 1; p < starts.size(); ++p) {
    // Equal starts pass, which allows an empty part; the last offset is the file's end, so the
    // last part is checked against it.
    if (starts[p] >= starts[p - 1]) continue;
    // Part p - 1 starts past the start of part p, or past the end of the file for the last part.
    const int64_t field = p == 1 ? mission_segment + kSegmentTarget
                                 : mission_segment + kMissionCountField + 4 * int64_t(p - 1);
    const std::string next =
        p + 1 < starts.size()
            ? "the start of the part after it, " + platform::DecimalText(starts[p])
            : "the end of the file, " + platform::DecimalText(starts[p]);
    throw reader.ErrorAt(field, "part " + platform::DecimalText(int64_t(p - 1)) + " starts at " +
                                    platform::DecimalText(starts[p - 1]) + ", after " + next +
                                    std::string(kOrderNeeded));
  }
  // Both follow from the layout: the main part ends where the first mission starts, or at the
  // file's end.
  header.laid_out_main_end = static_cast<int32_t>(starts[1]);
  header.laid_out_main_size = static_cast<int32_t>(starts[1] - starts[0]);
  return header;
}

}  // namespace mavren
