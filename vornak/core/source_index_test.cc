/*
 * Tests the source index end to end: each test compiles a small in-memory project with an index
 * attached, settles it with Finish, and checks the mentions, instruction sites, layouts and label
 * offsets it holds. Describe and DescribePart turn a part's mentions into one string each, so a
 * whole part is compared as one vector. HarbourProject, a main part that names one mission part,
 * serves most tests; the others replace a file or build their own.
 */
#include "vornak/core/source_index.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "vornak/core/pipeline.h"
#include "vornak/core/test_project.h"

namespace vornak {
namespace {

struct IndexedBuild {
  BuildState state;
  SourceIndex index;
  bool ok = false;
};

void Build(const TestProject& project, IndexedBuild* build) {
  build->state = LoadedState(project);
  // Without this pointer the build fills no index and every list below would stay empty.
  build->state.index = &build->index;
  CapturedConsole console;
  // A failed build throws the first error's message; it is swallowed here so that Finish still
  // runs and the index of a build that stopped can be checked.
  try {
    build->ok = CompileProject(&build->state, MemorySources(&project.files), console.console());
  } catch (const platform::Error&) {
  }
  build->index.Finish(build->state);
}

// "LINE:COLUMN+LENGTH KIND NAME" with the name of the symbol a mention reaches, "def" for a
// definition and "?" for a mention that reaches nothing.
std::string Describe(const IndexedBuild& build, const Mention& m) {
  // Indexed by the SymbolKind's value, so the order must follow the enum's.
  static constexpr const char* kKinds[] = {"label", "var", "model", "object", "listed", "mission"};
  std::string name = "?";
  if (m.symbol != kNoSymbol) {
    switch (m.kind) {
      case SymbolKind::kLabel: {
        const LabelSymbol& label = build.index.label(m.symbol);
        // A label reads as its part and upper-case name, with "?" when no line defines it, e.g.
        // "1/NOWHERE?" for a name neither part defines.
        name = std::to_string(label.part) + "/" + label.name + (label.definition ? "" : "?");
        break;
      }
      case SymbolKind::kVariable:
        name = build.state.symbols.variables.Spelling(m.symbol);
        break;
      case SymbolKind::kModel:
        name = build.state.models.model(m.symbol).name;
        break;
      case SymbolKind::kLocalObject:
        name = build.state.symbols.local_objects.Spelling(m.symbol);
        break;
      case SymbolKind::kListedObject:
        name = "entry " + std::to_string(m.symbol);
        break;
      case SymbolKind::kMission:
        name = "part " + std::to_string(m.symbol);
        break;
    }
  }
  return std::to_string(m.span.line) + ":" + std::to_string(m.span.column) + "+" +
         std::to_string(m.span.length) + " " + kKinds[static_cast<int>(m.kind)] + " " + name +
         (m.definition ? " def" : "");
}

std::vector<std::string> DescribePart(const IndexedBuild& build, uint32_t part) {
  std::vector<std::string> lines;
  for (const Mention& m : build.index.mentions(part)) lines.push_back(Describe(build, m));
  return lines;
}

TestProject HarbourProject() {
  TestProject project;
  // This catalogue line gives a model named CRATE_A, which is why "%crate_a" below is a model
  // mention while "% Guard post " is a local object.
  project.ide = "1200, CRATE_A, crates, 80, 0\r\n";
  project.files = {
      {"main.gsr",
       "; the main part\r\n"
       "@START\r\n"
       "  SET_VAR $Count, 1\r\n"
       "  GOTO @start ; back\r\n"
       "#mission dock\r\n"
       "  PLACE_OBJECT %crate_a, % Guard post ,0,0\r\n"
       "  LOAD_MISSION &dock\r\n"
       "@END\r\n"},
      {"m\\dock.gsr",
       "@loop\r\n"
       "SET_VAR $COUNT, $other\r\n"
       "!GOTO @loop\r\n"
       "GOTO @end\r\n"
       "GOTO @nowhere\r\n"
       "LOAD_MISSION &elsewhere\r\n"},
  };
  return project;
}

TEST(SourceIndexTest, FindsEveryMentionAndWhatItReaches) {
  IndexedBuild build;
  Build(HarbourProject(), &build);
  ASSERT_EQ(build.index.part_count(), 2u);
  // Columns are 1-based bytes of the line as the file holds it: in "  SET_VAR $Count, 1" the "$"
  // is byte 11, and in "#mission dock" the name starts at byte 10. Label names are upper case, and
  // the variable keeps the spelling "$Count" even where dock writes "$COUNT".
  EXPECT_EQ(DescribePart(build, 0), (std::vector<std::string>{
                                        "2:1+6 label 0/START def",
                                        "3:11+6 var $Count",
                                        "4:8+6 label 0/START",
                                        "5:10+4 mission part 1 def",
                                        "6:16+8 model %CRATE_A",
                                        "6:26+12 object %GUARD POST",
                                        "7:16+5 mission part 1",
                                        "8:1+4 label 0/END def",
                                    }));
  // The mission reaches its own label first and the main part's after it; a name defined in
  // neither reaches nothing, and so does a mission reference that names no part.
  EXPECT_EQ(DescribePart(build, 1), (std::vector<std::string>{
                                        "1:1+5 label 1/LOOP def",
                                        "2:9+6 var $Count",
                                        "2:17+6 var $other",
                                        "3:7+5 label 1/LOOP",
                                        "4:6+4 label 0/END",
                                        "5:6+8 label 1/NOWHERE?",
                                        "6:14+10 mission ?",
                                    }));
}

TEST(SourceIndexTest, KnowsWhereInstructionsAndLabelsLieOnceLaidOut) {
  IndexedBuild build;
  TestProject project = HarbourProject();
  project.files["m\\dock.gsr"] = "NOP\r\n@loop\r\nGOTO @loop\r\n";
  Build(project, &build);
  ASSERT_TRUE(build.ok);
  // Main: SET_VAR (2 + 3 + 2), GOTO (2 + 5), PLACE_OBJECT (2 + 3 + 2 + 2 + 2), LOAD_MISSION (7).
  std::vector<int64_t> offsets;
  for (const InstructionSite& site : build.index.instructions(0)) offsets.push_back(site.offset);
  // Each offset is the previous one plus that instruction's size: 0, 0 + 7, 7 + 7, 14 + 11; the
  // part's size is 25 + 7 = 32.
  EXPECT_EQ(offsets, (std::vector<int64_t>{0, 7, 14, 25}));
  const InstructionSite& first = build.index.instructions(0)[0];
  EXPECT_EQ(first.word.line, 3);
  EXPECT_EQ(first.word.column, 3u);
  EXPECT_EQ(first.word.length, 7u);

  const PartLayout main = build.index.layout(0);
  const PartLayout dock = build.index.layout(1);
  EXPECT_EQ(main.size, 32);
  // Parts lie back to back, dock right after main's 32 bytes.
  EXPECT_EQ(dock.start, main.start + 32);
  const std::vector<uint32_t> main_labels = build.index.LabelsOf(0);
  ASSERT_EQ(main_labels.size(), 2u);
  EXPECT_EQ(build.index.label(main_labels[0]).offset, 0);
  EXPECT_EQ(build.index.label(main_labels[1]).offset, 32);  // after the last instruction
  // Dock's NOP takes two bytes, so @loop stands at offset 2.
  EXPECT_EQ(build.index.label(build.index.LabelsOf(1)[0]).offset, 2);
}

TEST(SourceIndexTest, AnswersByPlace) {
  IndexedBuild build;
  Build(HarbourProject(), &build);
  // The cursor anywhere on "$Count", or just after it, finds the variable.
  for (const uint32_t column : {11u, 14u, 17u}) {
    SCOPED_TRACE(column);
    const Mention* found = build.index.MentionAt(0, 3, column);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, SymbolKind::kVariable);
  }
  // Column 9 falls inside the instruction word SET_VAR, which is no mention.
  EXPECT_EQ(build.index.MentionAt(0, 3, 9), nullptr);
  const InstructionSite* word = build.index.InstructionAt(1, 3, 2);
  ASSERT_NE(word, nullptr);
  EXPECT_TRUE(word->negated);
  EXPECT_EQ(word->opcode, 2);

