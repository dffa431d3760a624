/*
 * Re-reads a part's file to find a given line or the line of a part's nth record, keeping one open
 * reader and its place between calls. Requests for one part in rising order cost a single pass;
 * one in another part, or behind the place reached, reopens the file from its start.
 */
#include "vornak/core/source_locator.h"

#include <exception>

#include "platform/text.h"

namespace vornak {

bool SourceLocator::Reopen(size_t part) {
  lines_.reset();
  part_ = part;
  line_ = 0;
  instructions_ = 0;
  text_.clear();
  text_is_instruction_ = false;
  opened_ = true;
  if (part >= part_list_.size()) return false;
  try {
    lines_.emplace(sources_.open(part_list_[part]));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool SourceLocator::Advance() {
  if (!lines_) return false;
  std::string_view line;
  try {
    if (!lines_->Next(&line)) {
      lines_.reset();
      return false;
    }
  } catch (const std::exception&) {
    lines_.reset();
    return false;
  }
  // Counted only on leaving a record line, so instructions_ counts the records before the line in
  // text_.
  if (text_is_instruction_) ++instructions_;
  ++line_;
  text_.assign(line);
  text_is_instruction_ = MakesRecord(platform::Trim(text_));
  return true;
}

std::optional<std::string> SourceLocator::Line(size_t part, int64_t line) {
  if (line < 1) return std::nullopt;
  if (!opened_ || part != part_ || line < line_) {
    if (!Reopen(part)) return std::nullopt;
  }
  while (line_ < line) {
    if (!Advance()) return std::nullopt;
  }
  return text_;
}

std::optional<SourceLocator::InstructionLine> SourceLocator::Instruction(size_t part,
                                                                         size_t index) {
  const auto wanted = static_cast<int64_t>(index);
  // instructions_ counts the instruction lines before the one in text_.
  const auto at_it = [&] { return text_is_instruction_ && instructions_ == wanted; };
  const int64_t passed = instructions_ + (text_is_instruction_ ? 1 : 0);
  // Reopening is needed only once the wanted record lies behind; the current line itself is
  // returned without reading.
  if (!opened_ || part != part_ || (passed > wanted && !at_it())) {
    if (!Reopen(part)) return std::nullopt;
  }
  while (!at_it()) {
    if (!Advance()) return std::nullopt;
  }
  return InstructionLine{line_, text_};
}

}  // namespace vornak
