// A seeded generator of valid compiled files as another compiler might write them: the layout a
// reader follows (three header segments, then the parts one after another), with the choices the
// assembler makes otherwise where a trait is off, and choices of their own where it is on. The
// exact round-trip tests take each one apart with exact=1 and require the same bytes back.
#pragma once

#include <cstdint>
#include <string>

namespace foreign {

struct Traits {
  // The object table in no order, spelled in mixed case, with entries no instruction uses, names
  // only a byte text can state, bytes after a name's zero, another signature, a smaller count.
  bool object_table = false;
  // Global variables with gaps, at offsets not 4 apart or outside the area, an area of any size
  // with bytes that are not zero.
  bool variable_area = false;
  // Integers, object numbers and mission numbers stored wider than they need.
  bool wide_integers = false;
  // The bytes around the segments' jumps, the main part's end and size fields, bytes between the
  // segments.
  bool header_fields = false;
  // Jump targets inside instructions, in the header, past the end, in another mission, 0 in a
  // mission, negative in the main part; mission numbers that name no mission.
  bool odd_targets = false;
  // Texts with bytes after their first zero, with characters that end a parameter or a line.
  bool odd_texts = false;
  // Bytes no instruction line holds: opcodes the assembler does not know, instructions that end
  // early at a zero byte or pass their part's end, an open list without its end byte, a last odd
  // byte.
  bool raw_bytes = false;

  static Traits All() { return {true, true, true, true, true, true, true}; }
};

// The opcode definitions of every generated file, in the form both tools read alike.
extern const char kOpcodeFile[];

// The compiled file for |seed| with |traits|.
std::string Generate(uint64_t seed, const Traits& traits);

}  // namespace foreign
