// The disassembler's own table is the authority on what it makes of an opcode, so the roles are
// read from its format header rather than restated here.
#include "lsp/opcode_roles.h"

#include "mavren/scm_format.h"
#include "vornak/core/scm_format.h"

namespace lsp {

// The tests are independent, so one opcode can collect several roles, in the order tested. An
// ordinary opcode gets an empty vector.
std::vector<std::string> OpcodeRoles(uint16_t opcode) {
  std::vector<std::string> roles;
  if (opcode == vornak::kJumpOpcode) {
    roles.push_back(
        "The assembler opens each of the compiled file's three header segments with "
        "this jump.");
  }
  if (mavren::IsJumpOpcode(opcode)) {
    roles.push_back(
        "**Jump**: its 32-bit parameters are label addresses; the disassembler writes "
        "them as `@label` references and puts a label line at each target.");
  }
  if (opcode == mavren::kIfBlockOpcode) {
    roles.push_back(
        "**If-block**: the disassembler indents the instructions after it, up to the "
        "next plain `004D`.");
  }
  if (opcode == mavren::kIfBlockEndOpcode) {
    roles.push_back("Not negated, it **closes an if-block** begun by `00D6`.");
  }
  if (opcode == mavren::kPartNameOpcode) {
    roles.push_back(
        "**Part name**: the first text parameter of the first one in a part names the "
        "part, its file and its `#mission` line when disassembled.");
  }
  if (opcode == mavren::kMissionRefOpcode) {
    roles.push_back(
        "**Mission reference**: the disassembler writes every parameter as "
        "`&mission`.");
  }
  // Object positions are gathered from 1 up to the smaller of mavren::kMaxParams and 7, then
  // joined with " and ". For example, objects at positions 1 and 3 give "parameter 1 and 3".
  std::string positions;
  for (int position = 1; position <= mavren::kMaxParams && position < 8; ++position) {
    if (!mavren::IsObjectParam(opcode, position)) continue;
    if (!positions.empty()) positions += " and ";
    positions += std::to_string(position);
  }
  // With no object position there is no sentence, so an opcode with no role at all still returns
  // empty.
  if (!positions.empty()) {
    roles.push_back("**Object position**: a negative small number at parameter " + positions +
                    " is written as a local object `%name` by the disassembler.");
  }
  return roles;
}

}  // namespace lsp
