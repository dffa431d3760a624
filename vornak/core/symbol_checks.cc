// The typo check compares names one edit apart. Every such pair shares a text made by deleting at
// most one character from each name, so the models are indexed by the hashes of those texts, and
// each local object looks up its own: a handful of look-ups per object, whatever the size of the
// IDE file.
#include "vornak/core/symbol_checks.h"

#include <algorithm>

#include "platform/text.h"
#include "vornak/core/parameter_text.h"
#include "vornak/core/record_format.h"
#include "vornak/core/statement_reader.h"

namespace vornak {
namespace {

// Hashes of |name| and of |name| without each of its characters in turn, appended to |out|.
// Polynomial hashes, so that each shorter text's hash comes from the prefix and suffix hashes
// without building the text.
void DeletionHashes(std::string_view name, std::vector<uint64_t>* out) {
  constexpr uint64_t kBase = 0x100000001B3u;
  const size_t n = name.size();
  std::vector<uint64_t> prefix(n + 1);  // prefix[i]: hash of name[0, i)
  std::vector<uint64_t> suffix(n + 2);  // suffix[i]: hash of name[i, n)
  std::vector<uint64_t> power(n + 1);   // power[k]: kBase to the k
  power[0] = 1;
  for (size_t i = 0; i < n; ++i) {
    prefix[i + 1] = prefix[i] * kBase + static_cast<uint8_t>(name[i]);
    power[i + 1] = power[i] * kBase;
  }
  for (size_t i = n; i-- > 0;) {
    suffix[i] = static_cast<uint8_t>(name[i]) * power[n - 1 - i] + suffix[i + 1];
  }
  out->push_back(prefix[n]);
  for (size_t i = 0; i < n; ++i) out->push_back(prefix[i] * power[n - 1 - i] + suffix[i + 1]);
}

void CheckModelTypos(const BuildState& state, std::vector<SymbolWarning>* warnings) {
  const platform::SortedNameList& objects = state.symbols.local_objects;
  if (objects.size() == 0) return;
  // The models by the hashes of their names (without "%", upper case like the local objects').
  const std::vector<ModelCatalogue::Model>& models = state.models.models();
  std::vector<std::pair<uint64_t, uint32_t>> index;
  std::vector<uint64_t> hashes;
  for (uint32_t m = 0; m < models.size(); ++m) {
    hashes.clear();
    DeletionHashes(std::string_view(models[m].name).substr(1), &hashes);
    for (const uint64_t hash : hashes) index.emplace_back(hash, m);
  }
  std::sort(index.begin(), index.end());
  for (uint32_t id = 0; id < objects.size(); ++id) {
    const std::string_view name = std::string_view(objects.Spelling(id)).substr(1);
    hashes.clear();
    DeletionHashes(name, &hashes);
    std::optional<uint32_t> match;
    for (const uint64_t hash : hashes) {
      auto found = std::lower_bound(index.begin(), index.end(), std::make_pair(hash, uint32_t{0}));
      for (; found != index.end() && found->first == hash; ++found) {
        const std::string_view model = std::string_view(models[found->second].name).substr(1);
        if ((!match || found->second < *match) && !model.empty() && OneEditApart(name, model)) {
          match = found->second;
        }
      }
    }
    if (!match || id >= state.symbols.local_object_sites.size()) continue;
    warnings->push_back({Warning::kModelTypo, state.symbols.local_object_sites[id],
                         "%" + std::string(name),
                         "%" + platform::Excerpt(name) +
                             " is no model of the IDE file and becomes a local object; did you "
                             "mean " +
                             models[*match].name + "?"});
  }
}

void CheckSingleUseVariables(const BuildState& state, std::vector<SymbolWarning>* warnings) {
  const Symbols& symbols = state.symbols;
  for (uint32_t id = 0; id < symbols.variable_uses.size(); ++id) {
    if (symbols.variable_uses[id] != 1 || id >= symbols.variable_sites.size()) continue;
    const std::string& spelling = symbols.variables.Spelling(id);
    warnings->push_back({Warning::kSingleUseVariable, symbols.variable_sites[id], spelling,
                         "global variable " + platform::Excerpt(spelling) +
                             " occurs only once in the project; is it a typo?"});
  }
}

void CheckUnusedLabels(const BuildState& state, std::vector<SymbolWarning>* warnings) {
  const std::vector<ScriptPart>& parts = state.parts;
  if (parts.empty()) return;
  std::vector<std::vector<bool>> used(parts.size());
  for (size_t p = 0; p < parts.size(); ++p) used[p].resize(parts[p].label_names.size());
  // A reference reaches its own part's label first, then the main part's.
  for (size_t p = 0; p < parts.size(); ++p) {
    const std::string_view records = parts[p].records;
    RecordReader reader(records);
    for (TOpCode record; reader.Next(&record);) {
      ParamReader params(records, record.Params);
      for (uint32_t i = 0; i < params.count(); ++i) {
        const Param param = params.Next();
        if (param.tag != ParamTag::kLabel) continue;
        if (const std::optional<uint32_t> own = parts[p].label_names.Find(param.text)) {
          used[p][*own] = true;
        } else if (const std::optional<uint32_t> main = parts[0].label_names.Find(param.text)) {
          used[0][*main] = true;
        }
      }
    }
  }
  for (size_t p = 0; p < parts.size(); ++p) {
    const ScriptPart& part = parts[p];
    for (uint32_t id = 0; id < used[p].size() && id < part.label_sites.size(); ++id) {
      if (used[p][id]) continue;
      const std::string_view name = part.label_names.Name(id);
      warnings->push_back({Warning::kUnusedLabel, part.label_sites[id], "@" + std::string(name),
                           "label @" + std::string(name) + " is not referenced"});
    }
  }
}

}  // namespace

int64_t SymbolColumn(std::string_view line, std::string_view symbol) {
  const std::string_view trimmed = platform::Trim(line);
  const auto column = [&](std::string_view text) { return text.data() - line.data() + 1; };
  if (symbol.empty()) return 0;
  if (symbol[0] == '@') return !trimmed.empty() && trimmed[0] == '@' ? column(trimmed) : 0;
  if (!IsInstructionLine(trimmed)) return 0;
  const std::string wanted = platform::UpperAscii(symbol.substr(1));
  const std::string_view params = trimmed.substr(WordEnd(trimmed));
  for (const ParameterLayout::Item& item : LayOutParameters(params).items) {
    const std::string_view text = params.substr(item.begin, item.end - item.begin);
    if (text[0] == symbol[0] && platform::UpperAscii(platform::Trim(text.substr(1))) == wanted) {
      return column(text);
    }
  }
  return 0;
}

bool OneEditApart(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > 1) return false;
  size_t i = 0;
  while (i < b.size() && a[i] == b[i]) ++i;
  if (a.size() != b.size()) return a.substr(i + 1) == b.substr(i);  // one character more in |a|
  if (i == a.size()) return false;                                  // equal
  if (a.substr(i + 1) == b.substr(i + 1)) return true;              // one character changed
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] &&
         a.substr(i + 2) == b.substr(i + 2);  // two neighbours swapped
}

std::vector<SymbolWarning> CheckSymbols(const BuildState& state, const Diagnostics& diagnostics) {
  std::vector<SymbolWarning> warnings;
  if (diagnostics.enabled(Warning::kSingleUseVariable)) CheckSingleUseVariables(state, &warnings);
  if (diagnostics.enabled(Warning::kModelTypo)) CheckModelTypos(state, &warnings);
  if (diagnostics.enabled(Warning::kUnusedLabel)) CheckUnusedLabels(state, &warnings);
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const SymbolWarning& a, const SymbolWarning& b) {
                     if (a.site.part != b.site.part) return a.site.part < b.site.part;
                     return a.site.line < b.site.line;
                   });
  return warnings;
}

}  // namespace vornak
