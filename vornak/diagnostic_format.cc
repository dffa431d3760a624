// The caret line copies every tab of the source line before the caret, so that it lines up under
// the text however wide the terminal draws a tab. Sources are 8-bit text; a line that is valid
// UTF-8 is drawn one column per character, any other one column per byte.
#include "vornak/diagnostic_format.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace vornak {
namespace {

constexpr std::string_view kBold = "\033[1m";
constexpr std::string_view kRed = "\033[1;31m";
constexpr std::string_view kMagenta = "\033[1;35m";
constexpr std::string_view kCyan = "\033[1;36m";
constexpr std::string_view kGreen = "\033[1;32m";
constexpr std::string_view kReset = "\033[0m";

std::string_view SeverityText(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      return "note";
  }
  return "error";
}

std::string_view SeverityColor(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return kRed;
    case Severity::kWarning:
      return kMagenta;
    case Severity::kNote:
      return kCyan;
  }
  return kRed;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The number of bytes of the UTF-8 sequence that |lead| begins; 0 for a byte no sequence begins
// with.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8Length(static_cast<unsigned char>(text[i]));
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if (!IsContinuationByte(text[i + k])) return false;
    }
    i += length;
  }
  return true;
}

// The source line as shown: control characters but the tab become blanks, so that nothing in a
// file can steer the terminal.
std::string ShownLine(std::string_view line) {
  std::string shown(line);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) c = ' ';
  }
  return shown;
}

// Blanks (and the line's tabs) up to |column|, "^" there and "~" under the rest of |length|.
std::string CaretLine(std::string_view line, int64_t column, int64_t length) {
  const bool utf8 = IsValidUtf8(line);
  const auto start = static_cast<size_t>(column - 1);
  std::string caret;
  for (size_t i = 0; i < start && i < line.size(); ++i) {
    if (utf8 && IsContinuationByte(line[i])) continue;
    caret += line[i] == '\t' ? '\t' : ' ';
  }
  if (start > line.size()) caret.append(start - line.size(), ' ');
  caret += '^';
  for (size_t i = start + 1; i < start + static_cast<size_t>(length) && i < line.size(); ++i) {
    if (utf8 && IsContinuationByte(line[i])) continue;
    caret += '~';
  }
  return caret;
}

// A source line has no length limit, but one shown is cut to the length a message echoes
// (platform::kMaxExcerptSize): a window that holds the column, marked "..." where it is cut.
struct LineWindow {
  std::string text;
  int64_t column;  // in |text|
  int64_t end;     // the column after the line's last byte in |text|, where "..." may follow
};

LineWindow WindowAround(std::string_view line, int64_t column) {
  constexpr size_t kSize = platform::kMaxExcerptSize;
  constexpr std::string_view kCut = "...";
  if (line.size() <= kSize)
    return {std::string(line), column, static_cast<int64_t>(line.size()) + 1};
  // A tenth of the window goes before the column, for the text that leads up to it.
  const size_t at = column > 0 ? static_cast<size_t>(column - 1) : 0;
  const size_t start = std::min(at > kSize / 10 ? at - kSize / 10 : 0, line.size() - kSize);
  LineWindow window{start > 0 ? std::string(kCut) : std::string(),
                    column - static_cast<int64_t>(start), 0};
  window.text.append(line.substr(start, kSize));
  window.end = static_cast<int64_t>(window.text.size()) + 1;
  if (start + kSize < line.size()) window.text.append(kCut);
  if (start > 0) window.column += static_cast<int64_t>(kCut.size());
  return window;
}

}  // namespace

bool UseColor(ColorMode mode, std::FILE* stream) {
  if (mode != ColorMode::kAuto) return mode == ColorMode::kAlways;
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && no_color[0] != '\0') return false;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
  return isatty(fileno(stream)) != 0;
}

std::string FormatDiagnostic(const Diagnostic& diagnostic, const FormatOptions& options) {
  const auto paint = [&](std::string_view color, std::string_view text) {
    std::string painted;
    if (options.color) painted.append(color);
    painted.append(text);
    if (options.color) painted.append(kReset);
    return painted;
  };
  const SourceLocation& at = diagnostic.location;
  std::string where;
  if (at.line > 0) {
    where.append(at.file).append(":").append(std::to_string(at.line)).append(":");
    if (at.column > 0) where.append(std::to_string(at.column)).append(":");
  } else {
    where.append(options.program).append(":");
  }
  std::string text = paint(kBold, where);
  text.append(" ");
  text.append(paint(SeverityColor(diagnostic.severity),
                    std::string(SeverityText(diagnostic.severity)) + ":"));
  text.append(" ").append(diagnostic.message);
  if (diagnostic.warning) {
    const bool as_error = diagnostic.severity == Severity::kError;
    const std::string flag =
        std::string(as_error ? "-Werror=" : "-W").append(WarningName(*diagnostic.warning));
    text.append(" [").append(paint(SeverityColor(diagnostic.severity), flag)).append("]");
  }
  text.append("\n");
  if (at.line > 0 && !diagnostic.source_line.empty()) {
    const LineWindow shown = WindowAround(diagnostic.source_line, at.column);
    text.append(ShownLine(shown.text)).append("\n");
    if (at.column > 0) {
      // The "~" stop where the window does, before its "...".
      const int64_t length = std::min(at.length, shown.end - shown.column);
      text.append(paint(kGreen, CaretLine(shown.text, shown.column, std::max<int64_t>(length, 1))));
      text.append("\n");
    }
  }
  return text;
}

std::string FormatDiagnostics(const Diagnostics& diagnostics, const FormatOptions& options) {
  std::string text;
  for (const Diagnostic& diagnostic : diagnostics.list()) {
    text.append(FormatDiagnostic(diagnostic, options));
  }
  if (const size_t more = diagnostics.errors_not_kept(); more > 0) {
    Diagnostic note;
    note.severity = Severity::kNote;
    note.message = std::to_string(more) + (more == 1 ? " more error" : " more errors") +
                   " not shown (--max-errors " + std::to_string(diagnostics.options().max_errors) +
                   "; 0 shows all)";
    text.append(FormatDiagnostic(note, options));
  }
  return text;
}

}  // namespace vornak
