// Warnings about the symbols of a whole project, which only the end of reading can tell: a global
// variable that occurs once (usually a typo of another), a local object whose name is one edit
// away from a model of the IDE file (a typo that silently made a new object), and a label that no
// instruction references.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vornak/core/build_state.h"
#include "vornak/diagnostics.h"

namespace vornak {

struct SymbolWarning {
  Warning warning;
  SymbolSite site;
  std::string symbol;  // as a source writes it, with its prefix: "$speed", "%CRATE_B", "@LOOP"
  std::string message;
};

// The warnings of the checks that |diagnostics| has on, ordered by part and line. The labels'
// sites are in the parts' label_sites, gathered while reading when unused-label is on.
std::vector<SymbolWarning> CheckSymbols(const BuildState& state, const Diagnostics& diagnostics);

// The 1-based column of |symbol| (see SymbolWarning) in |line|, a source line as the file holds
// it: a label line that defines it, or a parameter that names it, letter case aside; 0 when the
// line has neither.
int64_t SymbolColumn(std::string_view line, std::string_view symbol);

// Whether |a| becomes |b| by one insertion, deletion or change of a character, or by swapping
// two neighbours.
bool OneEditApart(std::string_view a, std::string_view b);

}  // namespace vornak
