// Diagnostics as text, in the form compilers use, so that editors and people find them alike:
//
//   missions/docking.gsr:8:18: error: Expected 2 parameters. But only found 1
//       DOCK_SHIP    $ship
//                    ^~~~~
//   vornak: error: Cannot create file build/game.scm
//
// A diagnostic with a line reads FILE:LINE:COLUMN: (FILE:LINE: without a column), then the
// severity, the message and the warning's name in brackets; the source line and a caret under the
// offending text follow when the line's text is known. One without a line begins with the program's
// name; its message names the file it concerns. On a terminal the severities are coloured.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "vornak/diagnostics.h"

namespace vornak {

enum class ColorMode { kAuto, kAlways, kNever };

struct FormatOptions {
  std::string_view program = "vornak";
  bool color = false;
};

// Whether diagnostics written to |stream| are coloured: always, never, or (auto) when the stream
// is a terminal, NO_COLOR is unset or empty and TERM is not "dumb".
bool UseColor(ColorMode mode, std::FILE* stream);

// One diagnostic, each of its lines ended by LF.
std::string FormatDiagnostic(const Diagnostic& diagnostic, const FormatOptions& options);

// Every kept diagnostic of |diagnostics|, then a note of the errors not kept, if any.
std::string FormatDiagnostics(const Diagnostics& diagnostics, const FormatOptions& options);

}  // namespace vornak
