/*
 * Runs OneEditApart over pairs of names, each in both orders, since the function puts the longer
 * name first and the answer must not depend on which was passed first.
 */
#include "vornak/core/symbol_checks.h"

#include <gtest/gtest.h>

namespace vornak {
namespace {

TEST(SymbolChecksTest, TellsNamesOneEditApart) {
  struct Case {
    const char* a;
    const char* b;
    bool one_edit;
  };
  // One edit covers a deletion, an insertion, a change, a swap of neighbours and an empty shorter
  // name; a rotation like CAB is not a swap.
  const Case cases[] = {
      {"CARGO_POD", "CARGO_PD", true},
      {"CARGO_POD", "CARGO_PODS", true},
      {"CARGO_POD", "CARGO_POT", true},
      {"CARGO_POD", "CAGRO_POD", true},
      {"CARGO_POD", "XCARGO_POD", true},
      {"A", "", true},
      {"CARGO_POD", "CARGO_POD", false},
      {"CARGO_POD", "CARG_PD", false},
      {"CARGO_POD", "ACRGO_PDO", false},
      {"CARGO_POD", "CARGO_POD__", false},
      {"AB", "BA", true},
      {"ABC", "CAB", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(OneEditApart(c.a, c.b), c.one_edit);
    EXPECT_EQ(OneEditApart(c.b, c.a), c.one_edit);
  }
}

}  // namespace
}  // namespace vornak
