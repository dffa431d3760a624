// The exact round trip: a compiled file disassembled with exact=1 and assembled again with the same
// opcode definitions is the same file, whoever wrote it. The files are generated as another
// compiler might write them (tests/foreign_generator.h), each trait alone and all together, and
// taken from the golden cases. Most run in one process; some run the real executables.
// EXACT_SEEDS=N runs N further seeds of every trait in the test ExactRoundTripLong.ManySeeds (see
// HACKING.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/exact_round_trip.h"
#include "tests/foreign_generator.h"
#include "tests/golden_case.h"
#include "tests/golden_case_runner.h"

namespace {

struct TraitSet {
  const char* name;
  foreign::Traits traits;
};

std::vector<TraitSet> TraitSets() {
  std::vector<TraitSet> sets = {{"none", {}}, {"all", foreign::Traits::All()}};
  auto one = [&](const char* name, bool foreign::Traits::*trait) {
    foreign::Traits traits;
    traits.*trait = true;
    sets.push_back({name, traits});
  };
  one("object_table", &foreign::Traits::object_table);
  one("variable_area", &foreign::Traits::variable_area);
  one("wide_integers", &foreign::Traits::wide_integers);
  one("header_fields", &foreign::Traits::header_fields);
  one("odd_targets", &foreign::Traits::odd_targets);
  one("odd_texts", &foreign::Traits::odd_texts);
  one("raw_bytes", &foreign::Traits::raw_bytes);
  return sets;
}

// The writer's settings vary with the seed: names on and off, padded variables, narrow columns.
mavren::DisSettings SettingsFor(uint64_t seed) {
  mavren::DisSettings settings;
  settings.name_opcodes = seed % 2;
  settings.pad_variables = seed / 2 % 2;
  settings.par_distance = static_cast<int16_t>(seed % 30);
  settings.default_indent = static_cast<int16_t>(seed % 5);
  return settings;
}

// Runs |seeds| seeds from |first| of every trait set; stops at the first failure.
void ExpectExactRoundTrips(uint64_t first, uint64_t seeds) {
  for (const TraitSet& set : TraitSets()) {
    for (uint64_t seed = first; seed < first + seeds; ++seed) {
      const std::string image = foreign::Generate(seed, set.traits);
      const roundtrip::ExactResult result =
          roundtrip::ExactRoundTrip(image, foreign::kOpcodeFile, SettingsFor(seed));
      // The files are valid: the disassembler takes every one apart.
      ASSERT_TRUE(result.disassembled) << set.name << " seed " << seed << ": " << result.message;
      ASSERT_TRUE(result.Holds(image))
          << set.name << " seed " << seed << ": " << result.Report(image);
    }
  }
}

TEST(ExactRoundTrip, GeneratedForeignFiles) { ExpectExactRoundTrips(1, 60); }

TEST(ExactRoundTripLong, ManySeeds) {
  const char* count = std::getenv("EXACT_SEEDS");
  if (!count) GTEST_SKIP() << "set EXACT_SEEDS to run more seeds";
  ExpectExactRoundTrips(100000, std::strtoull(count, nullptr, 10));
}

// The real executables on a few files with every trait: mavren.ini with exact=1, and --exact.
class ExactRoundTripTools : public testing::TestWithParam<uint64_t> {};

TEST_P(ExactRoundTripTools, ReassemblesToTheSameBytes) {
  const uint64_t seed = GetParam();
  const std::string image = foreign::Generate(seed, foreign::Traits::All());
  std::vector<std::string> hex;
  for (size_t at = 0; at < image.size(); at += 32) {
    std::string line;
    char pair[4];
    for (size_t i = at; i < image.size() && i < at + 32; ++i) {
      std::snprintf(pair, sizeof pair, "%02X ", static_cast<uint8_t>(image[i]));
      line += pair;
    }
    hex.push_back(line);
  }
  golden::CaseFile file;
  auto add = [&](const std::string& kind, const std::string& path, std::vector<std::string> lines) {
    file.directives.push_back({kind, path, std::move(lines)});
  };
  add("FILE-HEX", "in.scm", hex);
  std::vector<std::string> opcodes;
  std::istringstream lines(foreign::kOpcodeFile);
  for (std::string line; std::getline(lines, line);)
    opcodes.push_back(line.substr(0, line.size() - 1));
  add("FILE", "scm_asm.ini", opcodes);
  add("FILE", "opcodes.ini", opcodes);
  add("FILE", "none.ide", {});
  add("FILE", "vornak.ini", {"[paths]", "op=opcodes.ini", "ide=none.ide"});
  add("FILE", "mavren.ini",
      {"[settings]", "inputfile=*in.scm", "outputdir=*dis/", "exact=1", "namelabels=1"});
  add("FOLDER", "dis", {});
  add("RUN", "mavren", {});
  // The main part's name is the first text of its naming instruction, which may be anything.
  const roundtrip::ExactResult in_process = roundtrip::ExactRoundTrip(image, foreign::kOpcodeFile);
  ASSERT_TRUE(in_process.disassembled) << in_process.message;
  const std::string main_file = "dis/" + in_process.main_path.substr(2);
  add("FILE", "again.ini",
      {"[script]", "main_thread=" + main_file, "output=again.scm", "mission_dir=dis"});
  add("RUN", "vornak again.ini", {});
  add("SAME", "in.scm again.scm", {});
  const std::vector<std::string> failures =
      golden::RunCase(&file, {{"vornak", VORNAK_PATH}, {"mavren", MAVREN_PATH}}, false);
  std::string report;
  for (const std::string& failure : failures) report += failure + "\n";
  EXPECT_TRUE(failures.empty()) << "seed " << seed << "\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExactRoundTripTools, testing::Range<uint64_t>(1, 6));

}  // namespace
