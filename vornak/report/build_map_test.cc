/*
 * Builds a two-part project in memory and checks each MapLabel's part, line, address, stored
 * value, reference count and reasons for being unreachable. The main part has a long label reached
 * by a reference cut to 64 characters, and one name defined twice with different case. The mission
 * has a label at its offset 0, a long label nothing reaches, and a label that shares its offset.
 */
#include "vornak/report/build_map.h"

#include <gtest/gtest.h>

#include "vornak/core/pipeline.h"
#include "vornak/core/test_project.h"

namespace vornak {
namespace {

// Which labels no reference can reach, and why; a label of a mission is stored as minus its
// offset, one of the main part as its address.
TEST(BuildMapTest, LabelsAndWhyNoReferenceReachesThem) {
  // 70 characters, more than the 64 a reference keeps.
  const std::string long_name(70, 'L');
  TestProject project;
  project.files["main.gsr"] =
      "#mission patrol\r\n"
      "@" +
      long_name +
      "\r\n"
      "  GOTO @" +
      long_name.substr(0, 64) +
      "\r\n"
      "@TWICE\r\n"
      "  NOP\r\n"
      "@twice\r\n"
      "  GOTO @TWICE\r\n";
  // @start lies at offset 0 of the mission. The 71-character label and @loop both follow the NOP
  // with no instruction between them, so both stand for offset 2.
  project.files["m\\patrol.gsr"] =
      "@start\r\n"
      "  NOP\r\n"
      "@" +
      long_name +
      "x\r\n"
      "@loop\r\n"
      "  GOTO @loop\r\n";
  BuildState state = LoadedState(project);
  SourceIndex index;
  // The index is attached before compiling so the build fills it, and it is finished before the
  // map is collected.
  state.index = &index;
  CapturedConsole console;
  ASSERT_TRUE(CompileProject(&state, MemorySources(&project.files), console.console()));
  index.Finish(state);
  const BuildMap map = CollectBuildMap(state, index);

  std::vector<std::string> described;
  for (const MapLabel& label : map.labels) {
    std::string why = label.duplicate ? " duplicate" : "";
    why += label.cut ? " cut" : "";
    why += label.mission_start ? " mission-start" : "";
    described.push_back(std::to_string(label.part) + ":" + std::to_string(label.place.line) + " " +
                        std::to_string(label.address) + " " + std::to_string(label.stored) +
                        " refs " + std::to_string(label.references) + why);
  }
  const int64_t main = state.parts[0].Start;
  const int64_t patrol = state.parts[1].Start;
  EXPECT_EQ(
      described,
      (std::vector<std::string>{
          "0:2 " + std::to_string(main) + " " + std::to_string(main) + " refs 1",
          "0:4 " + std::to_string(main + 7) + " " + std::to_string(main + 7) + " refs 1",
          "0:6 " + std::to_string(main + 9) + " " + std::to_string(main + 9) + " refs 0 duplicate",
          "1:1 " + std::to_string(patrol) + " 0 refs 0 mission-start",
          "1:3 " + std::to_string(patrol + 2) + " -2 refs 0 cut",
          "1:4 " + std::to_string(patrol + 2) + " -2 refs 1",
      }));
  // The map spells the long label as references do, cut to 64 characters.
  EXPECT_EQ(map.labels[0].name, "@" + long_name.substr(0, 64));
}

}  // namespace
}  // namespace vornak
