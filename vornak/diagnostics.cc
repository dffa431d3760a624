/*
 * Collects a build's diagnostics: a table gives each Warning its flag name and default,
 * DiagnosticOptions starts from those defaults, and Diagnostics drops repeats, caps the errors
 * kept and attaches notes only to the diagnostic just kept. With warnings as errors, Warn goes
 * through Error, sharing the cap and the repeat check.
 */
#include "vornak/diagnostics.h"

#include <utility>

#include "platform/error.h"
#include "platform/paths.h"

namespace vornak {
namespace {

struct WarningInfo {
  std::string_view name;
  bool on_by_default;
};

// By Warning.
constexpr std::array<WarningInfo, kWarningCount> kWarnings = {{
    {"decimal-range", true},
    {"lone-cr", true},
    {"string-split", true},
    {"duplicate-label", true},
    {"unused-label", false},
    {"single-use-variable", true},
    {"model-typo", true},
    {"duplicate-mission", true},
    {"opcode-range", true},
    {"duplicate-opcode", true},
    {"opcode-name-blank", true},
    {"ide-empty-field", true},
}};

// NUL bytes separate the file, the position and the message; length and warning are left out, so
// reports differing only there count as one.
std::string Identity(const Diagnostic& diagnostic) {
  const SourceLocation& at = diagnostic.location;
  std::string identity;
  identity.append(1, static_cast<char>(diagnostic.severity)).append(at.file).append(1, '\0');
  identity.append(std::to_string(at.line)).append(1, ':').append(std::to_string(at.column));
  identity.append(1, '\0').append(diagnostic.message);
  return identity;
}

}  // namespace

std::string_view WarningName(Warning warning) {
  // Indexes kWarnings by the enum's value, so the table must list names in Warning's order.
  return kWarnings[static_cast<size_t>(warning)].name;
}

std::optional<Warning> WarningNamed(std::string_view name) {
  for (size_t i = 0; i < kWarningCount; ++i) {
    if (kWarnings[i].name == name) return static_cast<Warning>(i);
  }
  return std::nullopt;
}

std::string DisplayPath(std::string_view stored) { return platform::NativePath(stored); }

bool WarningOnByDefault(Warning warning) {
  return kWarnings[static_cast<size_t>(warning)].on_by_default;
}

DiagnosticOptions::DiagnosticOptions() {
  for (size_t i = 0; i < kWarningCount; ++i) warnings[i] = kWarnings[i].on_by_default;
}

bool DiagnosticOptions::SetWarning(std::string_view name, bool on) {
  const std::optional<Warning> warning = WarningNamed(name);
  if (!warning) return false;
  warnings[static_cast<size_t>(*warning)] = on;
  return true;
}

bool Diagnostics::Keep(Diagnostic diagnostic) {
  if (!seen_.insert(Identity(diagnostic)).second) return false;
  list_.push_back(std::move(diagnostic));
  return true;
}

void Diagnostics::Error(SourceLocation where, std::string message, std::string source_line) {
  Diagnostic diagnostic{Severity::kError, std::move(where), std::move(message), std::nullopt,
                        std::move(source_line)};
  // A repeat is neither counted nor kept, and last_kept_ false stops a following Note from
  // attaching to it.
  if (seen_.count(Identity(diagnostic)) != 0) {
    last_kept_ = false;
    return;
  }
  ++error_count_;
  // max_errors 0 keeps all; with 1, the first new error is kept and later ones are only counted.
  last_kept_ = options_.max_errors == 0 || errors_kept_ < options_.max_errors;
  if (last_kept_) {
    Keep(std::move(diagnostic));
    ++errors_kept_;
  }
}

bool Diagnostics::Warn(Warning warning, SourceLocation where, std::string message,
                       std::string source_line) {
  last_kept_ = false;
  if (!enabled(warning)) return false;
  if (options_.warnings_are_errors) {
    const size_t before = error_count_;
    Error(std::move(where), std::move(message), std::move(source_line));
    // Error appended the diagnostic last whenever last_kept_ is set, so back() is it; the tag
    // makes it print as -Werror=.
    if (last_kept_) list_.back().warning = warning;
    // True when the warning counted as an error, kept or not; a repeat leaves the count unchanged
    // and returns false.
    return error_count_ != before;
  }
  Diagnostic diagnostic{Severity::kWarning, std::move(where), std::move(message), warning,
                        std::move(source_line)};
  last_kept_ = Keep(std::move(diagnostic));
  if (last_kept_) ++warning_count_;
  return false;
}

void Diagnostics::Note(SourceLocation where, std::string message, std::string source_line) {
  // A note is dropped when the diagnostic before it was disabled, a repeat or over the cap; notes
  // themselves skip the repeat check.
  if (!last_kept_) return;
  list_.push_back({Severity::kNote, std::move(where), std::move(message), std::nullopt,
                   std::move(source_line)});
}

std::string NamingFile(std::string message, std::string_view path) {
  if (message.find(path) == std::string::npos) message += ": " + DisplayPath(path);
  return message;
}

platform::LineReader OpenInput(const std::string& path, Diagnostics* diagnostics) {
  try {
    return platform::LineReader::Open(path);
  } catch (const platform::Error& error) {
    // Records the failure without a location, then rethrows it to the caller.
    if (diagnostics) diagnostics->Error({}, NamingFile(error.what(), path));
    throw;
  }
}

}  // namespace vornak
