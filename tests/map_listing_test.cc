// The map, the listing, the look-up and mavren's offsets checked against the compiled file itself,
// over many generated projects and the bundled example, in one process: every listed offset and
// byte must be the compiled file's; every label a jump names must lie where the jump leads, as the
// disassembler decodes it; every global variable, object and model must be what its parameters
// hold; the disassembler's offsets must be those of the listing's instructions, and its output
// with offsets must assemble to the same bytes, plain and exact.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "mavren/names.h"
#include "mavren/writer.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/line_reader.h"
#include "tests/project_generator.h"
#include "vornak/core/build_state.h"
#include "vornak/core/pipeline.h"
#include "vornak/core/source_index.h"
#include "vornak/core/statement_reader.h"
#include "vornak/report/build_map.h"
#include "vornak/report/listing.h"
#include "vornak/report/map_format.h"
#include "vornak/report/offset_lookup.h"

#ifdef HAVE_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

namespace {

std::FILE* NullConsole() {
  static std::FILE* file = std::fopen("/dev/null", "w");
  return file;
}

// A project as the tests give it: its files by the paths the build opens.
struct Project {
  std::string opcodes;
  std::string ide;
  std::map<std::string, std::string> files;
  std::string main_file;
  std::string mission_folder;  // ending in "\"
};

Project FromGenerator(const generator::Project& generated) {
  Project project;
  for (const generator::TextFile& file : generated.files) {
    if (file.path == generated.opcode_file) project.opcodes = file.text;
    if (file.path == generated.ide_file) project.ide = file.text;
    std::string path = file.path;
    for (char& c : path) c = c == '/' ? '\\' : c;
    project.files[path] = file.text;
  }
  project.main_file = generated.main_file;
  project.mission_folder = generated.mission_folder + "\\";
  return project;
}

// A build with its index, its compiled file kept.
struct Built {
  vornak::BuildState state;
  vornak::SourceIndex index;
  std::string image;
};

std::unique_ptr<Built> Build(const Project& project) {
  auto built = std::make_unique<Built>();
  vornak::BuildState& state = built->state;
  platform::LineReader opcodes = platform::LineReader::FromMemory(project.opcodes);
  state.opcodes.Load(opcodes, "opcodes.ini");
  platform::LineReader models = platform::LineReader::FromMemory(project.ide);
  state.models.Load(models, "models.ide");
  state.mission_folder = project.mission_folder;
  state.part_list = {project.main_file};
  state.output_path = "out.scm";
  state.index = &built->index;
  state.keep_image = true;
  platform::Console console(NullConsole());
  vornak::CompileProject(&state, vornak::MemorySources(&project.files), console);
  built->index.Finish(state);
  built->image = state.compiled;
  return built;
}

// The byte that two hexadecimal digits spell.
char HexByte(const std::string& digits) {
  try {
    return static_cast<char>(std::stoi(digits, nullptr, 16));
  } catch (const std::exception&) {
    ADD_FAILURE() << "no hexadecimal byte: '" << digits << "'";
    return 0;
  }
}

// "\xHH" escapes of a text map field undone.
std::string Unescape(std::string_view field) {
  std::string text;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] == 'x') {
      text.push_back(HexByte(std::string(field.substr(i + 2, 2))));
      i += 3;
    } else {
      text.push_back(field[i]);
    }
  }
  return text;
}

int64_t Number(const std::string& field) {
  return field.rfind("0x", 0) == 0 ? std::stoll(field.substr(2), nullptr, 16) : std::stoll(field);
}

// The text map's sections: each entry line split at blanks.
using Sections = std::map<std::string, std::vector<std::vector<std::string>>>;

Sections ParseMap(const std::string& text) {
  Sections sections;
  std::istringstream lines(text);
  std::string line;
  std::string section;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.size() - 2);
      sections[section];
      continue;
    }
    std::istringstream fields(line);
    std::vector<std::string> row;
    for (std::string field; fields >> field;) row.push_back(field);
    sections[section].push_back(row);
  }
  return sections;
}

int64_t Int32At(const std::string& image, int64_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(image.at(at + i));
  return static_cast<int32_t>(value);
}

std::string Le(int64_t value, int bytes) {
  std::string text;
  for (int i = 0; i < bytes; ++i) text.push_back(static_cast<char>(value >> (8 * i)));
  return text;
}

// One line of the listing with bytes: an instruction (with its place and text) or a continuation.
struct ListedBytes {
  int64_t offset;
  std::string bytes;
  std::string place;  // empty on a continuation line
  std::string text;
};

