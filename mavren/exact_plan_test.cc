#include "mavren/exact_plan.h"

#include <gtest/gtest.h>

#include <memory>

#include "mavren/test_support.h"
#include "platform/error.h"

namespace mavren {
namespace {

using namespace testing;  // NOLINT: the byte builders

const char kOpcodes[] =
    "[opcodes]\n0001=2,SET_TIMER\n0002=1,GOTO\n0003=0,STOP\n0004=-1,LIST\n0005=3,SET_THREE\n"
    "0006=1,0007\n0007=0,\n0008=0, PADDED\n0009=0,HAS BLANK\n000A=0,stop\n000B=0,!BANG\n"
    "0460=1,BEYOND\n";

class ExactPlanTest : public ::testing::Test {
 protected:
  ExactPlanTest() : names_(LoadNameTables(kOpcodes, "scm_asm.ini")) {}

  // The plan of |image|; null with |error| set when planning stops.
  std::unique_ptr<ExactPlan> Plan(const std::string& image) {
    image_ = image;
    reader_ = std::make_unique<ByteReader>(Bytes(image_), "in.scm");
    layout_ = WalkHeader(*reader_);
    try {
      return std::make_unique<ExactPlan>(*reader_, names_, settings_, layout_, &instruction_);
    } catch (const platform::Error& e) {
      error_ = e.what();
      return nullptr;
    }
  }

  // The items of |part|: "line 140-146" or "raw 146-148".
  std::vector<std::string> Items(const ExactPlan& plan, int part) {
    std::vector<std::string> items;
    for (const ExactItem& item : plan.items(part)) {
      items.push_back(std::string(item.raw ? "raw " : "line ") + std::to_string(item.start) + "-" +
                      std::to_string(item.end));
    }
    return items;
  }

