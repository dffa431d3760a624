// The exact round trip: a compiled file disassembled with exact=1 and assembled again with the same
// opcode definitions is the same file, whoever wrote it. The files are generated as another
// compiler might write them (tests/foreign_generator.h), each trait alone and all together,
// damaged, and taken from the golden cases. Most run in one process; some run the real executables.
// EXACT_SEEDS=N runs N further seeds of every trait in the test ExactRoundTripLong.ManySeeds (see
// HACKING.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The writer's settings vary with the seed: names on and off, padded variables, narrow columns,
// both line ends, offsets as comments or not.
mavren::DisSettings SettingsFor(uint64_t seed) {
  mavren::DisSettings settings;
  settings.name_opcodes = seed % 2;
  settings.pad_variables = seed / 2 % 2;
  settings.par_distance = static_cast<int16_t>(seed % 30);
  settings.default_indent = static_cast<int16_t>(seed % 5);
  if (seed % 3 == 0) settings.line_end = "\n";
  settings.show_offsets = seed / 4 % 2;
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

// A valid file cut at every length and with every byte changed: whatever the disassembler takes
// apart still comes back byte for byte.
TEST(ExactRoundTrip, DamagedFiles) {
  std::string valid;
  for (uint64_t seed = 1; valid.size() < 300 || valid.size() > 700; ++seed) {
    valid = foreign::Generate(seed, foreign::Traits::All());
  }
  auto expect = [](const std::string& image, const std::string& what) {
    const roundtrip::ExactResult result = roundtrip::ExactRoundTrip(image, foreign::kOpcodeFile);
    ASSERT_TRUE(result.Holds(image)) << what << ": " << result.Report(image);
  };
  for (size_t size = 0; size < valid.size(); ++size) {
    expect(valid.substr(0, size), "cut at " + std::to_string(size));
  }
  for (size_t at = 0; at < valid.size(); ++at) {
    for (const int change : {0x01, 0x80, 0xFF}) {
      std::string image = valid;
      image[at] = static_cast<char>(image[at] ^ change);
      expect(image, "byte " + std::to_string(at) + " changed by " + std::to_string(change));
    }
  }
}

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

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The opcode lines of a case's opcode file that both tools read alike (KKKK=COUNT,NAME), from its
// scm_asm.ini, else from the first INI file with opcodes.
std::string CaseOpcodes(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.ends_with(".ini")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return std::make_pair(a.filename() != "scm_asm.ini", a) <
           std::make_pair(b.filename() != "scm_asm.ini", b);
  });
  for (const fs::path& file : files) {
    std::string opcodes;
    for (const std::string& line : golden::SplitLines(ReadFile(file))) {
      const std::string text = line.ends_with("\r") ? line.substr(0, line.size() - 1) : line;
      if (text == "[variables]" || text == "[labels]") break;
      const size_t comma = text.find(',');
      const bool entry = text.size() > 6 && text[4] == '=' &&
                         text.find_first_not_of("0123456789ABCDEFabcdef") == 4 &&
                         comma != std::string::npos && comma > 5 &&
                         text.find_first_not_of("-0123456789", 5) == comma;
      if (entry) opcodes += text + "\r\n";
    }
    if (!opcodes.empty()) return "[opcodes]\r\n" + opcodes;
  }
  return "[opcodes]\r\n";
}

std::vector<std::string> GoldenCases() {
  std::vector<std::string> cases;
  for (const auto& entry : fs::recursive_directory_iterator(GOLDEN_DIR)) {
    if (entry.path().extension() == ".txt") cases.push_back(entry.path().string());
  }
  std::sort(cases.begin(), cases.end());
  return cases;
}

// Every compiled file of every golden case, its inputs and what vornak built there, comes back.
class ExactRoundTripGolden : public testing::TestWithParam<std::string> {};

TEST_P(ExactRoundTripGolden, EveryCompiledFileComesBack) {
  golden::CaseFile file = golden::ParseCase(ReadFile(GetParam()));
  std::vector<std::string> inputs;
  for (const golden::Directive& directive : file.directives) {
    if (directive.name == "FILE-HEX") inputs.push_back(directive.argument);
  }
  std::vector<std::pair<std::string, std::string>> images;  // path in the case, bytes
  std::string opcodes;
  golden::RunCase(&file, {{"vornak", VORNAK_PATH}, {"mavren", MAVREN_PATH}}, false, nullptr,
                  [&](const fs::path& folder) {
                    opcodes = CaseOpcodes(folder);
                    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                      const std::string path = fs::relative(entry.path(), folder).string();
                      std::string extension = entry.path().extension().string();
                      for (char& c : extension) c = static_cast<char>(std::tolower(c));
                      const bool input =
                          std::find(inputs.begin(), inputs.end(), path) != inputs.end();
                      if (entry.is_regular_file() && (extension == ".scm" || input)) {
                        images.emplace_back(path, ReadFile(entry.path()));
                      }
                    }
                  });
  for (const auto& [path, image] : images) {
    const roundtrip::ExactResult result = roundtrip::ExactRoundTrip(image, opcodes);
    EXPECT_TRUE(result.Holds(image)) << path << ": " << result.Report(image);
  }
}

// The same case with exact=0 given to every run of mavren: the plain disassembly is what it was.
TEST_P(ExactRoundTripGolden, UnchangedWithExactOff) {
  golden::CaseFile file = golden::ParseCase(ReadFile(GetParam()));
  for (golden::Directive& directive : file.directives) {
    if (directive.name != "RUN") continue;
    const size_t tool = (" " + directive.argument + " ").find(" mavren ");
    if (tool != std::string::npos) directive.argument.insert(tool + 6, " -s exact=0");
  }
  const std::vector<std::string> failures =
      golden::RunCase(&file, {{"vornak", VORNAK_PATH}, {"mavren", MAVREN_PATH}}, false);
  std::string report;
  for (const std::string& failure : failures) report += failure + "\n";
  EXPECT_TRUE(failures.empty()) << report;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactRoundTripGolden, testing::ValuesIn(GoldenCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = fs::relative(info.param, GOLDEN_DIR).string();
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