struct Listing {
  std::vector<ListedBytes> bytes_lines;
  // The offsets of label lines, with the offset of the next line that has bytes (or -1).
  std::vector<std::pair<int64_t, size_t>> labels;
  // Every place with its source text, as listed.
  std::map<std::string, std::string> texts;
};

Listing ParseListing(const std::string& text) {
  Listing listing;
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> part_lines;
  auto flush_part = [&] {
    // The text begins two blanks after the widest place of the part.
    size_t width = 0;
    for (const std::string& l : part_lines) {
      if (l.size() > 35)
        width = std::max(
            width, l.find(' ', 35) == std::string::npos ? l.size() - 35 : l.find(' ', 35) - 35);
    }
    for (const std::string& l : part_lines) {
      const std::string offset = l.substr(0, 8);
      std::string hex = l.size() > 10 ? l.substr(10, 23) : "";
      while (!hex.empty() && hex.back() == ' ') hex.pop_back();
      std::string place;
      std::string source;
      if (l.size() > 35) {
        const size_t end = l.find(' ', 35);
        place = l.substr(35, end == std::string::npos ? std::string::npos : end - 35);
        source = l.size() > 37 + width ? l.substr(37 + width) : "";
        listing.texts[place] = source;
      }
      std::string bytes;
      for (size_t i = 0; i + 1 < hex.size() + 1; i += 3) {
        bytes.push_back(HexByte(hex.substr(i, 2)));
      }
      if (offset[0] != '0') continue;
      if (bytes.empty()) {
        listing.labels.push_back({Number(offset), listing.bytes_lines.size()});
      } else {
        listing.bytes_lines.push_back({Number(offset), bytes, place, source});
      }
    }
    part_lines.clear();
  };
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == ';') {
      flush_part();
      continue;
    }
    part_lines.push_back(line);
  }
  flush_part();
  return listing;
}

// A disassembly in memory: the part texts by path, in the order written.
class MemoryParts : public mavren::PartSink {
 public:
  void Start(int64_t, const std::vector<std::string>&) override {}
  void BeginPart(const std::string& path) override {
    order.push_back(path);
    texts[path].clear();
  }
  void Write(std::string_view text) override { texts[order.back()].append(text); }
  void EndPart(int64_t) override {}

  std::vector<std::string> order;
  std::map<std::string, std::string> texts;
};

MemoryParts Disassemble(const std::string& image, const std::string& opcodes, bool exact) {
  mavren::DisSettings settings;
  settings.show_offsets = 1;
  settings.pad_variables = 1;
  settings.exact = exact ? 1 : 0;
  settings.output_dir = "dis\\";
  MemoryParts parts;
  const mavren::NameTables names = mavren::LoadNameTables(opcodes, "scm_asm.ini");
  mavren::Disassemble(std::span(reinterpret_cast<const uint8_t*>(image.data()), image.size()),
                      "out.scm", settings, names, parts);
  return parts;
}

// Builds the disassembled parts again.
std::string Reassemble(const MemoryParts& parts, const Project& original) {
  Project project = original;
  project.files = parts.texts;
  project.main_file = parts.order.at(0);
  project.mission_folder = "dis\\";
  return Build(project)->image;
}

// Each instruction line's offset comment, and the label numbers it names, in output order.
struct DisassembledLine {
  int64_t offset;
  std::vector<int64_t> labels;  // @labelN references
};

std::vector<DisassembledLine> OffsetLines(const MemoryParts& parts) {
  std::vector<DisassembledLine> found;
  for (const std::string& path : parts.order) {
    std::istringstream lines(parts.texts.at(path));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t comment = line.rfind("; 0x");
      if (line.empty() || line[0] == ';' || line[0] == '@' || comment == std::string::npos)
        continue;
      DisassembledLine entry{std::stoll(line.substr(comment + 4), nullptr, 16), {}};
      for (size_t at = line.find("@label"); at < comment; at = line.find("@label", at + 1)) {
        entry.labels.push_back(std::stoll(line.substr(at + 6)));
      }
      found.push_back(entry);
    }
  }
  return found;
}

// The first line of |text| that starts with |prefix|.
std::string LineStarting(const std::string& text, std::string_view prefix) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) return line;
  }
  return "";
}

