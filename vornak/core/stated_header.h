// What a source may state about the compiled file's header beyond what the symbols imply: the
// bytes around each segment's opening jump, the variable area's size and contents and where
// each global variable lies in it, the object table as a list of entries, bytes between the
// segments, and the main part's end and size fields. A source that states nothing gets the
// header the assembler chooses; each statement replaces one of its choices and no more.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vornak {

// The three header segments, in file order.
enum class Segment : uint8_t { kVariables, kObjects, kMissions };
inline constexpr size_t kSegmentCount = 3;

// A segment's opening jump, but for its target: the opcode word, the DataType byte before the
// target and the byte after it.
struct SegmentJump {
  uint16_t word = 2;
  uint8_t type = 1;
  uint8_t after = 0;
};

struct StatedHeader {
  std::array<std::optional<SegmentJump>, kSegmentCount> jumps;  // by Segment

  // Set by #variables: the variable area's size in bytes. With it, or with any pinned variable,
  // variables are placed by pin and no longer by their order (see PlaceVariables).
  std::optional<int64_t> variable_area;
  bool variables_pinned = false;
  std::vector<int32_t> pins;  // by VariableList id: the pinned offset, or -1
  struct AreaBytes {
    int64_t offset;  // file offset, inside the area
    std::string bytes;
  };
  std::vector<AreaBytes> area_bytes;  // in source order; a later run overwrites an earlier one

  std::optional<std::string> signature;  // entry 0 of the object table, 24 bytes
  // The object table's entries from entry 1 on, 24 bytes each, when the source lists them.
  std::vector<std::string> objects;
  std::optional<int32_t> object_count;  // the count field, when it is not the entries' number

  // Bytes after the object table and after the mission segment's part starts.
  std::string object_padding;
  std::string mission_padding;

  std::optional<int32_t> main_end;
  std::optional<int32_t> main_size;
};

}  // namespace vornak
