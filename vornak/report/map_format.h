// The map file in its two forms, which hold the same content.
//
// Text: a first comment line naming the compiled file, then one section per kind of entry, each
// opened by its name in brackets ("[labels]") and a comment line naming its columns. Every other
// line is one entry, its fields separated by blanks; no field holds a blank (see report_text.h),
// "-" stands for a field without a value, and lines starting with "#" are comments. Offsets are
// "0x" and at least six hexadecimal digits, other numbers decimal; a place in the sources is
// FILE:LINE. A later version adds columns only at the end of a line, and sections only at the end.
//
// JSON: one object with the same sections as arrays of objects, numbers in decimal.
//
// Lines end with LF.
#pragma once

#include <string>

#include "vornak/options.h"
#include "vornak/report/build_map.h"

namespace vornak {

std::string MapText(const BuildMap& map);
std::string MapJson(const BuildMap& map);

inline std::string FormatMap(const BuildMap& map, MapFormat format) {
  return format == MapFormat::kJson ? MapJson(map) : MapText(map);
}

}  // namespace vornak