void CheckProject(const Project& project, const std::vector<int64_t>& lookups) {
  const std::unique_ptr<Built> built = Build(project);
  const vornak::BuildState& state = built->state;
  const std::string& image = built->image;
  ASSERT_FALSE(image.empty());

  // The map.
  const Sections map = ParseMap(vornak::MapText(vornak::CollectBuildMap(state, built->index)));
  const auto& segments = map.at("segments");
  ASSERT_EQ(segments.size(), 4u);
  for (size_t i = 0; i < segments.size(); ++i) {
    const int64_t start = Number(segments[i][1]);
    const int64_t end = Number(segments[i][2]);
    EXPECT_EQ(start, i == 0 ? 0 : Number(segments[i - 1][2]));
    EXPECT_EQ(Number(segments[i][4]), start);
    EXPECT_EQ(Number(segments[i][6]), end - start);
    if (i < 3) {  // every header segment opens with a jump over itself
      EXPECT_EQ(image.substr(start, 3), std::string("\x02\x00\x01", 3));
      EXPECT_EQ(Int32At(image, start + 3), end);
    }
  }
  EXPECT_EQ(Number(segments[3][2]), static_cast<int64_t>(image.size()));
  const int64_t missions_at = Number(segments[2][1]);
  const auto& parts = map.at("parts");
  ASSERT_EQ(static_cast<int64_t>(parts.size()), Number(segments[3][7]));
  EXPECT_EQ(Number(parts[0][1]), Int32At(image, missions_at + 3));   // the code start
  EXPECT_EQ(Number(parts[0][2]), Int32At(image, missions_at + 8));   // the main part's end
  EXPECT_EQ(Number(parts[0][3]), Int32At(image, missions_at + 12));  // and size
  EXPECT_EQ(static_cast<int64_t>(parts.size()) - 1, Int32At(image, missions_at + 16));
  for (size_t p = 1; p < parts.size(); ++p) {
    EXPECT_EQ(Number(parts[p][1]), Int32At(image, missions_at + 16 + 4 * static_cast<int64_t>(p)));
    EXPECT_EQ(Number(parts[p][1]), Number(parts[p - 1][2]));
  }
  for (const auto& variable : map.at("variables")) {
    EXPECT_GE(Number(variable[0]), 8);
    EXPECT_LT(Number(variable[0]) + 4, Number(segments[0][2]) + 1);
    EXPECT_EQ(image.substr(Number(variable[0]), 4), std::string(4, '\0'));
  }
  for (const auto& object : map.at("objects")) {
    std::string entry = Unescape(object.back()).substr(1);
    entry.resize(24, '\0');
    EXPECT_EQ(image.substr(Number(object[1]), 24), entry) << object.back();
  }

  // Every parameter that names a variable, object or model holds what the map gives it.
  std::map<uint32_t, int64_t> variable_offsets;
  for (uint32_t id = 0; id < state.symbols.variables.size(); ++id) {
    variable_offsets[id] = state.variable_offsets[id];
  }
  std::map<std::string, int64_t> object_numbers;
  for (const auto& object : map.at("objects"))
    object_numbers[Unescape(object.back())] = Number(object[0]);
  for (const auto& model : map.at("models"))
    object_numbers[Unescape(model.back())] = Number(model[0]);
  for (uint32_t part = 0; part < state.parts.size(); ++part) {
    const auto& sites = built->index.instructions(part);
    for (const vornak::Mention& mention : built->index.mentions(part)) {
      const auto site = std::find_if(sites.begin(), sites.end(), [&](const auto& s) {
        return s.word.line == mention.span.line;
      });
      if (site == sites.end()) continue;
      const std::string bytes = image.substr(state.parts[part].Start + site->offset, site->size);
      std::string wanted;
      if (mention.kind == vornak::SymbolKind::kVariable) {
        wanted = "\x02" + Le(variable_offsets.at(mention.symbol), 2);
      } else if (mention.kind == vornak::SymbolKind::kLocalObject ||
                 mention.kind == vornak::SymbolKind::kModel) {
        const std::string name = mention.kind == vornak::SymbolKind::kModel
                                     ? state.models.model(mention.symbol).name
                                     : state.symbols.local_objects.Spelling(mention.symbol);
        const int64_t number = object_numbers.at(name);
        wanted = number >= -128 && number <= 127 ? "\x04" + Le(number, 1) : "\x05" + Le(number, 2);
      } else {
        continue;
      }
      EXPECT_NE(bytes.find(wanted), std::string::npos)
          << "part " << part << " line " << mention.span.line;
    }
  }

  // The listing: every byte of the code once, in order, as the compiled file holds it, each line
  // with the source text of its place.
  std::string listing_text;
  vornak::WriteListing(state, built->index, vornak::MemorySources(&project.files),
                       [&](std::string_view block) { listing_text.append(block); });
  const Listing listing = ParseListing(listing_text);
  int64_t next = Number(parts[0][1]);
  std::vector<int64_t> instruction_offsets;
  for (const ListedBytes& line : listing.bytes_lines) {
    EXPECT_EQ(line.offset, next);
    EXPECT_EQ(image.substr(line.offset, line.bytes.size()), line.bytes) << line.place;
    next += static_cast<int64_t>(line.bytes.size());
    if (!line.place.empty()) instruction_offsets.push_back(line.offset);
  }
  EXPECT_EQ(next, static_cast<int64_t>(image.size()));
  for (const auto& [offset, next_line] : listing.labels) {
    const int64_t following = next_line < listing.bytes_lines.size()
                                  ? listing.bytes_lines[next_line].offset
                                  : static_cast<int64_t>(image.size());
    // A label stands for the next instruction, or for the end of its part.
    if (offset != following) {
      bool part_end = false;
      for (const auto& part : parts) part_end |= Number(part[2]) == offset;
      EXPECT_TRUE(part_end) << "label at " << offset;
    }
  }
  for (const auto& [path, text] : project.files) {
    std::vector<std::string> lines;
    platform::LineReader reader = platform::LineReader::FromMemory(text);
    std::string_view line;
    for (int64_t number = 1; reader.Next(&line); ++number) {
      std::string place = path;
      for (char& c : place) c = c == '\\' ? '/' : c;
      place += ":" + std::to_string(number);
      const auto listed = listing.texts.find(place);
      if (listed == listing.texts.end()) continue;  // not a source of the build
      EXPECT_EQ(listed->second, line) << place;
    }
  }

  // Labels: every jump that names one leads to the label's address, as the disassembler reads it.
  std::map<std::pair<std::string, std::string>, int64_t> label_address;  // (part, name)
  for (const auto& label : map.at("labels")) {
    EXPECT_EQ(Number(label[0]), Number(parts[Number(label[2])][1]) + Number(label[3]));
    if (label[5] == "-") label_address[{label[2], label.back()}] = Number(label[0]);
  }
  const MemoryParts plain = Disassemble(image, project.opcodes, false);
  const std::vector<DisassembledLine> disassembled = OffsetLines(plain);
  ASSERT_EQ(disassembled.size(), instruction_offsets.size());
  std::map<int64_t, const ListedBytes*> by_offset;
  for (const ListedBytes& line : listing.bytes_lines) {
    if (!line.place.empty()) by_offset[line.offset] = &line;
  }
  for (size_t i = 0; i < disassembled.size(); ++i) {
    EXPECT_EQ(disassembled[i].offset, instruction_offsets[i]);
    const ListedBytes& source = *by_offset.at(disassembled[i].offset);
    const std::string part = std::to_string(
        std::distance(parts.begin(), std::find_if(parts.begin(), parts.end(), [&](const auto& p) {
                        return Number(p[1]) <= source.offset && source.offset < Number(p[2]);
                      })));
    std::vector<int64_t> named;
    std::istringstream words(source.text.substr(0, source.text.find(';')));
    for (std::string word; std::getline(words, word, ',');) {
      const size_t at = word.find('@');
      if (at == std::string::npos) continue;
      std::string name = word.substr(at);
      while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const auto own = label_address.find({part, name});
      named.push_back(own != label_address.end() ? own->second : label_address.at({"0", name}));
    }
    if (!disassembled[i].labels.empty()) {
      EXPECT_EQ(disassembled[i].labels, named) << source.place << ": " << source.text;
    }
  }

  // The disassembly with offsets builds the same bytes, plain and exact.
  EXPECT_EQ(Reassemble(plain, project), image);
  const MemoryParts exact = Disassemble(image, project.opcodes, true);
  EXPECT_EQ(Reassemble(exact, project), image);
  std::vector<int64_t> exact_offsets;
  for (const DisassembledLine& line : OffsetLines(exact)) exact_offsets.push_back(line.offset);
  EXPECT_EQ(exact_offsets, instruction_offsets);

  // Look-ups: the instruction or header segment each offset lies in.
  for (const int64_t offset : lookups) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    const vornak::OffsetAnswer answer =
        vornak::LookUpOffset(state, built->index, vornak::MemorySources(&project.files), offset);
    if (offset >= static_cast<int64_t>(image.size())) {
      EXPECT_FALSE(answer.inside);
      continue;
    }
    EXPECT_TRUE(answer.inside);
    if (offset < Number(parts[0][1])) {
      EXPECT_NE(answer.text.find("the header's"), std::string::npos) << answer.text;
      continue;
    }
    const size_t at = answer.text.find("instruction at 0x");
    ASSERT_NE(at, std::string::npos) << answer.text;
    const int64_t start = std::stoll(answer.text.substr(at + 17), nullptr, 16);
    const ListedBytes& listed = *by_offset.at(start);
    const size_t byte = answer.text.find(", byte ", at);
    EXPECT_EQ(start + std::stoll(answer.text.substr(byte + 7)), offset);
    const size_t hex_at = answer.text.find(": ", byte) + 2;
    const std::string hex = answer.text.substr(hex_at, answer.text.find('\n', hex_at) - hex_at);
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 3) {
      bytes.push_back(HexByte(hex.substr(i, 2)));
    }
    EXPECT_EQ(bytes, image.substr(start, bytes.size()));
    EXPECT_GT(start + static_cast<int64_t>(bytes.size()), offset);
    EXPECT_EQ(bytes.substr(0, listed.bytes.size()), listed.bytes);
    EXPECT_EQ(LineStarting(answer.text, "    "), "    " + listed.text);
  }
}

