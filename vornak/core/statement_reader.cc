// Besides the language's own faults the reader refuses what would make a build run away or
// write a wrong file: a "#" line that is no MISSION directive, an opcode number outside the
// table, a mission that names a file on the chain of directives that led to it (reading would
// never end), and more script parts than a project may hold.
#include "vornak/core/statement_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"
#include "vornak/core/directives.h"
#include "vornak/core/number_forms.h"
#include "vornak/core/scm_format.h"
#include "vornak/core/source_locator.h"
#include "vornak/core/symbol_checks.h"

namespace vornak {
namespace {

struct IdentityHash {
  size_t operator()(const platform::FileIdentity& identity) const {
    return std::hash<uint64_t>{}(static_cast<uint64_t>(identity.device) * 0x9E3779B97F4A7C15u ^
                                 static_cast<uint64_t>(identity.inode));
  }
};

// The eight-byte scans below take the first byte of a run as the lowest of a loaded number.
static_assert(std::endian::native == std::endian::little);

constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;

// The high bit of each byte of |word| that is zero; bytes above the lowest such one may be marked
// too (by a borrow), so only the lowest mark is exact.
uint64_t ZeroBytes(uint64_t word) { return (word - kEveryByte) & ~word & kHighBits; }

// |word| with the ASCII letters "a" to "z" among its bytes upper-cased; other bytes, those from
// 0x80 on too, stay.
uint64_t UpperAsciiBytes(uint64_t word) {
  const uint64_t low_seven = word & ~kHighBits;
  const uint64_t from_a = low_seven + (0x80 - 'a') * kEveryByte;       // high bit: byte >= "a"
  const uint64_t above_z = low_seven + (0x80 - 'z' - 1) * kEveryByte;  // high bit: byte > "z"
  const uint64_t lower = (from_a ^ above_z) & ~word & kHighBits;
  return word ^ (lower >> 2);  // 0x80 >> 2 is the bit that tells lower case from upper
}

// Copies the first word of |line| upper-cased to |upper|, which has room for the whole line, and
// returns where the word ends: at the first tab or space, or at the line's end. Eight bytes are
// taken at a time while the line has them.
size_t ScanWordUpper(std::string_view line, char* upper) {
  const char* const text = line.data();
  size_t at = 0;
  for (; at + 8 <= line.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, text + at, 8);
    const uint64_t blanks =
        ZeroBytes(word ^ (' ' * kEveryByte)) | ZeroBytes(word ^ ('\t' * kEveryByte));
    const uint64_t upper_word = UpperAsciiBytes(word);
    std::memcpy(upper + at, &upper_word, 8);
    if (blanks != 0) return at + static_cast<size_t>(std::countr_zero(blanks)) / 8;
  }
  for (; at < line.size(); ++at) {
    const char c = text[at];
    if (c == ' ' || c == '\t') break;
    upper[at] = platform::UpperAsciiChar(c);
  }
  return at;
}

// The identifier scan of the line syntax: from |pos| over identifier characters, stopping on the
// first other character or on the line's last character. Its text runs through the character it
// stopped on, trimmed, so a name directly followed by punctuation keeps it ("@LOOP:" is LOOP:).
std::string_view ScanIdentifier(std::string_view line, size_t pos) {
  if (pos >= line.size()) return {};
  size_t stop = pos;
  while (stop + 1 < line.size() && platform::IsIdentifierChar(line[stop])) ++stop;
  return platform::Trim(line.substr(pos, stop - pos + 1));
}

// The files on the path from the main part to the part being read. Moving to another part costs
// its distance from the previous one in the tree of directives, so reading in PartList order
// stays cheap, and asking whether a file is on the path is one look-up.
class MissionChain {
 public:
  void MoveTo(size_t part, const std::vector<ScriptPart>& parts) {
    climbed_.clear();
    int64_t at = static_cast<int64_t>(part);
    while (at >= 0 && !(parts[at].depth < path_.size() && path_[parts[at].depth] == at)) {
      climbed_.push_back(at);
      at = parts[at].parent;
    }
    const size_t kept = at < 0 ? 0 : parts[at].depth + 1;
    while (path_.size() > kept) {
      Forget(parts[path_.back()]);
      path_.pop_back();
    }
    for (auto step = climbed_.rbegin(); step != climbed_.rend(); ++step) {
      path_.push_back(*step);
      if (const auto& identity = parts[*step].identity) ++files_[*identity];
    }
  }

