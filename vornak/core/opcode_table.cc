// The loader depends on the fixed columns of an entry: the key is the first four characters, the
// fifth is passed over whatever it is, and the count starts at the sixth.
#include "vornak/core/opcode_table.h"

#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace vornak {
namespace {

// An entry's key takes columns 1 to 4 and its count starts at column 6 (index 5), with the
// character at index 4 skipped whatever it is.
constexpr size_t kKeyLength = 4;
constexpr size_t kCountStart = 5;

// Gives "Opcode file "<name>", line <n>: "<excerpt>" <what>"; the excerpt keeps a message short
// when a line is long.
std::string LineMessage(std::string_view file_name, int64_t line_number, std::string_view line,
                        std::string_view what) {
  std::string message = "Opcode file \"";
  message.append(file_name).append("\", line ").append(std::to_string(line_number));
  message.append(": \"").append(platform::Excerpt(line)).append("\" ").append(what);
  return message;
}

// The opcode as four upper-case hexadecimal digits, filled from the last digit leftward four bits
// at a time: 161 gives "00A1".
std::string KeyText(uint16_t opcode) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, opcode >>= 4) text[i] = kDigits[opcode & 0xF];
  return text;
}

// What the loader tells |diagnostics| (when it has one): its faults at their line and column, and
// its warnings. A warning made an error by -Werror fails the load once the file is read.
class LoadReport {
 public:
  LoadReport(Diagnostics* diagnostics, std::string_view file_name)
      : diagnostics_(diagnostics), file_name_(file_name) {}

  bool active() const { return diagnostics_ != nullptr; }

  // The error of |line| at |column| (1-based) for |length| bytes; returns the error to throw,
  // carrying |message|.
  platform::Error Fault(int64_t line_number, std::string_view line, size_t column, size_t length,
                        const std::string& plain, const std::string& message) {
    if (diagnostics_)
      diagnostics_->Error(Where(line_number, column, length), plain, std::string(line));
    return platform::Error(message);
  }

  void Warn(Warning warning, int64_t line_number, std::string_view line, size_t column,
            size_t length, const std::string& plain) {
    if (!diagnostics_) return;
    // Only the first warning turned into an error is kept; Finish throws it once the whole file
    // has been read, so every warning of the file is reported before the load fails.
    if (diagnostics_->Warn(warning, Where(line_number, column, length), plain, std::string(line)) &&
        !first_error_) {
      first_error_ = LineMessage(file_name_, line_number, line, plain);
    }
  }

  void Note(int64_t line_number, std::string_view line, size_t column, size_t length,
            const std::string& plain) {
    if (diagnostics_)
      diagnostics_->Note(Where(line_number, column, length), plain, std::string(line));
  }

  // Throws the first warning made an error, if any.
  void Finish() const {
    if (first_error_) throw platform::Error(*first_error_);
  }

 private:
  SourceLocation Where(int64_t line_number, size_t column, size_t length) {
    // The display form of the path is worked out on first use and reused for every later location.
    if (shown_.empty()) shown_ = DisplayPath(file_name_);
    return {shown_, line_number, static_cast<int64_t>(column), static_cast<int64_t>(length)};
  }

  Diagnostics* diagnostics_;
  std::string_view file_name_;
  std::string shown_;
  std::optional<std::string> first_error_;
};

}  // namespace

void OpcodeTable::Load(const std::string& path, Diagnostics* diagnostics) {
  // The stored path is opened through OpenInput with the same diagnostics, then read by the
  // overload below.
  platform::LineReader lines = OpenInput(path, diagnostics);
  Load(lines, path, diagnostics);
}

