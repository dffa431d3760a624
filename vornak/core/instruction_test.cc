/*
 * Checks InstructionBuilder by building one record at a time against a small loaded project and
 * decoding it back, so each case compares the decoded parameters, or the message of the thrown
 * platform::Error, with what the source text should give. The fixture's model list holds CRATE_A
 * and a 29-character model name, so "%" texts of those names resolve to models. Within one test
 * every Build uses the same state_.symbols, so names registered by one call are still registered
 * in the next. Build renders each parameter as a short text through Describe, and Failure turns a
 * construction into its error message or "no failure".
 */
#include "vornak/core/instruction.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "vornak/core/test_project.h"

namespace vornak {
namespace {

// Opcodes of kTestOpcodes by their parameter count.
constexpr uint16_t kOne = 1, kTwo = 3, kFour = 4, kNone = 5, kOpen = 6;

class InstructionTest : public testing::Test {
 protected:
  InstructionTest() {
    TestProject project;
    // Two models: CRATE_A, and a name longer than the 24 characters a local object may have, so a
    // test can show that the length limit does not apply to models.
    project.ide = "200, CRATE_A\r\n1, THE_MODEL_NAME_IS_RATHER_LONG\r\n";
    state_ = LoadedState(project);
  }

  // The record's parameters, one text each: "int8 1", "var $A", "string AB", ...
  std::vector<std::string> Build(uint16_t opcode, std::string_view text) {
    std::string records;
    // A fresh builder per call, but over the fixture's shared Symbols, which is where
    // registrations accumulate across calls.
    InstructionBuilder builder(state_.opcodes, state_.models, &state_.symbols);
    builder.Construct(opcode, text, false, &records);
    RecordReader reader(records);
    TOpCode record;
    // Exactly one record must come out: the first Next succeeds with the given opcode and the
    // second finds nothing.
    EXPECT_TRUE(reader.Next(&record));
    EXPECT_EQ(record.Opcode, opcode);
    EXPECT_FALSE(reader.Next(&record));
    std::vector<std::string> params;
    ParamReader param_reader(records, record.Params);
    for (uint32_t i = 0; i < param_reader.count(); ++i) {
      params.push_back(Describe(param_reader.Next()));
    }
    return params;
  }

  // Numbers are shown as signed values of their stored width, so an int8 field holding 0xFF reads
  // as "int8 -1", and a fixed field shows its raw sixteenths, e.g. -2.5 as "fixed -40".
  std::string Describe(const Param& param) {
    const Symbols& symbols = state_.symbols;
    const std::string value = std::to_string(param.value);
    switch (param.tag) {
      case ParamTag::kInt8:
        return "int8 " + std::to_string(static_cast<int8_t>(param.value));
      case ParamTag::kInt16:
        return "int16 " + std::to_string(static_cast<int16_t>(param.value));
      case ParamTag::kInt32:
        return "int32 " + std::to_string(static_cast<int32_t>(param.value));
      case ParamTag::kFixed16:
        return "fixed " + std::to_string(static_cast<int16_t>(param.value));
      case ParamTag::kLocalVar:
        return "lvar " + value;
      case ParamTag::kString:
        return "string " + std::string(param.text);
      case ParamTag::kGlobalVar:
        return "var " + symbols.variables.Spelling(param.value);
      case ParamTag::kLocalObject:
        return "object " + symbols.local_objects.Spelling(param.value);
      case ParamTag::kModel:
        return "model " + state_.models.model(param.value).name;
      case ParamTag::kMission:
        return "mission " + std::string(symbols.mission_names.Name(param.value));
      case ParamTag::kLabel:
        return "label " + std::string(param.text);
      case ParamTag::kBadInteger:
        return "bad-integer " + std::string(param.text);
      case ParamTag::kBadDecimal:
        return "bad-decimal " + std::string(param.text);
      case ParamTag::kBadLocalVar:
        return "bad-lvar " + std::string(param.text);
      case ParamTag::kUnknown:
        return "unknown";
      case ParamTag::kTableObject:
        return "listed " + value;
      case ParamTag::kRawBytes:
        return "raw " + Hex(param.text);
    }
    return "";
  }

  std::string Failure(uint16_t opcode, std::string_view text) {
    try {
      // The parameters are discarded; only whether construction throws matters here.
      Build(opcode, text);
    } catch (const platform::Error& error) {
      return error.what();
    }
    // The text a test expects from a construction that succeeds.
    return "no failure";
  }

