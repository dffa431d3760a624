// The exact round trip on arbitrary bytes taken as a compiled script: whatever the disassembler
// takes apart with exact=1, the assembler must build again to the same bytes. A stop of the
// disassembler is a valid outcome; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/exact_round_trip.h"

namespace {

// Jumps, the if-block opcodes, part names, mission references, object positions, open lists and
// opcodes without a name; every line reads alike for both tools.
constexpr char kOpcodeFile[] =
    "[opcodes]\n"
    "0001=2,SET_TIMER\n0002=1,GOTO\n0003=0,\n0004=-1,LIST\n0005=3,SET_THREE\n"
    "004D=1,GOTO_UNLESS\n004F=1,CALL\n0050=1,CALL_IF_FALSE\n00D6=1,IF\n00D7=1,SKIP\n"
    "0107=1,PING_OBJECT\n02CD=2,JUMP_WITH\n0363=6,ORBIT_OBJECT\n03A4=1,NAME_PART\n"
    "03B6=7,LINK_OBJECTS\n0417=2,START_PART\n0008=1,\n0009=2,0003\n0452=1,LAST_ONE\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  mavren::DisSettings settings;
  settings.pad_variables = size % 2;
  const roundtrip::ExactResult result = roundtrip::ExactRoundTrip(image, kOpcodeFile, settings);
  if (!result.Holds(image)) {
    std::fprintf(stderr, "%s\n", result.Report(image).c_str());
    std::abort();
  }
  return 0;
}
