// Diagnostics of a build: the errors that stop it and the warnings about what the format accepts
// but a user almost never means. The code that finds a fault records what it is and where it
// stands (file, line, column, length); it writes no location into the message. How a diagnostic
// looks is the formatter's business (diagnostic_format.h): plain or coloured text on the error
// stream, or data handed to an editor.
//
// Every warning has a name, is switched on or off by it (-Wname, -Wno-name), and under -Werror is
// recorded as an error. Errors beyond the cap (--max-errors) are counted but not kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/line_reader.h"

namespace vornak {

enum class Severity : uint8_t { kError, kWarning, kNote };

enum class Warning : uint8_t {
  kDecimalRange,       // a decimal outside -2048 to 2047.9375, which wraps
  kLoneCr,             // a carriage return without a line feed, which is dropped
  kStringSplit,        // a string cut by a separator, or without its closing quote
  kDuplicateLabel,     // a label defined twice in one part
  kUnusedLabel,        // a label no instruction references (off by default)
  kSingleUseVariable,  // a global variable that occurs once in the project
  kModelTypo,          // a local object one edit away from a model
  kDuplicateMission,   // one mission file named twice
  kOpcodeRange,        // an opcode file line whose key lies outside 0001 to 0452
  kDuplicateOpcode,    // two opcodes with one name
  kOpcodeNameBlank,    // an opcode name holding a blank, which no instruction word matches
  kIdeEmptyField,      // an IDE data line that yields an empty model name or number
};
inline constexpr size_t kWarningCount = 12;

// "decimal-range" and so on: the name after -W.
std::string_view WarningName(Warning warning);
std::optional<Warning> WarningNamed(std::string_view name);
bool WarningOnByDefault(Warning warning);

// Where a diagnostic points. A diagnostic about a file as a whole has line 0; one about a line as a
// whole has column 0.
struct SourceLocation {
  std::string file;    // as the user opens it from the current directory, "/" between folders
  int64_t line = 0;    // 1-based
  int64_t column = 0;  // 1-based byte column in the line as the file holds it
  int64_t length = 0;  // bytes of the offending text from |column|
};

// A stored path (as a project or a directive spells it) as the user opens it from the current
// directory: "/" between folders, every component spelled as the file system has it.
std::string DisplayPath(std::string_view stored);

struct Diagnostic {
  Severity severity = Severity::kError;
  SourceLocation location;
  std::string message;
  std::optional<Warning> warning;  // the warning it reports; set on an error made by -Werror too
  std::string source_line;         // the text of the line, when known, to show under the message
};

struct DiagnosticOptions {
  DiagnosticOptions();

  // Switches the warning |name| on or off; false when there is no warning of that name.
  bool SetWarning(std::string_view name, bool on);

  std::array<bool, kWarningCount> warnings;  // by Warning
  bool warnings_are_errors = false;
  size_t max_errors = 20;  // errors kept; 0 keeps all
};

class Diagnostics {
 public:
  explicit Diagnostics(DiagnosticOptions options = {}) : options_(options) {}

  const DiagnosticOptions& options() const { return options_; }
  // Whether |warning| is recorded; a producer can skip the work of a check that is off.
  bool enabled(Warning warning) const { return options_.warnings[static_cast<size_t>(warning)]; }

  void Error(SourceLocation where, std::string message, std::string source_line = {});
  // Records |warning| when it is on; returns true when it was recorded as an error (-Werror).
  bool Warn(Warning warning, SourceLocation where, std::string message,
            std::string source_line = {});
  // A note on the diagnostic recorded last ("first defined here"); dropped when that one was.
  void Note(SourceLocation where, std::string message, std::string source_line = {});

  // Every error recorded, kept or not.
  size_t error_count() const { return error_count_; }
  size_t warning_count() const { return warning_count_; }
  // Errors beyond the cap, counted but not kept.
  size_t errors_not_kept() const { return error_count_ - errors_kept_; }
  // The kept diagnostics in the order they were recorded, each note after its diagnostic.
  const std::vector<Diagnostic>& list() const { return list_; }

 private:
  // Keeps |diagnostic| unless it repeats one kept before (a file read twice reports once).
  bool Keep(Diagnostic diagnostic);

  DiagnosticOptions options_;
  std::vector<Diagnostic> list_;
  std::unordered_set<std::string> seen_;  // identities of the kept errors and warnings
  bool last_kept_ = false;
  size_t error_count_ = 0;
  size_t errors_kept_ = 0;
  size_t warning_count_ = 0;
};

// |message|, about the file at the stored path |path|, with ": " and the file as DisplayPath shows
// it added when the message does not name the path already.
std::string NamingFile(std::string message, std::string_view path);

// Opens the input file |path| to be read line by line. A failure is recorded in |diagnostics|, when
// given, as an error of no place whose message names the file, and thrown on.
platform::LineReader OpenInput(const std::string& path, Diagnostics* diagnostics);

}  // namespace vornak
