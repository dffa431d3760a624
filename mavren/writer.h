// The writing half of the disassembler: one source file per script part in the language the
// assembler reads, with a label line where a jump lands, names from the opcode file, if-blocks
// indented and mission references by name. Disassemble runs the whole job on a file in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mavren/byte_reader.h"
#include "mavren/names.h"
#include "mavren/settings.h"

namespace mavren {

// Where the part texts go: files in the program, memory in tests.
class PartSink {
 public:
  virtual ~PartSink() = default;
  // Called once before the first part with the input's length in bytes and the path of every
  // part, in order.
  virtual void Start(int64_t input_length, const std::vector<std::string>& paths) = 0;
  // Starts the text of a part at |path| (output folder, part name, ".gsr"), replacing any
  // earlier text there.
  virtual void BeginPart(const std::string& path) = 0;
  // Appends a block of the current part's text.
  virtual void Write(std::string_view text) = 0;
  // Completes the current part; |read_offset| is where its walk stopped in the input.
  virtual void EndPart(int64_t read_offset) = 0;
};

// An offset in the compiled file as the part files' comments give it: "0x", then at least six
// upper-case hexadecimal digits ("0x01A2B3").
std::string OffsetText(int64_t offset);

// HexWord: |value| as exactly 4 lower-case hexadecimal digits of its 16-bit pattern (-1: ffff).
std::string HexWord(int value);

// Where the warnings of a disassembly go, one line each without its line end; none to drop them.
using WarningSink = std::function<void(const std::string& line)>;

// Disassembles |image|, the file named |input_name| in messages, into |sink|, one part after the
// other. Throws platform::Error on a stop; parts already ended stay ended. An opcode the opcode
// file does not define is warned of once, where it is first used ("mavren: warning:
// in.scm:0x00DE: opcode 00BA is not defined in scm_asm.ini; its parameters are not read"); a stop
// after such a warning adds a note that it is the likely cause.
void Disassemble(const ScriptImage& image, std::string_view input_name, const DisSettings& settings,
                 const NameTables& names, PartSink& sink, const WarningSink& warn = {});
// The same for a file held in memory whole.
void Disassemble(std::span<const uint8_t> image, std::string_view input_name,
                 const DisSettings& settings, const NameTables& names, PartSink& sink,
                 const WarningSink& warn = {});

}  // namespace mavren