void OpcodeTable::Load(platform::LineReader& lines, std::string_view file_name,
                       Diagnostics* diagnostics) {
  LoadReport report(diagnostics, file_name);
  // Where each opcode's entry stands, for the warnings about names that only the whole file tells.
  std::vector<int64_t> entry_lines;
  std::vector<std::string> entry_texts;
  // The lines and texts of the entries are only needed for warnings, so without diagnostics
  // nothing is allocated for them.
  if (report.active()) {
    entry_lines.resize(kMaxOpcode + 1);
    entry_texts.resize(kMaxOpcode + 1);
  }
  std::string_view raw;
  std::string line;
  int64_t line_number = 0;
  while (lines.Next(&raw)) {
    ++line_number;
    line.assign(raw);
    // Upper-casing comes first, so hexadecimal keys and names are matched without regard to case,
    // and later Find calls must pass upper-case words.
    platform::UpperAsciiInPlace(&line);
    if (line.empty() || line[0] == '[' || line[0] == ';') continue;

    // A line shorter than four characters gives a shorter key; the "$" is only added for
    // ParseInteger, so the fault's length below leaves it out.
    const std::string key_text = "$" + line.substr(0, kKeyLength);
    const std::optional<int32_t> key = platform::ParseInteger(key_text);
    if (!key) {
      const std::string message = platform::InvalidInteger(key_text).what();
      throw report.Fault(line_number, raw, 1, key_text.size() - 1, message, message);
    }
    // Out-of-range keys are a warning, not an error: the line is skipped and loading goes on.
    if (*key < kMinOpcode || *key > kMaxOpcode) {  // no entry to go to
      report.Warn(Warning::kOpcodeRange, line_number, raw, 1, kKeyLength,
                  "the key " + line.substr(0, kKeyLength) +
                      " lies outside 0001 to 0452, so the line is ignored");
      continue;
    }

    // The comma is searched for from the count's column, so a comma used as the separator at index
    // 4 is not taken for the end of the count. If the line is shorter than five characters, the
    // fault covers zero bytes.
    const size_t comma = line.find(',', kCountStart);
    if (comma == line.npos) {
      const char* what = "has no \",\" after the parameter count";
      throw report.Fault(
          line_number, raw, kCountStart + 1, line.size() - std::min(line.size(), kCountStart),
          std::string("the entry ") + what, LineMessage(file_name, line_number, raw, what));
    }
    // For "00A1=2,SET_TIMER" the comma is at index 6, so the count text is "2" and the name is
    // "SET_TIMER".
    const std::string_view count_text =
        std::string_view(line).substr(kCountStart, comma - kCountStart);
    const std::optional<int32_t> count = platform::ParseInteger(count_text);
    if (!count) {
      const std::string message = platform::InvalidInteger(count_text).what();
      throw report.Fault(line_number, raw, kCountStart + 1, count_text.size(), message, message);
    }
    // -1 is allowed and marks an open list; anything lower is refused.
    if (*count < kOpenList) {
      const char* what = "has a parameter count below -1";
      throw report.Fault(line_number, raw, kCountStart + 1, count_text.size(),
                         std::string("the entry ") + what,
                         LineMessage(file_name, line_number, raw, what));
    }
    // A later entry for the same key overwrites the earlier one. Definitions persist across Load
    // calls, and the name, possibly empty, is all the text after the comma.
    defs_[*key] = {*count, line.substr(comma + 1)};
    if (report.active()) {
      entry_lines[*key] = line_number;
      entry_texts[*key].assign(raw);
      const std::string& name = defs_[*key].name;
      // Column comma + 2 is the 1-based column of the name's first character.
      if (name.find_first_of(" \t") != std::string::npos) {
        report.Warn(Warning::kOpcodeNameBlank, line_number, raw, comma + 2, name.size(),
                    "the name \"" + name + "\" holds a blank, which no instruction word can; " +
                        "opcode " + line.substr(0, kKeyLength) +
                        " can only be given by its number");
      }
    }
  }
  if (report.active()) {
    if (const std::optional<platform::LineReader::Place> cr = lines.FirstLoneCr()) {
      report.Warn(Warning::kLoneCr, cr->line, "", static_cast<size_t>(cr->column), 1,
                  "carriage return without a line feed: it is dropped and does not end the line "
                  "(does the file end its lines with CR alone?)");
    }
  }

  // Names go in from the lowest opcode up, so a name that two opcodes share finds the lower one.
  name_slots_.assign(kNameSlots, 0);
  // The slots are rebuilt from all the definitions in ascending opcode order. Find, run on the
  // partly built table, can therefore only return a lower opcode, and only that lower opcode is
  // entered for a shared name.
  for (uint16_t opcode = kMinOpcode; opcode <= kMaxOpcode; ++opcode) {
    const std::string& name = defs_[opcode].name;
    if (name.empty()) continue;
    if (const std::optional<uint16_t> lower = Find(name)) {
      // Only entries this call read have a line. A definition left by an earlier Load has 0 here
      // and gets no warning pointing into this file.
      if (report.active() && entry_lines[opcode] > 0 && entry_lines[*lower] > 0) {
        const std::string_view text = entry_texts[opcode];
        // The raw text and the upper-cased line have the same length, so the comma found here is
        // at the same index as during parsing.
        const size_t name_column = text.find(',', kCountStart) + 2;
        report.Warn(Warning::kDuplicateOpcode, entry_lines[opcode], text, name_column, name.size(),
                    "opcode " + KeyText(opcode) + " has the name " + name + " of opcode " +
                        KeyText(*lower) + ", which the name finds; " + KeyText(opcode) +
                        " can only be given by its number");
        report.Note(entry_lines[*lower], entry_texts[*lower], 0, 0,
                    "opcode " + KeyText(*lower) + " is defined here");
      }
      continue;
    }
    const uint64_t hash = HashText(name);
    // Linear probing from the hash's low bits, wrapping at 4096. With at most 1106 names there is
    // always an empty slot, so the loop ends.
    size_t at = hash & kNameSlotMask;
    while (name_slots_[at] != 0) at = (at + 1) & kNameSlotMask;
    // The top 16 bits of the hash go in the high half and the opcode in the low half. Because an
    // opcode is never 0, a filled slot is never 0, which is the empty marker that Find stops at.
    name_slots_[at] = static_cast<uint32_t>(hash >> 48) << 16 | opcode;
  }
  // Finish runs only after the name table is complete, so the duplicate-name warnings are reported
  // too before a warning made an error fails the load.
  report.Finish();
}

}  // namespace vornak
