/*
 * Checks how ModelCatalogue turns data lines of the object definition file into entries, drops
 * entries equal to one already held, looks names up with Find, and leaves the integer value empty
 * for a number that is no integer. It also checks how Load reports data lines with an empty name
 * or number. EntriesOf flattens the catalogue into "name=number" strings in stored order, so each
 * test compares one vector.
 */
#include "vornak/model_catalogue.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "vornak/core/test_project.h"

namespace vornak {
namespace {

// Joins each model's name and number with "=" in the order models() returns them. The "%" and the
// upper case in the expected strings come from the catalogue itself.
std::vector<std::string> EntriesOf(const ModelCatalogue& catalogue) {
  std::vector<std::string> entries;
  for (const ModelCatalogue::Model& model : catalogue.models()) {
    entries.push_back(model.name + "=" + model.number);
  }
  return entries;
}

TEST(ModelCatalogueTest, TakesANumberAndANameFromEveryDataLine) {
  struct Case {
    const char* line;
    const char* entry;  // nullptr: the line gives nothing
  };
  // An empty name or number still yields an entry, as "%=12" and "%=" show; only a line that gives
  // nothing leaves the catalogue empty.
  const Case cases[] = {
      {"1, ModelA, TexA, 100, 0", "%MODELA=1"},
      {"   12,name", "%NAME=12"},
      {"12,,,name", "%NAME=12"},
      {"\t12,\tname", "%NAME=12"},
      {"12 , name", "%=12"},  // the blank leaves the position on the comma
      {"-1, name", "%="},     // "-" is no identifier character
      {"12,a", nullptr},      // the name would start on the last character
      {"12, a", "%A=12"},
      {"12 name", nullptr},  // no comma
      {"", nullptr},
      {"    ", nullptr},
      {"x", nullptr},
      {"# 1, name", nullptr},
      {"  # 1, name", "%="},  // only the first character is tested for "#"
      {"1a, name", "%NAME=1A"},
      {"7, car-01, x", "%CAR=7"},  // the name stops at the first non-identifier character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh catalogue for each case, so each expectation sees only the entry of its own line.
    ModelCatalogue catalogue;
    catalogue.AddLine(c.line);
    if (c.entry) {
      EXPECT_EQ(EntriesOf(catalogue), std::vector<std::string>{c.entry});
    } else {
      EXPECT_TRUE(catalogue.models().empty());
    }
  }
}

TEST(ModelCatalogueTest, DropsEqualEntriesAndFindsTheNumberThatSortsFirst) {
  ModelCatalogue catalogue;
  // "1, ModelA" and "1, MODELA" differ only in case and give one entry. "2, ModelA" has another
  // number and stays as a second entry under the same name.
  for (const char* line : {"1, ModelA", "1, MODELA", "2, ModelA", "9, B", "10, B", "3, C"}) {
    catalogue.AddLine(line);
  }
  EXPECT_EQ(EntriesOf(catalogue),
            (std::vector<std::string>{"%MODELA=1", "%MODELA=2", "%B=9", "%B=10", "%C=3"}));
  // Entries compare as text, so "10" sorts before "9".
  EXPECT_EQ(catalogue.model(*catalogue.Find("%MODELA")).number, "1");
  // The lookup ignores case but needs the leading "%", as the next two lines show.
  EXPECT_EQ(catalogue.model(*catalogue.Find("%modela")).number, "1");
  EXPECT_EQ(catalogue.model(*catalogue.Find("%B")).number, "10");
  EXPECT_FALSE(catalogue.Find("%D"));
  EXPECT_FALSE(catalogue.Find("MODELA"));
}

TEST(ModelCatalogueTest, KeepsANumberThatIsNoIntegerForItsUserToReport) {
  ModelCatalogue catalogue;
  catalogue.AddLine("1a, name");
  catalogue.AddLine("200, crate");
  // "1a" is no integer, so value stays empty while number keeps the text; "200" gives the value
  // 200.
  EXPECT_FALSE(catalogue.model(*catalogue.Find("%NAME")).value);
  EXPECT_EQ(catalogue.model(*catalogue.Find("%CRATE")).value, 200);
}

TEST(ModelCatalogueTest, WarnsOfDataLinesThatGiveAnEmptyNameOrNumber) {
  Diagnostics diagnostics;
  ModelCatalogue catalogue;
  platform::LineReader lines =
      platform::LineReader::FromMemory("1, GOOD\r\n12 , name\r\n  , other\r\n# 1, x\r\n");
  catalogue.Load(lines, "game.ide", &diagnostics);
  // Columns are 1-based and point at the comma. In "12 , name" the comma is at column 4, and in "
  // , other" it is at column 3; "+0" is a span of no characters.
  EXPECT_EQ(DescribeDiagnostics(diagnostics),
            (std::vector<std::string>{
                "game.ide:2:4+0 warning: the data line gives an empty model name; no source can "
                "name its model [ide-empty-field]",
                "game.ide:3:3+0 warning: the data line gives an empty model number "
                "[ide-empty-field]",
            }));
  EXPECT_EQ(EntriesOf(catalogue), (std::vector<std::string>{"%GOOD=1", "%=12", "%OTHER="}));
}

}  // namespace
}  // namespace vornak
