// The exact round trip in memory: a compiled file disassembled with exact=1, its parts assembled
// again with the same opcode definitions, in one process. The round-trip tests run it over
// generated foreign files and over the compiled files of the golden cases, and a fuzz target over
// arbitrary bytes.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "mavren/startup.h"

namespace roundtrip {

struct ExactResult {
  bool disassembled = false;  // false: the disassembler stopped, with |message|
  bool assembled = false;     // false: the assembler failed, with |message|
  std::string message;
  std::map<std::string, std::string> sources;  // the part texts by path
  std::string main_path;
  std::string rebuilt;  // the compiled file assembled from them

  // Whether the round trip holds: a stop of the disassembler, or the same bytes again.
  bool Holds(std::string_view image) const {
    return !disassembled || (assembled && rebuilt == image);
  }
  // What went wrong, with the sources, for a failure message.
  std::string Report(std::string_view image) const;
};

// |opcode_file| must read alike for both tools: only "[opcodes]" and lines "KKKK=COUNT,NAME".
// |settings| are the writer's; exact is set, and the output folder is the assembler's mission
// folder.
ExactResult ExactRoundTrip(std::string_view image, std::string_view opcode_file,
                           mavren::DisSettings settings = {});

}  // namespace roundtrip