  bool Contains(const platform::FileIdentity& identity) const { return files_.count(identity) > 0; }

 private:
  void Forget(const ScriptPart& part) {
    if (!part.identity) return;
    auto found = files_.find(*part.identity);
    if (--found->second == 0) files_.erase(found);
  }

  std::vector<int64_t> path_;  // path_[d] is the part at depth d
  std::vector<int64_t> climbed_;
  std::unordered_map<platform::FileIdentity, uint32_t, IdentityHash> files_;
};

// Where a mission directive named a mission file.
struct DirectiveSite {
  size_t part;
  int64_t line;
  uint32_t column;
  uint32_t length;
};

// Where a label is first defined in the part being read.
struct LabelSite {
  int64_t line;
  uint32_t column;
};

// The forms in which the first error of a build reaches the console and the result file.
enum class FirstForm {
  kReader,        // "Error in file FILE", then the message and the line
  kLabel,         // "Error in file FILE", then "Label name expected at LINE:COL"
  kConstruction,  // the part's path, then the message and the line
};

class Reader {
 public:
  Reader(BuildState* state, const SourceOpener& sources, platform::Console& console)
      : state_(*state),
        sources_(sources),
        console_(console),
        diagnostics_(state->diagnostics),
        builder_(state->opcodes, state->models, &state->symbols),
        gather_label_sites_(state->diagnostics.enabled(Warning::kUnusedLabel)),
        index_(state->index) {
    builder_.Observe(&diagnostics_, &site_);
  }

  void ReadPart(size_t part) {
    part_ = part;
    site_ = {static_cast<uint32_t>(part), 0, {}};
    records_begin_ = state_.records->size();
    label_names_.Clear();
    label_positions_.clear();
    label_sites_.clear();
    const std::string path = state_.part_list[part];
    // A mission's file was identified when its directive was read; looking again would find the
    // same file.
    if (!state_.parts[part].identity) state_.parts[part].identity = sources_.identify(path);
    std::optional<platform::LineReader> lines;
    try {
      lines.emplace(sources_.open(path));
      std::string_view line;
      while (lines->Next(&line)) {
        ++site_.line;
        site_.text = line;
        ReadLine(platform::Trim(line));
      }
    } catch (const platform::Error& error) {
      Unreadable(part, error.what());
    }
    if (lines) {
      if (const std::optional<platform::LineReader::Place> cr = lines->FirstLoneCr()) {
        Warn(Warning::kLoneCr, {DisplayOf(part), cr->line, cr->column, 1}, "",
             "carriage return without a line feed: it is dropped and does not end the line (does "
             "the file end its lines with CR alone?)",
             part, cr->line);
      }
    }
    // The part's label tables are gathered in the reader's own, which keep their memory from part
    // to part, and then kept in the build's arena in as little room as they need.
    ScriptPart& script_part = state_.parts[part];
    platform::Arena* const tables = state_.tables.get();
    script_part.label_names = label_names_.CompactCopy(tables);
    script_part.label_offsets = LabelOffsets(label_positions_.begin(), label_positions_.end(),
                                             platform::ArenaAllocator<int32_t>(tables));
    if (gather_label_sites_) {
      for (const LabelSite& site : label_sites_) {
        script_part.label_sites.push_back(
            {static_cast<uint32_t>(part),
             static_cast<uint32_t>(std::min<int64_t>(site.line, UINT32_MAX))});
      }
    }
  }

