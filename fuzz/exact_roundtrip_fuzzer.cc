// The exact round trip on arbitrary bytes taken as a compiled script: whatever the disassembler
// takes apart with exact=1, the assembler must build again to the same bytes. A stop of the
// disassembler is a valid outcome; anything else is a finding. The opcode definitions are those of
// the foreign-file generator, whose files seed the corpus.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/exact_round_trip.h"
#include "tests/foreign_generator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  mavren::DisSettings settings;
  settings.pad_variables = size % 2;
  const roundtrip::ExactResult result =
      roundtrip::ExactRoundTrip(image, foreign::kOpcodeFile, settings);
  if (!result.Holds(image)) {
    std::fprintf(stderr, "%s\n", result.Report(image).c_str());
    std::abort();
  }
  return 0;
}