  // Column 10 is inside "$COUNT"; it is the same variable as main's "$Count", so its uses span
  // both parts, main first.
  const Mention* variable = build.index.MentionAt(1, 2, 10);
  ASSERT_NE(variable, nullptr);
  const std::vector<Mention> uses = build.index.MentionsOf(variable->kind, variable->symbol);
  ASSERT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].span.part, 0u);
  EXPECT_EQ(build.index.FirstMention(variable->kind, variable->symbol)->span.line, 3);
  // A label's definition comes first, wherever its first mention is.
  const Mention* label = build.index.MentionAt(0, 4, 9);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(build.index.FirstMention(label->kind, label->symbol)->span.line, 2);
}

// Raw bytes are records too: the instructions after them keep their offsets. An object the source
// lists in the object table is that entry.
TEST(SourceIndexTest, CountsRawBytesAndListedObjects) {
  IndexedBuild build;
  TestProject project;
  project.files = {{"main.gsr",
                    "#object \"Lamp\"\r\n"
                    "NOP\r\n"
                    "#bytes 01 02 03\r\n"
                    "WAIT_FRAMES %lamp\r\n"}};
  Build(project, &build);
  ASSERT_TRUE(build.ok);
  std::vector<int64_t> offsets;
  for (const InstructionSite& site : build.index.instructions(0)) offsets.push_back(site.offset);
  // NOP takes bytes 0 to 1 and the three raw bytes 2 to 4, so WAIT_FRAMES starts at 5; the #object
  // line makes no record.
  EXPECT_EQ(offsets, (std::vector<int64_t>{0, 2, 5}));
  // The #bytes record's site has opcode 0.
  EXPECT_EQ(build.index.instructions(0)[1].opcode, 0);
  // "%lamp" starts at column 13 after "WAIT_FRAMES "; it reaches entry 1, the first listed object.
  EXPECT_EQ(DescribePart(build, 0), (std::vector<std::string>{"4:13+5 listed entry 1"}));
}

// A build that stops at a faulty line still indexes every other line.
TEST(SourceIndexTest, IndexesTheLinesOfABuildWithErrors) {
  IndexedBuild build;
  TestProject project = HarbourProject();
  // BOGUS fails, yet the lines after it are still indexed.
  project.files["m\\dock.gsr"] = "BOGUS 1\r\n@loop\r\nGOTO @loop\r\n";
  Build(project, &build);
  EXPECT_FALSE(build.ok);
  EXPECT_EQ(DescribePart(build, 1),
            (std::vector<std::string>{"2:1+5 label 1/LOOP def", "3:6+5 label 1/LOOP"}));
  // The build stopped before layout, so the dock part has no start.
  EXPECT_EQ(build.index.layout(1).start, -1);
}

}  // namespace
}  // namespace vornak