  // Reports the warnings about the symbols of the whole project, and ends the reading: throws the
  // first error's message when there was an error.
  void Finish() {
    const std::vector<SymbolWarning> warnings = CheckSymbols(state_, diagnostics_);
    for (const SymbolWarning& warning : warnings) {
      const SymbolSite& site = warning.site;
      std::string text = Locator().Line(site.part, site.line).value_or("");
      const int64_t column = SymbolColumn(text, warning.symbol);
      Warn(warning.warning,
           {DisplayOf(site.part), site.line, column,
            column > 0 ? static_cast<int64_t>(warning.symbol.size()) : 0},
           std::move(text), warning.message, site.part, site.line);
    }
    if (first_message_) throw platform::Error(*first_message_);
  }

 private:
  void ReadLine(std::string_view line) {
    if (line.empty() || line[0] == ';') return;
    if (line[0] == '#') return ReadDirective(line);
    if (line[0] == '@') return ReadLabel(line);
    ReadInstruction(line);
  }

  void ReadDirective(std::string_view line) {
    const std::string_view word = ScanIdentifier(line, 1);
    if (!platform::EqualsIgnoringAsciiCase(word, "MISSION")) return ReadOtherDirective(line, word);
    // One character, normally a blank, separates the word from the name.
    const std::string_view name = ScanIdentifier(line, 1 + word.size() + 1);
    // An empty name is shown at the end of the directive word.
    const size_t name_offset = name.empty() ? OffsetOf(line) + 1 + word.size() : OffsetOf(name);
    std::string path = state_.mission_folder;
    path.append(name).append(".gsr");

    if (state_.part_list.size() >= kMaxParts) {
      return Fail(name_offset, name.size(),
                  "Too many script parts: a project holds at most " + std::to_string(kMaxParts));
    }
    const DirectiveSite here{part_, site_.line, static_cast<uint32_t>(name_offset + 1),
                             static_cast<uint32_t>(name.size())};
    const std::optional<platform::FileIdentity> identity = sources_.identify(path);
    if (identity) {
      chain_.MoveTo(part_, state_.parts);
      if (chain_.Contains(*identity)) {
        return Fail(name_offset, name.size(),
                    "Missions name each other in a cycle: " + ChainText(path));
      }
      const auto [first, is_new] = named_missions_.try_emplace(*identity, here);
      if (!is_new) DuplicateMission(here, first->second, path);
    }
    ScriptPart mission;
    mission.identity = identity;
    mission.parent = static_cast<int32_t>(part_);
    mission.depth = state_.parts[part_].depth + 1;
    mission.directive_line = here.line;
    mission.directive_column = here.column;
    mission.directive_length = here.length;
    state_.part_list.push_back(std::move(path));
    state_.parts.push_back(std::move(mission));
    if (index_) {
      index_->MissionDirective(static_cast<uint32_t>(part_), site_.line, here.column - 1,
                               here.length, static_cast<uint32_t>(state_.parts.size() - 1));
    }
  }

  // The directives of directives.h; any other "#" line is refused.
  void ReadOtherDirective(std::string_view line, std::string_view word) {
    const DirectiveKind kind = KindOfDirective(word);
    if (kind == DirectiveKind::kUnknown) return BadDirective(line);
    const std::string_view args = line.substr(1 + word.size());
    std::string fault;
    try {
      if (kind == DirectiveKind::kBytes) {
        AppendRecord(BytesRecord(args, &directive_record_));
        ++state_.parts[part_].raw_count;
        if (index_) {
          index_->RawBytes(static_cast<uint32_t>(part_), site_.line, OffsetOf(line),
                           1 + word.size());
        }
        return;
      }
      if (part_ != 0 || state_.parts[0].instruction_count != 0) {
        fault = "it belongs to the header, in the main part before the first instruction";
      } else {
        ReadHeaderDirective(word, args, &state_, &builder_);
      }
    } catch (const platform::Error& error) {
      fault = error.what();
    }
    if (!fault.empty()) {
      Fail(OffsetOf(line), line.size(),
           "#" + platform::Excerpt(platform::UpperAscii(word)) + ": " + fault);
    }
  }