class MapListing : public testing::TestWithParam<uint64_t> {};

TEST_P(MapListing, AgreeWithTheCompiledFile) {
  const uint64_t seed = GetParam();
  std::mt19937_64 rng(seed * 104729);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  generator::Options options;
  options.seed = seed;
  options.missions = pick(0, 10);
  options.instructions_per_part = pick(2, 60);
  options.variables = pick(0, 30);
  options.local_objects = pick(0, 10);
  options.models = pick(0, 8);
  const Project project = FromGenerator(generator::Generate(options));
  std::vector<int64_t> lookups = {0, 7, 8, 0x20, 0x40};
  for (int i = 0; i < 40; ++i) lookups.push_back(pick(0, 20000));
  CheckProject(project, lookups);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MapListing, testing::Range<uint64_t>(1, 41));

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The bundled example: the look-up for every offset of its compiled file, and one past the end.
TEST(MapListingExample, EveryOffsetAgrees) {
  const std::string folder = std::string(PROJECT_DIR) + "/examples/";
  Project project;
  project.opcodes = ReadFile(folder + "data/opcodes.ini");
  project.ide = ReadFile(folder + "data/objects.ide");
  project.main_file = "scripts/main.gsr";
  project.mission_folder = "scripts/missions\\";
  project.files[project.main_file] = ReadFile(folder + "scripts/main.gsr");
  for (const char* name : {"night_shift", "night_shift_bonus", "storm"}) {
    project.files[project.mission_folder + name + ".gsr"] =
        ReadFile(folder + "scripts/missions/" + name + ".gsr");
  }
  const std::unique_ptr<Built> built = Build(project);
  std::vector<int64_t> every(built->image.size() + 1);
  for (size_t i = 0; i < every.size(); ++i) every[i] = static_cast<int64_t>(i);
  CheckProject(project, every);
}