  BuildState state_;
};

using Params = std::vector<std::string>;

TEST_F(InstructionTest, SplitsTheTextIntoSlotsByKind) {
  struct Case {
    uint16_t opcode;
    const char* text;
    Params params;
  };
  const Case cases[] = {
      {kOne, " 100", {"int8 100"}},
      {kFour,
       " 1, -2.5 ,$Timer, %car ; note",
       {"int8 1", "fixed -40", "var $Timer", "object %CAR"}},
      {kOne, " $A $B", {"var $B"}},  // a later item replaces the slot's earlier one
      {kOne, " 12$A", {"var $A"}},
      {kOne, " 1 2", {"bad-integer 1 2"}},  // blanks do not separate parameters
      {kOne, " @loop", {"label LOOP"}},
      {kOne, " @ loop", {"label  LOOP"}},  // blanks after "@" stay
      {kOne, " &Mission1", {"mission Mission1"}},
      {kOne, " & Intro ", {"mission Intro"}},
      {kOne, " %crate_a", {"model %CRATE_A"}},
      {kOne, " %a $b!c", {"object %A $B!C"}},  // an object name runs to "," or ";"
      {kOne, " !1f", {"lvar 31"}},
      {kOne, " !xyz", {"bad-lvar xyz"}},
      {kOne, " \"ABC\"", {"string ABC"}},
      {kOne, " \"\"", {"string "}},
      {kOne, " \"ABCDEFGH\"", {"string ABCDEFGH"}},
      {kOne, " \"A B", {"string A "}},             // the last character is dropped whatever it is
      {kTwo, " \"A,B\"", {"string ", "unknown"}},  // a comma splits a string
      {kTwo, " 1,2,", {"int8 1", "int8 2"}},       // trailing commas are accepted
      {kOne, " +5", {"unknown"}},
      {kOne, " -", {"bad-integer -"}},
      {kOne, " .5", {"fixed 8"}},
      {kOne, " 1.2.3", {"bad-decimal 1.2.3"}},
      {kOne, " 0x10", {"int8 16"}},
      {kNone, "", {}},
      {kOpen, "", {}},
      {kOpen, " 1,2,3,4,5", {"int8 1", "int8 2", "int8 3", "int8 4", "int8 5"}},
      {kOpen, " 1,2,;x", {"int8 1", "int8 2"}},
  };
  // SCOPED_TRACE labels any failing expectation with the case's source text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Build(c.opcode, c.text), c.params);
  }
}

TEST_F(InstructionTest, StoresNumbersInTheirNarrowestForm) {
  struct Case {
    const char* text;
    const char* param;
  };
  // Integers take the smallest of 8, 16 or 32 bits that holds them, and decimals are stored as
  // sixteenths truncated toward zero: 1.5 * 16 = 24, 0.03 * 16 = 0.48 becomes 0, and 2048.0 * 16 =
  // 32768 keeps only its low 16 bits, 0x8000, which reads back as -32768.
  const Case cases[] = {
      {"127", "int8 127"},        {"128", "int16 128"},       {"-128", "int8 -128"},
      {"-129", "int16 -129"},     {"32767", "int16 32767"},   {"32768", "int32 32768"},
      {"-32768", "int16 -32768"}, {"-32769", "int32 -32769"}, {"1.5", "fixed 24"},
      {"-0.5", "fixed -8"},       {"0.03", "fixed 0"},        {"5.0", "fixed 80"},
      {"2048.0", "fixed -32768"}, {"-0.06", "fixed 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Build(kOne, c.text), Params{c.param});
  }
}

TEST_F(InstructionTest, RegistersVariablesAndLocalObjectsButNotModels) {
  // Variables are matched without regard to case and keep their first spelling: $COUNT and $A
  // below find $Count and $a, so only $B is new, giving 3. %CRATE_A is a model and is not
  // registered, and %Car folds to the %CAR already listed.
  Build(kFour, " $Count, %car, %CRATE_A, $a");
  Build(kTwo, " $COUNT, %Car");
  Build(kOne, " $A $B");  // a replaced item is registered all the same
  const Symbols& symbols = state_.symbols;
  ASSERT_EQ(symbols.variables.size(), 3u);
  EXPECT_EQ(symbols.variables.Spelling(*symbols.variables.Find("$count")), "$Count");
  EXPECT_TRUE(symbols.variables.Find("$B"));
  ASSERT_EQ(symbols.local_objects.size(), 1u);
  EXPECT_EQ(symbols.local_objects.Spelling(0), "%CAR");
}

TEST_F(InstructionTest, RefusesTextsThatFitNoSlotsWithAMessage) {
  struct Case {
    uint16_t opcode;
    const char* text;
    const char* message;
  };
  // An empty expected message means the text must build. A comment alone still counts as one empty
  // parameter, which is why kTwo reports 1 found and kOne reports parameter 1 empty.
  const Case cases[] = {
      {kFour, " 1", "Expected 4 parameters. But only found 1"},
      {kFour, " 1, 2,", "Expected 4 parameters. But only found 3"},
      {kTwo, " ; only a comment", "Expected 2 parameters. But only found 1"},
      {kTwo, "", "Expected 2 parameters. But only found 0"},
      {kTwo, " 1,2,3", "Too many parameters"},
      {kNone, " 1", "Too many parameters"},
      {kNone, " ;", ""},
      {kFour, " 1,,2,3", "Parameter 2 is empty"},
      {kTwo, " 1,", "Parameter 2 is empty"},
      {kOne, " ; comment", "Parameter 1 is empty"},
      {kOpen, " ,1", "Parameter 1 is empty"},
      {kOne, " \"ABCDEFGHI\"", "String \"ABCDEFGHI\" is longer than 8 characters"},
      {kOne, " %ABCDEFGHIJKLMNOPQRSTUVWXY",
       "Local object name ABCDEFGHIJKLMNOPQRSTUVWXY is longer than 24 characters"},
      {kOne, " %ABCDEFGHIJKLMNOPQRSTUVWX", ""},
      {kOne, " %THE_MODEL_NAME_IS_RATHER_LONG", ""},  // a model is no local object
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string failure = Failure(c.opcode, c.text);
    // An empty message stands for "no failure".
    EXPECT_EQ(failure, *c.message ? c.message : "no failure");
  }
}

// The compiled file keeps a string or a local object's name up to its first zero byte: one that
// holds a zero byte would read back as another.
TEST_F(InstructionTest, RefusesZeroBytesInStringsAndObjectNames) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {" \"a\0b\""s, "String \"a\\0b\" holds a NUL byte, which the compiled file cannot keep"},
      {" \"a\0b\", \"ok\""s,
       "String \"a\\0b\" holds a NUL byte, which the compiled file cannot keep"},
      {" \"a\0b\" $V"s, "no failure"},  // a later item of the slot replaces it
      {" %CRATE\0X"s,
       "Local object name CRATE\\0X holds a NUL byte, which the compiled file cannot keep"},
      {" \"ab\"\0"s, "no failure"},  // the zero byte ends the item, as any control character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Texts holding a comma go to the two-parameter opcode, the rest to the one-parameter one; the
    // "s" literals keep the embedded zero bytes in the text.
    EXPECT_EQ(Failure(c.text.find(',') == std::string::npos ? kOne : kTwo, c.text), c.message);
  }
}

// An offending text is shown cut: a source line has no length limit.
TEST_F(InstructionTest, LongTextsInMessagesAreCut) {
  // The expected messages keep 1000 characters of the offending text (for the string, its opening
  // quote and 999 more) and then "...". The object name also shows in upper case.
  EXPECT_EQ(Failure(kOne, " \"" + std::string(5000, 's') + "\""),
            "String \"" + std::string(999, 's') + "... is longer than 8 characters");
  EXPECT_EQ(Failure(kOne, " %" + std::string(5000, 'o')),
            "Local object name " + std::string(1000, 'O') + "... is longer than 24 characters");
}

TEST_F(InstructionTest, RefusesTheGlobalVariableWhoseOffsetWouldPass16Bits) {
  // Fills the VariableList to its limit with $V0 to $V16381. A name already listed still succeeds;
  // only a new one fails.
  for (int i = 0; i < 16382; ++i) Build(kOne, "$V" + std::to_string(i));
  EXPECT_EQ(Failure(kOne, "$V0"), "no failure");
  EXPECT_EQ(Failure(kOne, "$Extra"),
            "Too many global variables: $Extra would be number 16383, and at most 16382 fit the "
            "16-bit offsets");
}

}  // namespace
}  // namespace vornak