  void ReadLabel(std::string_view line) {
    if (line.size() < 2 || !platform::IsIdentifierChar(line[1])) return FailLabel(line, 2);
    const std::string_view name = ScanIdentifier(line, 1);
    label_.assign(name.substr(0, kMaxLabelNameSize));
    platform::UpperAsciiInPlace(&label_);
    // Only a name's first definition counts; a later one of the same name changes nothing.
    const uint32_t id = label_names_.Intern(label_);
    if (id == label_positions_.size()) {
      label_positions_.push_back(static_cast<int32_t>(state_.parts[part_].instruction_count));
      label_sites_.push_back({site_.line, static_cast<uint32_t>(OffsetOf(line) + 1)});
    } else {
      DuplicateLabel(line, name, label_sites_[id]);
    }
    if (index_) {
      index_->LabelLine(static_cast<uint32_t>(part_), site_.line, OffsetOf(line), 1 + name.size(),
                        label_);
    }
  }

  void ReadInstruction(std::string_view line) {
    if (word_.size() < line.size()) word_.resize(2 * line.size());
    const size_t word_end = ScanWordUpper(line, word_.data());
    std::string_view word(word_.data(), word_end);
    bool negated = false;
    if (word[0] == '!') {
      negated = true;
      word.remove_prefix(1);
    }

    std::optional<uint16_t> opcode = state_.opcodes.Find(word);
    if (!opcode) {
      std::optional<uint32_t> number = ParseHexDigits(word);
      if (!number) return BadWord(line, word_end, word, " is not a valid instruction or label");
      if (*number & kNegatedBit) {
        negated = true;
        *number &= ~uint32_t{kNegatedBit};
      }
      if (*number < kMinOpcode || *number > kMaxOpcode) {
        return BadWord(line, word_end, word,
                       " is not a valid opcode number (0001 to 0452, or 8001 to 8452 negated)");
      }
      opcode = static_cast<uint16_t>(*number);
    }

    const std::string_view params = line.substr(word_end);
    std::string_view record;
    try {
      record = builder_.Construct(*opcode, params, negated);
    } catch (const platform::Error& error) {
      return Refused(params, error.what());
    }
    AppendRecord(record);
    if (!builder_.warnings().empty()) TextWarnings(params);
    if (index_) {
      index_->Instruction(static_cast<uint32_t>(part_), site_.line, site_.text, OffsetOf(line),
                          OffsetOf(params), *opcode, negated, state_.symbols);
    }
  }

  // Appends a record to the part being read.
  void AppendRecord(std::string_view record) {
    RecordStore& records = *state_.records;
    records.Append(record);
    ScriptPart& part = state_.parts[part_];
    part.records = PartRecords(&records, records_begin_, records.size());
    ++part.instruction_count;
  }

  [[gnu::cold, gnu::noinline]] void BadDirective(std::string_view line) {
    Fail(OffsetOf(line), WordEnd(line),
         platform::Excerpt(platform::UpperAscii(line.substr(0, WordEnd(line)))) +
             " is not a valid directive");
  }

  [[gnu::cold, gnu::noinline]] void BadWord(std::string_view line, size_t word_end,
                                            std::string_view word, const char* what) {
    Fail(OffsetOf(line), word_end, platform::Excerpt(word) + what);
  }

  // Construction refused the parameters: the fault at its place, after the warnings met before
  // it, which may explain it (a string cut at a comma).
  [[gnu::cold, gnu::noinline]] void Refused(std::string_view params, const char* message) {
    if (!builder_.warnings().empty()) TextWarnings(params);
    const InstructionBuilder::Span span = builder_.FaultSpan(params);
    FailConstruction(OffsetOf(params) + span.begin, span.length, message);
  }

  [[gnu::cold, gnu::noinline]] void TextWarnings(std::string_view params) {
    for (const TextWarning& warning : builder_.warnings()) {
      Warn(warning.warning, Here(OffsetOf(params) + warning.begin, warning.length),
           std::string(site_.text), warning.message, part_, site_.line);
    }
    builder_.ClearWarnings();
  }

  [[gnu::cold, gnu::noinline]] void DuplicateLabel(std::string_view line, std::string_view name,
                                                   const LabelSite& first) {
    const std::string text = "@" + label_;
    Warn(Warning::kDuplicateLabel, Here(OffsetOf(line), 1 + name.size()), std::string(site_.text),
         "label " + text + " is defined again in this file; references reach only its first " +
             "definition",
         part_, site_.line);
    diagnostics_.Note({DisplayOf(part_), first.line, first.column, 0},
                      "the first definition of " + text);
  }