#ifdef HAVE_NLOHMANN_JSON

// The bytes a string of the JSON map stands for: each character from U+EF80 to U+EFFF is the
// byte it stands for, the rest is UTF-8.
std::string JsonBytes(const std::string& utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    if (lead == 0xEE && i + 2 < utf8.size() && (static_cast<uint8_t>(utf8[i + 1]) & 0xFE) == 0xBE) {
      const int code = 0xE000 | (static_cast<uint8_t>(utf8[i + 1]) & 0x3F) << 6 |
                       (static_cast<uint8_t>(utf8[i + 2]) & 0x3F);
      bytes.push_back(static_cast<char>(code - 0xEF00));
      i += 2;
    } else {
      bytes.push_back(utf8[i]);
    }
  }
  return bytes;
}

std::string PlaceText(const nlohmann::json& place) {
  if (place.is_null()) return "-";
  std::string file = place["file"].get<std::string>();
  std::string field;
  for (const char c : file) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<uint8_t>(c));
    field += static_cast<uint8_t>(c) <= 0x20 || c == '\\' ? escape : std::string(1, c);
  }
  return field + ":" + std::to_string(place["line"].get<int64_t>());
}

// The JSON map holds what the text map holds.
TEST(MapJson, HoldsTheTextMapsContent) {
  generator::Options options;
  options.seed = 77;
  options.missions = 5;
  const Project project = FromGenerator(generator::Generate(options));
  const std::unique_ptr<Built> built = Build(project);
  const vornak::BuildMap content = vornak::CollectBuildMap(built->state, built->index);
  const Sections text = ParseMap(vornak::MapText(content));
  const nlohmann::json json = nlohmann::json::parse(vornak::MapJson(content));
  EXPECT_EQ(json["size"].get<int64_t>(), static_cast<int64_t>(built->image.size()));
  struct Column {
    const char* section;
    size_t column;    // in the text map
    const char* key;  // in the JSON map
  } columns[] = {
      {"segments", 1, "start"},     {"segments", 2, "end"},   {"segments", 7, "count"},
      {"parts", 0, "part"},         {"parts", 1, "start"},    {"parts", 2, "end"},
      {"parts", 7, "instructions"}, {"parts", 8, "file"},     {"labels", 0, "address"},
      {"labels", 1, "stored"},      {"labels", 2, "part"},    {"labels", 3, "offset"},
      {"labels", 4, "references"},  {"labels", 6, "defined"}, {"labels", 7, "name"},
      {"variables", 0, "offset"},   {"variables", 2, "uses"}, {"variables", 3, "first_use"},
      {"variables", 4, "name"},     {"objects", 0, "number"}, {"objects", 1, "entry_at"},
      {"objects", 2, "source"},     {"objects", 3, "uses"},   {"objects", 4, "first_use"},
      {"objects", 5, "name"},       {"models", 0, "number"},  {"models", 1, "uses"},
      {"models", 2, "first_use"},   {"models", 3, "name"},
  };
  for (const Column& column : columns) {
    SCOPED_TRACE(std::string(column.section) + "." + column.key);
    const auto& rows = text.at(column.section);
    const nlohmann::json& items = json[column.section];
    ASSERT_EQ(rows.size(), items.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      const nlohmann::json& value = items[i][column.key];
      const std::string& field = rows[i][column.column];
      if (value.is_number()) {
        EXPECT_EQ(value.get<int64_t>(), Number(field));
      } else if (value.is_string()) {
        EXPECT_EQ(JsonBytes(value.get<std::string>()), Unescape(field));
      } else {
        EXPECT_EQ(PlaceText(value), field);
      }
    }
  }
  for (size_t i = 0; i < json["labels"].size(); ++i) {
    std::string reasons;
    for (const nlohmann::json& reason : json["labels"][i]["unreachable"]) {
      reasons += (reasons.empty() ? "" : ",") + reason.get<std::string>();
    }
    EXPECT_EQ(reasons.empty() ? "-" : reasons, text.at("labels")[i][5]);
  }
}

