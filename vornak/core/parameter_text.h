// How the parameter text of an instruction line divides into slots and items. Construction reads
// it this way as it builds a record, and a diagnostic reads it again to find where an item stands
// (LayOutParameters); both use the character roles and token rules here, so that they never
// disagree.
//
// Commas separate the slots and ";" starts a comment that runs to the end of the text. An item's
// first character gives its kind; the item runs to the next character that ends a token (every
// prefix of a kind but "&", a comma, a semicolon), except an object name, which runs to the next
// comma or semicolon. Blanks before and after an item are skipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace vornak {

// What a character does where the scan looks for the next item.
enum class ParamRole : uint8_t {
  kItem,     // starts a plain item: a number, a string, or something of no known kind
  kBlank,    // tab, line feed, carriage return, space: skipped
  kComma,    // moves on to the next slot
  kComment,  // ";": the rest is a comment
  kVariable,
  kLocalVar,
  kLabel,
  kMission,
  kObject,
};

constexpr std::array<ParamRole, 256> MakeParamRoles() {
  std::array<ParamRole, 256> roles{};
  for (const char c : {'\t', '\n', '\r', ' '}) roles[static_cast<uint8_t>(c)] = ParamRole::kBlank;
  roles[','] = ParamRole::kComma;
  roles[';'] = ParamRole::kComment;
  roles['$'] = ParamRole::kVariable;
  roles['!'] = ParamRole::kLocalVar;
  roles['@'] = ParamRole::kLabel;
  roles['&'] = ParamRole::kMission;
  roles['%'] = ParamRole::kObject;
  return roles;
}
inline constexpr std::array<ParamRole, 256> kParamRoles = MakeParamRoles();

// The characters that end a token: every prefix of a kind but "&", and the separators.
constexpr std::array<bool, 256> MakeTokenEnds() {
  std::array<bool, 256> ends{};
  for (const char c : {'!', '$', '%', ',', ';', '@'}) ends[static_cast<uint8_t>(c)] = true;
  return ends;
}
inline constexpr std::array<bool, 256> kTokenEnds = MakeTokenEnds();

inline ParamRole RoleOf(char c) { return kParamRoles[static_cast<uint8_t>(c)]; }

// The characters from |*at| up to the next character that ends a token; |*at| stays on it.
inline std::string_view ReadToken(const char** at, const char* end) {
  const char* start = *at;
  const char* p = start;
  while (p != end && !kTokenEnds[static_cast<uint8_t>(*p)]) ++p;
  *at = p;
  return {start, static_cast<size_t>(p - start)};
}

// An object name runs to the next comma or semicolon, blanks and prefix characters included.
inline std::string_view ReadToSeparator(const char** at, const char* end) {
  const char* start = *at;
  const char* p = start;
  while (p != end && *p != ',' && *p != ';') ++p;
  *at = p;
  return {start, static_cast<size_t>(p - start)};
}

inline std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && platform::IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

// Where the items of an instruction's parameter text stand, as construction reads them; offsets
// into that text. Construction keeps no positions, so a diagnostic finds them again here.
struct ParameterLayout {
  struct Item {
    size_t slot;
    size_t begin;  // the item's first character, its kind's prefix included
    size_t end;    // after its last character, blanks excluded
  };
  std::vector<Item> items;     // in text order; a later item of a slot replaced the earlier
  std::vector<size_t> commas;  // commas[k] opens slot k + 1
  size_t end = 0;              // where the parameters end: the comment or the text's end, trimmed
};
ParameterLayout LayOutParameters(std::string_view param_text);
// The same into |layout|, whose memory is reused: for callers that lay out every instruction.
void LayOutParameters(std::string_view param_text, ParameterLayout* layout);

}  // namespace vornak