  [[gnu::cold, gnu::noinline]] void DuplicateMission(const DirectiveSite& here,
                                                     const DirectiveSite& first,
                                                     const std::string& path) {
    Warn(Warning::kDuplicateMission, Here(here.column - 1, here.length), std::string(site_.text),
         "the mission file " + DisplayPath(path) +
             " is named again; it is read and compiled as a part once more",
         part_, site_.line);
    diagnostics_.Note({DisplayOf(first.part), first.line, first.column, first.length},
                      "named first here");
  }

  // The file names from the main part down to the part being read, then |path|'s.
  std::string ChainText(std::string_view path) const {
    std::vector<std::string_view> names{platform::FileNamePart(path)};
    for (int64_t at = static_cast<int64_t>(part_); at >= 0; at = state_.parts[at].parent) {
      names.push_back(platform::FileNamePart(state_.part_list[at]));
    }
    std::string text;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
      if (!text.empty()) text += " -> ";
      text.append(*name);
    }
    return text;
  }

  // Where |text|, a view into the line being read, begins in the line as the file holds it.
  size_t OffsetOf(std::string_view text) const {
    return static_cast<size_t>(text.data() - site_.text.data());
  }

  // |length| bytes from |offset| of the line being read.
  SourceLocation Here(size_t offset, size_t length) {
    return {DisplayOf(part_), site_.line, static_cast<int64_t>(offset) + 1,
            static_cast<int64_t>(length)};
  }

  // The file of |part| as the user opens it; worked out once per part.
  const std::string& DisplayOf(size_t part) {
    if (display_paths_.size() <= part) display_paths_.resize(part + 1);
    std::string& shown = display_paths_[part];
    if (shown.empty()) shown = DisplayPath(state_.part_list[part]);
    return shown;
  }

  SourceLocator& Locator() {
    if (!locator_) locator_.emplace(state_.part_list, sources_);
    return *locator_;
  }

  static std::string LineText(int64_t line) { return " (line: " + std::to_string(line) + ")"; }
  std::string FileName(size_t part) const {
    return std::string(platform::FileNamePart(state_.part_list[part]));
  }

  // The first error of a build goes to the console and, as the failure's message, to the result
  // file, in the form that the kind of fault has always had there; later errors go to the
  // diagnostics only.
  void FirstError(FirstForm form, size_t part, int64_t line, const std::string& message,
                  size_t label_column = 0) {
    if (first_message_) return;
    switch (form) {
      case FirstForm::kReader:
        console_.Line("  Error in file " + FileName(part));
        console_.Line("  " + message + LineText(line));
        first_message_ = "  Error in file " + FileName(part) + ".  " + message + LineText(line);
        break;
      case FirstForm::kLabel: {
        const std::string where =
            "  Label name expected at " + std::to_string(line) + ":" + std::to_string(label_column);
        console_.Line("  Error in file " + FileName(part));
        console_.Line(where);
        first_message_ = "Error in file " + FileName(part) + where;
        break;
      }
      case FirstForm::kConstruction: {
        const std::string& path = state_.part_list[part];
        console_.Line("  " + path);
        console_.Line("  " + message + LineText(line));
        first_message_ = path + ":  " + message + LineText(line);
        break;
      }
    }
  }

  // A fault of the line being read, at |length| bytes from |offset|, in the reader's own form.
  [[gnu::cold, gnu::noinline]] void Fail(size_t offset, size_t length, const std::string& message) {
    diagnostics_.Error(Here(offset, length), message, std::string(site_.text));
    FirstError(FirstForm::kReader, part_, site_.line, message);
  }

  // A label line without a name: |column| is that of the character after "@" in |line|, the
  // trimmed line.
  [[gnu::cold, gnu::noinline]] void FailLabel(std::string_view line, size_t column) {
    const size_t offset = OffsetOf(line) + column - 1;
    diagnostics_.Error(Here(offset, offset < site_.text.size() ? 1 : 0), "Label name expected",
                       std::string(site_.text));
    FirstError(FirstForm::kLabel, part_, site_.line, "", column);
  }

