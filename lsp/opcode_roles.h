// What the tools do with an opcode beyond encoding its parameters: the few opcodes that the
// assembler or the disassembler gives a meaning, as a hover tells a person.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lsp {

// One sentence per role of |opcode| (1..1106), in Markdown; none for an ordinary opcode.
std::vector<std::string> OpcodeRoles(uint16_t opcode);

}  // namespace lsp
