/*
 * Answers what lies at one offset of the compiled file. It builds the BuildMap, then places the
 * offset beyond the end, in a header segment, or in a part. HeaderField decodes header fields
 * straight from state.compiled. For a part, the answer names the nearest label at or before the
 * offset, then the instruction record that covers it and its source line, read again through
 * SourceLocator. Place gives each line with a source position its leading "FILE:LINE: ".
 */
#include "vornak/report/offset_lookup.h"

#include <algorithm>

#include "vornak/core/scm_format.h"
#include "vornak/core/source_locator.h"
#include "vornak/diagnostics.h"
#include "vornak/report/build_map.h"
#include "vornak/report/report_text.h"

namespace vornak {
namespace {

std::string Place(const SourcePlace& place) {
  return place.file + ":" + std::to_string(place.line) + ": ";
}

// "byte 2 of 4"
std::string ByteOf(int64_t offset, int64_t start, int64_t size) {
  // The position is counted from 0, so the last byte of a 4-byte item is "byte 3 of 4".
  return "byte " + std::to_string(offset - start) + " of " + std::to_string(size);
}

std::string Range(int64_t start, int64_t end) {
  return OffsetText(start) + " to " + OffsetText(end);
}

// The 32-bit field of the compiled file at |at|.
int64_t Field(const BuildState& state, int64_t at) {
  uint32_t value = 0;
  // The four bytes are read little-endian and taken as signed. Bytes 06 01 00 00 give 0x0106, that
  // is 262. The caller must keep at + 3 inside the file.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(state.compiled[at + i]);
  return static_cast<int32_t>(value);
}

// The lines after the first for an offset in the header, which say what field holds it.
std::string HeaderField(const BuildState& state, const BuildMap& map, const MapSegment& segment,
                        int64_t offset) {
  // |at| counts from the segment's start, and the first kSegmentJumpSize bytes are the jump.
  const int64_t at = offset - segment.start;
  if (at < kSegmentJumpSize) {
    return "the segment's opening jump, over the segment to " + OffsetText(segment.end) + "\n";
  }
  if (segment.name == "variables") {
    for (const MapVariable& variable : map.variables) {
      // Each variable covers kVariableSize bytes from its offset. The first variable whose range
      // holds the offset is the one named.
      if (offset < variable.offset || offset >= variable.offset + kVariableSize) continue;
      const std::string what = "global variable " + variable.name + ", offset " +
                               std::to_string(variable.offset) + ", " +
                               ByteOf(offset, variable.offset, kVariableSize);
      if (variable.first_use.line == 0) return what + "; no instruction uses it\n";
      return Place(variable.first_use) + what + "; first used here\n";
    }
    return "the variable area, where no global variable lies\n";
  }
  if (segment.name == "objects") {
    // After the jump come 4 bytes holding the entry count, then entry 0 up to
    // kObjectSegmentFixedSize.
    if (at < kSegmentJumpSize + 4) {
      return "the number of the object table's entries, the signature's included: " +
             std::to_string(Field(state, segment.start + kSegmentJumpSize)) + "\n";
    }
    if (at < kObjectSegmentFixedSize) return "entry 0 of the object table, the signature\n";
    for (const MapObject& object : map.objects) {
      if (offset < object.at || offset >= object.at + static_cast<int64_t>(kObjectNameSize)) {
        continue;
      }
      // The entry index is the negated object number, so number -2 is reported as entry 2.
      const std::string what = "entry " + std::to_string(-object.number) +
                               " of the object table, local object " + object.name + " (number " +
                               std::to_string(object.number) + ")";
      if (object.first_use.line == 0) return what + "; no instruction uses it\n";
      return Place(object.first_use) + what + "; first used here\n";
    }
    return "bytes after the object table\n";
  }
  // The remaining segment is read as 4-byte fields after the jump: three fixed ones, then one
  // start per mission. Part 0 is not a mission, so there are parts.size() - 1 of them. With at =
  // jump + 14, field = 14 / 4 = 3, mission 0, described as part 1.
  const int64_t field = (at - kSegmentJumpSize) / 4;
  const int64_t missions = static_cast<int64_t>(state.parts.size()) - 1;
  if (field < 3 + missions) {
    const int64_t value = Field(state, segment.start + kSegmentJumpSize + 4 * field);
    if (field == 0) return "the end of the main part: " + OffsetText(value) + "\n";
    if (field == 1) return "the size of the main part: " + std::to_string(value) + " bytes\n";
    if (field == 2) return "the number of missions: " + std::to_string(value) + "\n";
    const int64_t mission = field - 3;
    return "the start of mission " + std::to_string(mission) + ": " + OffsetText(value) +
           ", part " + std::to_string(mission + 1) + ", " + map.parts[mission + 1].file + "\n";
  }
  return "bytes after the starts of the missions\n";
}

}  // namespace

OffsetAnswer LookUpOffset(const BuildState& state, const SourceIndex& index,
                          const SourceOpener& sources, int64_t offset) {
  const BuildMap map = CollectBuildMap(state, index);
  OffsetAnswer answer;
  std::string& text = answer.text;
  text = OffsetText(offset) + " (" + std::to_string(offset) + "): ";
  // Only here is inside cleared. Every answer below keeps it true.
  if (offset >= map.size) {
    answer.inside = false;
    text += "beyond the end of the compiled file, which is " + std::to_string(map.size) +
            " bytes long\n";
    return answer;
  }
  if (offset < map.code_start) {
    for (const MapSegment& segment : map.segments) {
      if (offset < segment.start || offset >= segment.end) continue;
      // The last character of the segment name is dropped, so "variables" reads "variable".
      const std::string_view name = segment.name.substr(0, segment.name.size() - 1);
      text += "the header's " + std::string(name) + " segment, " +
              Range(segment.start, segment.end) + "\n";
      text += HeaderField(state, map, segment, offset);
      break;
    }
    return answer;
  }

  // The search starts at part 1 and finds the last part starting at or before the offset. It
  // relies on the parts being sorted by start. When the offset precedes part 1's start, std::prev
  // lands on part 0, which is never tested.
  const auto part = std::prev(std::partition_point(
      map.parts.begin() + 1, map.parts.end(),
      [offset](const MapPart& candidate) { return candidate.start <= offset; }));
  text += "part " + std::to_string(part->number) + ", " + part->file + ", " +
          Range(part->start, part->end) + "\n";
  const int64_t in_part = offset - part->start;

  const MapLabel* nearest = nullptr;
  // Only labels of this part at or before the offset count. The greatest offset wins, and on a tie
  // the first one found stays.
  for (const MapLabel& label : map.labels) {
    if (label.part != part->number || label.offset > in_part) continue;
    if (nearest == nullptr || label.offset > nearest->offset) nearest = &label;
  }
  if (nearest == nullptr) {
    text += "no label before it in this part\n";
  } else {
    // Example: a label at 0x0A in the part and in_part 0x0E give "4 bytes before"; equal offsets
    // give "the offset itself".
    const int64_t distance = in_part - nearest->offset;
    text += Place(nearest->place) + "nearest label before it: " + nearest->name + " at " +
            OffsetText(nearest->address) + ", " +
            (distance == 0
                 ? std::string("the offset itself")
                 : std::to_string(distance) + (distance == 1 ? " byte" : " bytes") + " before") +
            "\n";
  }

  const std::vector<InstructionSite>& sites = index.instructions(part->number);
  // The sites are taken as sorted by offset. The first site whose end lies beyond in_part covers
  // it: a site at 14 of size 2 covers 14 and 15.
  const auto site = std::partition_point(sites.begin(), sites.end(), [&](const InstructionSite& s) {
    return s.offset + s.size <= in_part;
  });
  if (site == sites.end()) return answer;  // a part's bytes are all its records'
  const int64_t start = part->start + site->offset;
  const SourcePlace place{part->file, site->word.line};
  text += Place(place) +
          (site->opcode == kRawBytesWord ? "bytes of a #bytes line" : "instruction") + " at " +
          OffsetText(start) + ", " + ByteOf(offset, start, site->size) + ": " +
          HexBytes(std::string_view(state.compiled).substr(start, site->size)) + "\n";
  SourceLocator locator(state.part_list, sources);
  // When the line cannot be read, the indented source line is left out and the answer is still
  // returned.
  if (const std::optional<std::string> line = locator.Line(part->number, site->word.line)) {
    text += "    " + *line + "\n";
  }
  return answer;
}

}  // namespace vornak