  // A parameter text that construction refused.
  [[gnu::cold, gnu::noinline]] void FailConstruction(size_t offset, size_t length,
                                                     const std::string& message) {
    diagnostics_.Error(Here(offset, length), message, std::string(site_.text));
    FirstError(FirstForm::kConstruction, part_, site_.line, message);
  }

  // A warning; under -Werror it is an error of |part| at |line|, in the construction form.
  void Warn(Warning warning, SourceLocation where, std::string source_line,
            const std::string& message, size_t part, int64_t line) {
    if (diagnostics_.Warn(warning, std::move(where), message, std::move(source_line))) {
      FirstError(FirstForm::kConstruction, part, line, message);
    }
  }

  // |part|'s file cannot be opened or read: reported at the directive that named it. The result
  // file gets the platform's message as it stands.
  [[gnu::cold, gnu::noinline]] void Unreadable(size_t part, const std::string& message) {
    const std::string text = NamingFile(message, state_.part_list[part]);
    const ScriptPart& script_part = state_.parts[part];
    if (script_part.parent < 0) {
      diagnostics_.Error({DisplayOf(part), 0, 0, 0}, text);
    } else {
      const auto parent = static_cast<size_t>(script_part.parent);
      diagnostics_.Error({DisplayOf(parent), script_part.directive_line,
                          script_part.directive_column, script_part.directive_length},
                         text, Locator().Line(parent, script_part.directive_line).value_or(""));
    }
    if (!first_message_) first_message_ = message;
  }

  BuildState& state_;
  const SourceOpener& sources_;
  platform::Console& console_;
  Diagnostics& diagnostics_;
  InstructionBuilder builder_;
  MissionChain chain_;
  size_t part_ = 0;
  size_t records_begin_ = 0;  // where the records of the part being read start in the store
  ReadSite site_;             // the line being read, as the file holds it
  std::string word_;          // the instruction word, upper case, at the start
  std::string label_;         // the label name, upper case
  std::string directive_record_;
  // The labels of the part being read, on the heap.
  NameTable label_names_;
  std::vector<int32_t> label_positions_;  // by name id, see ScriptPart::label_offsets
  std::vector<LabelSite> label_sites_;    // by name id
  const bool gather_label_sites_;
  SourceIndex* const index_;
  std::unordered_map<platform::FileIdentity, DirectiveSite, IdentityHash> named_missions_;
  std::optional<std::string> first_message_;  // of the first error, for the result file
  std::vector<std::string> display_paths_;    // by part, once worked out
  std::optional<SourceLocator> locator_;
};

}  // namespace

bool MakesRecord(std::string_view trimmed) {
  if (IsInstructionLine(trimmed)) return true;
  return !trimmed.empty() && trimmed[0] == '#' &&
         KindOfDirective(ScanIdentifier(trimmed, 1)) == DirectiveKind::kBytes;
}

SourceOpener FileSources() {
  return {[](const std::string& path) { return platform::LineReader::Open(path); },
          [](const std::string& path) { return platform::IdentityOf(path); }};
}

SourceOpener MemorySources(const std::map<std::string, std::string>* files) {
  return {[files](const std::string& path) {
            auto found = files->find(path);
            if (found == files->end()) throw platform::Error("File not found");
            return platform::LineReader::FromMemory(found->second);
          },
          [files](const std::string& path) -> std::optional<platform::FileIdentity> {
            auto found = files->find(path);
            if (found == files->end()) return std::nullopt;
            return platform::FileIdentity{0, reinterpret_cast<uintptr_t>(&found->second)};
          }};
}

void ReadAllParts(BuildState* state, const SourceOpener& sources, platform::Console& console) {
  state->parts.resize(state->part_list.size());
  Reader reader(state, sources, console);
  for (size_t part = 0; part < state->part_list.size(); ++part) reader.ReadPart(part);
  reader.Finish();
}

}  // namespace vornak