// Names may hold any byte; the JSON map is valid JSON and gives every one back.
TEST(MapJson, NamesOfAnyBytes) {
  Project project;
  project.opcodes = "[opcodes]\r\n0001=2,SET\r\n0002=1,KEEP\r\n";
  project.main_file = "main.gsr";
  project.mission_folder = "m\\";
  const std::vector<std::string> variables = {"$caf\xE9", "$caf\xC3\xA9", "$a\"b\\c",
                                              std::string("$ctl\x01\x7F", 6), "$\xEE\xBE\x80x"};
  const std::vector<std::string> objects = {"%BARGE \xFF\xFE", "%CAF\xC3\xA9 BAR"};
  std::string main;
  for (const std::string& variable : variables) main += "SET " + variable + ", 1\r\n";
  for (const std::string& object : objects) main += "KEEP " + object + "\r\n";
  project.files[project.main_file] = main;
  const std::unique_ptr<Built> built = Build(project);
  const nlohmann::json json =
      nlohmann::json::parse(vornak::MapJson(vornak::CollectBuildMap(built->state, built->index)));
  std::vector<std::string> names;
  for (const nlohmann::json& variable : json["variables"]) {
    names.push_back(JsonBytes(variable["name"].get<std::string>()));
  }
  std::vector<std::string> sorted_variables = variables;
  std::sort(names.begin(), names.end());
  std::sort(sorted_variables.begin(), sorted_variables.end());
  EXPECT_EQ(names, sorted_variables);
  names.clear();
  for (const nlohmann::json& object : json["objects"]) {
    names.push_back(JsonBytes(object["name"].get<std::string>()));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"%BARGE \xFF\xFE", "%CAF\xC3\xA9 BAR"}));
}

#endif  // HAVE_NLOHMANN_JSON

}  // namespace
