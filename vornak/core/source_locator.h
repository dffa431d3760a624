// Lines of a build's sources found again by reading them once more. A build keeps no line numbers
// or source text for its instructions, so that a clean build pays nothing for them; when a
// diagnostic is due, or a look-up of an offset wants its instruction's line, the part's file is
// read again up to the line asked for. Asking for lines and instructions of one part in rising
// order reads its file once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vornak/core/statement_reader.h"

namespace vornak {

class SourceLocator {
 public:
  // |part_list| and |sources| must outlive the locator.
  SourceLocator(const std::vector<std::string>& part_list, const SourceOpener& sources)
      : part_list_(part_list), sources_(sources) {}

  // The text of line |line| (1-based) of |part|'s file, as the file holds it without its line
  // end; none when the file cannot be read or is shorter.
  std::optional<std::string> Line(size_t part, int64_t line);

  struct InstructionLine {
    int64_t line;      // 1-based
    std::string text;  // without its line end
  };
  // The line of |part|'s |index|th instruction (0-based, in source order, every instruction line
  // counting); none when the file cannot be read or has fewer.
  std::optional<InstructionLine> Instruction(size_t part, size_t index);

 private:
  // Reads the next line of the open file into text_; false at its end or when it cannot be read.
  bool Advance();
  // Opens |part|'s file afresh; false when it cannot be read.
  bool Reopen(size_t part);

  const std::vector<std::string>& part_list_;
  const SourceOpener& sources_;
  std::optional<platform::LineReader> lines_;
  bool opened_ = false;  // part_ names the file lines_ reads, or read to its end
  size_t part_ = 0;
  int64_t line_ = 0;          // lines read from the open file; text_ holds the last
  int64_t instructions_ = 0;  // lines that make records among them
  std::string text_;
  bool text_is_instruction_ = false;
};

}  // namespace vornak