  NameTables names_;
  DisSettings settings_;
  std::string image_;
  std::unique_ptr<ByteReader> reader_;
  ScriptLayout layout_;
  DecodedInstruction instruction_;
  std::string error_;
};

// An instruction stays a line where the assembler writes its bytes from it; the rest is raw, and
// raw runs that meet are one.
TEST_F(ExactPlanTest, LinesAndRawBytes) {
  Script script;
  std::string open_list = Op(4);
  for (int i = 0; i < 255; ++i) open_list += Int8(1);
  // The main part starts at 68.
  script.main = Op(3) +                          // 68: a line
                Op(0) +                          // 70: opcode 0
                Op(0x460) + Int8(1) +            // 72: beyond the assembler's opcodes
                Op(5) + Int8(1) + EndOfList() +  // 76: a fixed count ended early
                Op(4) + Int8(1) + EndOfList() +  // 81: an open list with its end
                open_list +                      // 86: an open list without its end
                Op(1) + Int8(2);                 // 598: cut by the part's end
  // 602: the mission's first bytes are read on as SET_TIMER's second parameter too; then an
  // undefined opcode the assembler knows, a line, and a last odd byte.
  script.missions = {Int8(3) + Op(3) + "\x2A"};
  const std::unique_ptr<ExactPlan> plan = Plan(script.Build());
  ASSERT_TRUE(plan) << error_;
  EXPECT_EQ(Items(*plan, 0),
            (std::vector<std::string>{"line 68-70", "raw 70-81", "line 81-86", "raw 86-602"}));
  EXPECT_EQ(Items(*plan, 1),
            (std::vector<std::string>{"line 602-604", "line 604-606", "raw 606-607"}));
}

// A jump names a label where one reads back to the value stored: at an item of the part the value
// addresses, anywhere in raw bytes, or at that part's end.
TEST_F(ExactPlanTest, JumpsNameLabelsWhereTheyReadBack) {
  Script script;
  script.main = Op(3) + Op(1) + Int8(1) + Int8(2) + Op(0) + Op(0);  // 68, 70, 76, 78; ends at 80
  script.missions = {Op(3) + Op(3) + Op(1) + Int8(1) + Int8(2)};    // 80, 82, 84; ends at 90
  const std::unique_ptr<ExactPlan> plan = Plan(script.Build());
  ASSERT_TRUE(plan) << error_;
  struct Case {
    int part;
    int64_t stored;
    std::optional<int64_t> label;
  };
  const Case cases[] = {
      {0, 68, 68}, {0, 70, 70},  {0, 71, {}},  {0, 77, 77}, {0, 80, 80},
      {0, 81, {}}, {0, 20, {}},  {0, -2, {}},  {1, 70, 70}, {1, -2, 82},
      {1, -5, {}}, {1, -10, 90}, {1, -11, {}}, {1, 0, {}},  {1, 84, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.part) + ": " + std::to_string(c.stored));
    EXPECT_EQ(plan->JumpLabel(c.part, c.stored), c.label);
  }
}

TEST_F(ExactPlanTest, OpcodesAreSpelledSoThatTheAssemblerFindsThem) {
  Script script;
  script.main = Op(3);
  const std::unique_ptr<ExactPlan> plan = Plan(script.Build());
  ASSERT_TRUE(plan) << error_;
  const std::pair<int, const char*> cases[] = {
      {3, "STOP"},   // its own name
      {6, "0007"},   // a name that is another opcode's number is still its name...
      {7, "00007"},  // ...so that opcode's number takes one more zero
      {8, "0008"},   // the assembler keeps the blank before the name
      {9, "0009"},   // a name with a blank inside
      {10, "000a"},  // a lower opcode has the name, letter case aside
      {11, "000b"},  // "!" would negate
      {0x401, "0401"},
  };
  for (const auto& [opcode, spelling] : cases) {
    EXPECT_EQ(plan->OpcodeSpelling(opcode), spelling) << opcode;
  }
}

// The assembler lays the segments and parts out in file order, one after another; a header that
// overlaps itself or parts that start out of order have no source.
TEST_F(ExactPlanTest, RefusesLayoutsNoSourceStates) {
  Script script;
  script.main = Op(3) + Op(3);
  script.missions = {Op(3), Op(3)};
  const std::string valid = script.Build();  // objects at 8, missions at 44, main at 72
  ASSERT_TRUE(Plan(valid)) << error_;
  struct Case {
    size_t at;
    int32_t value;
    const char* message;
  };
  const Case cases[] = {
      {11, 40,
       "in.scm:0x000B: the mission segment starts at 40, inside the object segment, "
       "which ends at 44"},
      {47, 70,
       "in.scm:0x002F: the main part starts at 70, inside the mission segment, which "
       "ends at 72"},
      {64, 70,
       "in.scm:0x002F: part 0 starts at 72, after the start of the part after it, "
       "70"},
      {64, 80, "in.scm:0x0040: part 1 starts at 80, after the start of the part after it, 78"},
      {68, 81, "in.scm:0x0044: part 2 starts at 81, after the end of the file, 80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string image = valid;
    image.replace(c.at, 4, Int32Bytes(c.value));
    EXPECT_FALSE(Plan(image));
    EXPECT_EQ(error_.substr(0, std::string(c.message).size()), c.message);
  }

  // The object segment's start inside the first jump, whose last byte is the mission segment's
  // start: the jump at 0 leads to 4, where the object segment's own jump leads to 40.
  const std::string overlapping =
      Op(2) + "\x01" + Int32Bytes(4) + Int32Bytes(40).substr(0, 1) + std::string(4, '\0') +
      Int32Bytes(1) + std::string(kAssemblerSignature) + Op(2) + Int32(60) + std::string(1, '\0') +
      Int32Bytes(62) + Int32Bytes(2) + Int32Bytes(0) + Op(3);
  EXPECT_FALSE(Plan(overlapping));
  EXPECT_EQ(error_,
            "in.scm:0x0003: the object segment starts at 4, inside the variable "
            "segment's jump: an exact disassembly needs the segments and parts in file "
            "order, one after another");
}

}  // namespace
}  // namespace mavren
