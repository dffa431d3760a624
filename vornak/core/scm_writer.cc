/*
 * The segments are written in file order, each call starting where the previous one ended.
 * WriteVariableSegment returns the object segment's start, WriteObjectSegment the mission
 * segment's start, and ReserveMissionSegment the code start, which layout needs. Each segment's
 * end is computed and checked against the largest file offset before any byte is appended, and the
 * jump at its head points to that end. WriteMissionSegment runs last and overwrites the zeroed
 * bytes that ReserveMissionSegment left, so the image keeps the size the reservation gave it.
 */
#include "vornak/core/scm_writer.h"

#include <algorithm>

#include "platform/error.h"
#include "vornak/core/scm_format.h"

namespace vornak {
namespace {

void AppendSegmentJump(const StatedHeader& header, Segment segment, int64_t target,
                       std::string* image) {
  // A segment with no stated jump gets a default-constructed SegmentJump for its word, type and
  // trailing byte; only the target comes from the caller.
  const SegmentJump jump = header.jumps[static_cast<size_t>(segment)].value_or(SegmentJump());
  AppendUint16(image, jump.word);
  AppendByte(image, jump.type);
  AppendInt32(image, static_cast<int32_t>(target));
  AppendByte(image, jump.after);
}

// The header's offsets are stored in 32 bits; one that does not fit is refused before it is used.
void CheckFileOffset(int64_t offset) {
  if (offset > kMaxFileSize) {
    throw platform::Error("The compiled file would be larger than its 32-bit offsets can address");
  }
}

}  // namespace

int64_t PlaceVariables(const StatedHeader& header, const platform::SortedNameList& variables,
                       std::vector<uint16_t>* offsets) {
  offsets->assign(variables.size(), 0);
  // Unpinned case: offsets follow the slots directly, so with 4-byte variables after the 8-byte
  // jump, slot 2 lies at 16.
  if (!header.variables_pinned) {
    for (uint32_t id = 0; id < variables.size(); ++id) {
      (*offsets)[id] = static_cast<uint16_t>(kSegmentJumpSize + variables.Slot(id) * kVariableSize);
    }
    return static_cast<int64_t>(variables.size()) * kVariableSize;
  }
  // -1 means unpinned, and so does any id beyond the pins the header lists.
  auto pin = [&header](uint32_t id) { return id < header.pins.size() ? header.pins[id] : -1; };
  int64_t area = 0;
  if (header.variable_area) {
    area = *header.variable_area;
  } else {
    for (uint32_t id = 0; id < variables.size(); ++id) {
      // Without a stated size the area reaches past the highest pinned variable. Example: a pin at
      // 20 gives 20 + 4 - 8 = 12 bytes of area.
      if (pin(id) >= 0) area = std::max<int64_t>(area, pin(id) + kVariableSize - kSegmentJumpSize);
    }
  }
  // Rounds the area up to whole variables. Example: an area of 13 gives 8 + 16 = 24.
  int64_t next = kSegmentJumpSize + (area + kVariableSize - 1) / kVariableSize * kVariableSize;
  for (const uint32_t id : variables.IdsInOrder()) {
    if (pin(id) >= 0) {
      (*offsets)[id] = static_cast<uint16_t>(pin(id));
      continue;
    }
    // The variable's last byte must still have a 16-bit offset, so the highest allowed start is
    // 65532.
    if (next > UINT16_MAX - kVariableSize + 1) {
      throw platform::Error("No room for the global variable " + variables.Spelling(id) +
                            ": it would lie at offset " + std::to_string(next) +
                            ", beyond the 16-bit offsets");
    }
    (*offsets)[id] = static_cast<uint16_t>(next);
    next += kVariableSize;
    // The area ends just past the last unpinned variable placed so far, which is what the function
    // returns.
    area = next - kSegmentJumpSize;
  }
  return area;
}

int64_t WriteVariableSegment(const StatedHeader& header, int64_t area_size, std::string* image) {
  const int64_t next = kSegmentJumpSize + area_size;
  CheckFileOffset(next);
  AppendSegmentJump(header, Segment::kVariables, next, image);
  // The area starts zeroed, and any stated byte runs are then written over it at their file
  // offsets. The image starts empty, so image offsets are file offsets.
  image->append(area_size, '\0');
  for (const StatedHeader::AreaBytes& run : header.area_bytes) {
    image->replace(run.offset, run.bytes.size(), run.bytes);
  }
  return next;
}

int64_t WriteObjectSegment(const StatedHeader& header,
                           const platform::SortedNameList& local_objects, std::string* image) {
  const auto start = static_cast<int64_t>(image->size());
  const size_t entries = header.objects.size() + local_objects.size();
  const int64_t next =
      start + kObjectSegmentFixedSize +
      static_cast<int64_t>(entries * kObjectNameSize + header.object_padding.size());
  CheckFileOffset(next);
  AppendSegmentJump(header, Segment::kObjects, next, image);
  // Without a stated count, the count is one more than the entries written.
  AppendInt32(image, header.object_count.value_or(static_cast<int32_t>(entries + 1)));
  if (header.signature) {
    image->append(*header.signature);
  } else {
    image->append(kSignature);
  }
  for (const std::string& entry : header.objects) image->append(entry);
  for (const uint32_t id : local_objects.IdsInOrder()) {
    const std::string& name = local_objects.Spelling(id);  // "%" and at most 24 characters
    // Skips the leading "%" and pads with zeros to kObjectNameSize. Example: "%CAR" becomes "CAR"
    // followed by kObjectNameSize - 3 zero bytes.
    image->append(name, 1);
    image->append(kObjectNameSize - (name.size() - 1), '\0');
  }
  image->append(header.object_padding);
  return next;
}

int32_t ReserveMissionSegment(const StatedHeader& header, size_t mission_count,
                              std::string* image) {
  // Each mission start takes 4 bytes.
  const int64_t code_start = static_cast<int64_t>(image->size()) + kMissionSegmentFixedSize +
                             static_cast<int64_t>(mission_count) * 4 +
                             static_cast<int64_t>(header.mission_padding.size());
  CheckFileOffset(code_start);
  // The reserved bytes are zeros until WriteMissionSegment replaces them.
  image->resize(code_start);
  return static_cast<int32_t>(code_start);
}

void WriteMissionSegment(const StatedHeader& header, int64_t segment_start, int32_t code_start,
                         const std::vector<ScriptPart>& parts, std::string* image) {
  // Built apart and copied over the reserved bytes, so its size must equal what
  // ReserveMissionSegment computed for the same mission count and padding.
  std::string segment;
  AppendSegmentJump(header, Segment::kMissions, code_start, &segment);
  AppendInt32(&segment, header.main_end.value_or(code_start + parts[0].Size));
  AppendInt32(&segment, header.main_size.value_or(parts[0].Size));
  // Part 0 is the main part, so every other part is a mission.
  AppendInt32(&segment, static_cast<int32_t>(parts.size() - 1));
  for (size_t part = 1; part < parts.size(); ++part) AppendInt32(&segment, parts[part].Start);
  segment.append(header.mission_padding);
  image->replace(segment_start, segment.size(), segment);
}

}  // namespace vornak
