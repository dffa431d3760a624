// The layout walks the text as construction's scan does, but keeps where each item stands
// instead of encoding it.
#include "vornak/core/parameter_text.h"

namespace vornak {

ParameterLayout LayOutParameters(std::string_view text) {
  ParameterLayout layout;
  LayOutParameters(text, &layout);
  return layout;
}

// Offsets are measured from text.data(). slot counts the commas passed, so an item before any
// comma is in slot 0, and two adjacent commas leave a slot with no item.
void LayOutParameters(std::string_view text, ParameterLayout* out) {
  ParameterLayout& layout = *out;
  layout.items.clear();
  layout.commas.clear();
  const char* const begin = text.data();
  const char* p = begin;
  const char* const end = p + text.size();
  const auto offset = [begin](const char* at) { return static_cast<size_t>(at - begin); };
  size_t slot = 0;
  while (p != end) {
    const char* const item = p;
    switch (RoleOf(*p)) {
      case ParamRole::kBlank:
        ++p;
        continue;
      case ParamRole::kComma:
        layout.commas.push_back(offset(p));
        ++p;
        ++slot;
        continue;
      case ParamRole::kComment:
        // A comment ends the parameters at the last non-blank before the ';', and nothing after it
        // is laid out.
        layout.end = offset(TrimRight(std::string_view(begin, offset(p))).end());
        return;
      // The '%' is stepped over first, and the name then runs to a comma or ';', blanks and other
      // prefixes included.
      case ParamRole::kObject:
        ++p;
        ReadToSeparator(&p, end);
        break;
      case ParamRole::kItem: {
        const std::string_view token = platform::Trim(ReadToken(&p, end));
        // Trim can leave nothing when the run holds only control characters, and such a run
        // records no item.
        if (token.empty()) continue;
        layout.items.push_back({slot, offset(token.data()), offset(token.end())});
        continue;
      }
      // '$', '!' and '@' themselves end tokens, so the prefix must be stepped over before
      // ReadToken or the token would be empty.
      default:
        ++p;
        ReadToken(&p, end);
        break;
    }
    // Trailing blanks are cut from the item's end, but its begin keeps the kind's prefix.
    const std::string_view whole = TrimRight(std::string_view(item, p - item));
    layout.items.push_back({slot, offset(item), offset(whole.end())});
  }
  layout.end = offset(TrimRight(text).end());
}

}  // namespace vornak
