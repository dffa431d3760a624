// What a map of the compiled file tells, gathered from a finished build and its source index: the
// header's segments, the parts, every label, global variable, object table entry and model, each
// with its place in the compiled file and in the sources. Every offset is the one the layout gave
// the build; nothing is worked out a second time. The text and JSON forms (map_format.h) write the
// same content.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vornak/core/build_state.h"
#include "vornak/core/source_index.h"

namespace vornak {

// A place in the sources; line 0 for none.
struct SourcePlace {
  std::string file;
  int64_t line = 0;
};

struct MapSegment {
  std::string_view name;  // "variables", "objects", "missions", or "code" for the code area
  int64_t start = 0;
  int64_t end = 0;  // the offset after its last byte
  // The global variables, the object table's entries (the signature not counted), the missions;
  // for the code area, the parts.
  int64_t count = 0;
};

struct MapPart {
  uint32_t number = 0;
  std::string file;
  int64_t start = 0;
  int64_t end = 0;
  int64_t instructions = 0;  // #bytes lines not counted
};

// One label line; a name defined twice has two.
struct MapLabel {
  std::string name;  // "@" and the name as references spell it: upper case, at most 64 characters
  uint32_t part = 0;
  int64_t offset = 0;   // from the part's start
  int64_t address = 0;  // in the compiled file
  // What a jump to it holds: the address for a label of the main part, minus the offset for a
  // mission's label (which only its own part can reach).
  int64_t stored = 0;
  SourcePlace place;
  int64_t references = 0;  // label references that reach it
  // Why no reference can reach it: a later definition of a name; a name longer than 64
  // characters that no reference reaches (only one spelled with its first 64 could); offset 0 of
  // a mission, which a jump from that mission cannot hold.
  bool duplicate = false;
  bool cut = false;
  bool mission_start = false;
};

struct MapVariable {
  std::string name;    // "$" and the name as first spelled
  int64_t offset = 0;  // what references hold, and "$var" names show
  int64_t uses = 0;    // parameters that name it
  SourcePlace first_use;
};

struct MapObject {
  std::string name;     // "%" and the name
  int64_t number = 0;   // what references hold: minus the entry's number
  int64_t at = 0;       // where its 24-byte entry lies in the compiled file
  bool listed = false;  // an entry the source lists (#object), not one the assembler added
  int64_t uses = 0;
  SourcePlace first_use;
};

struct MapModel {
  std::string name;  // "%" and the name, upper case
  int64_t number = 0;
  int64_t uses = 0;
  SourcePlace first_use;
};

struct BuildMap {
  std::string compiled_file;
  int64_t size = 0;
  int64_t code_start = 0;
  std::vector<MapSegment> segments;  // variables, objects, missions, code
  std::vector<MapPart> parts;
  std::vector<MapLabel> labels;        // in build order: by part, then by line
  std::vector<MapVariable> variables;  // by offset
  std::vector<MapObject> objects;      // by entry
  std::vector<MapModel> models;        // by number, then name
};

// The map of |state|, built successfully with |index| (finished).
BuildMap CollectBuildMap(const BuildState& state, const SourceIndex& index);

// The offset from the start of |part| that the label line at |line| stands for: that of the first
// instruction (or #bytes line) after it, or the part's size when none follows.
int64_t LabelLineOffset(const SourceIndex& index, uint32_t part, int64_t line);

}  // namespace vornak
