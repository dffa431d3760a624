// Micro-benchmarks of the inner pieces of both tools, on one generated project held in memory:
// line reading, parameter scanning (instruction construction), collation, encoding (sizing and
// writing records) and decoding (one instruction at a time, and whole parts walked or written).
//
//   micro_bench [--benchmark_filter=REGEX]
//
// Figures are per byte of source (reading, scanning), per name (collation), per record (encoding)
// or per byte of the compiled file (decoding).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mavren/byte_reader.h"
#include "mavren/names.h"
#include "mavren/reader.h"
#include "mavren/settings.h"
#include "mavren/writer.h"
#include "platform/collation.h"
#include "platform/console.h"
#include "platform/line_reader.h"
#include "platform/text.h"
#include "tests/project_generator.h"
#include "vornak/core/build_state.h"
#include "vornak/core/encoder.h"
#include "vornak/core/instruction.h"
#include "vornak/core/number_forms.h"
#include "vornak/core/pipeline.h"
#include "vornak/core/scm_writer.h"
#include "vornak/core/statement_reader.h"

namespace {

// An instruction line taken apart as the statement reader does it.
struct InstructionLine {
  // The opcode as found in the opcode table, or the hexadecimal word masked to 15 bits, so the top
  // bit never survives here.
  uint16_t opcode;
  bool negated;
  // The rest of the trimmed line from the first space or tab onward, so it begins with that
  // separator; empty when the line is a single word.
  std::string params;
};

// The project, and what each benchmark starts from.
struct Fixture {
  generator::Project project;
  // Only .gsr files, with '/' turned into '\\'.
  std::map<std::string, std::string> sources;  // by the path the statement reader asks for
  size_t source_bytes = 0;
  std::vector<InstructionLine> instructions;
  // Names are kept in source order, with repeats, so neighbouring pairs are the ones CompareNames
  // sees.
  std::vector<std::string> names;  // the variable names of the sources, as spelled there
  std::string compiled;
};

// Nothing is printed unless a build fails, which a generated project does not.
platform::Console& QuietConsole() {
  // Static, so the null device is opened once and shared by every benchmark that builds.
  static platform::Console console(std::fopen("/dev/null", "w"));
  return console;
}

// Builds a fresh state from the in-memory files only. A file that is not in the project reads as
// an empty view, not an error. The part list starts with just the main file.
vornak::BuildState LoadedState(const Fixture& fixture) {
  const generator::Project& project = fixture.project;
  vornak::BuildState state;
  auto text_of = [&project](const std::string& path) {
    for (const generator::TextFile& file : project.files) {
      if (file.path == path) return std::string_view(file.text);
    }
    return std::string_view();
  };
  platform::LineReader ide = platform::LineReader::FromMemory(text_of(project.ide_file));
  state.models.Load(ide);
  platform::LineReader opcodes = platform::LineReader::FromMemory(text_of(project.opcode_file));
  state.opcodes.Load(opcodes, project.opcode_file);
  state.mission_folder = project.mission_folder + "\\";
  state.part_list = {project.main_file};
  return state;
}

// Splits every instruction line of the sources into opcode, negation and parameter text.
void TakeInstructions(const vornak::BuildState& state, Fixture* fixture) {
  for (const auto& [path, text] : fixture->sources) {
    for (const std::string& raw : generator::Lines(text)) {
      const std::string_view line = platform::Trim(raw);
      // Lines that are empty or start with ';', '#' or '@' are skipped; every other line counts as
      // an instruction.
      if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '@') continue;
      // npos is the largest size_t, so the minimum is whichever separator comes first, or npos
      // when there is neither and the word is the whole line.
      const size_t word_end = std::min(line.find(' '), line.find('\t'));
      std::string word = platform::UpperAscii(line.substr(0, word_end));
      // After Trim a non-empty line starts with a non-blank character, so word[0] exists.
      const bool negated = word[0] == '!';
      if (negated) word.erase(0, 1);
      std::optional<uint16_t> opcode = state.opcodes.Find(word);
      // A word missing from the opcode table is read as hexadecimal and masked to 15 bits, so
      // 0x80D6 becomes 0x00D6.
      if (!opcode) opcode = static_cast<uint16_t>(*vornak::ParseHexDigits(word) & 0x7FFF);
      const std::string_view params = word_end == line.npos ? "" : line.substr(word_end);
      fixture->instructions.push_back({*opcode, negated, std::string(params)});
      for (size_t at = params.find('$'); at != params.npos; at = params.find('$', at + 1)) {
        // A name runs from '$' up to the next listed delimiter. When none follows, end is npos and
        // substr clamps to the end of the text.
        const size_t end = params.find_first_of(",;!$%@", at + 1);
        fixture->names.emplace_back(platform::Trim(params.substr(at, end - at)));
      }
    }
  }
}

const Fixture& GetFixture() {
  // Built on first use and never deleted, so every benchmark shares one project that lives until
  // the process ends. Static initialization makes the build happen once.
  static const Fixture* fixture = [] {
    auto* made = new Fixture;
    generator::Options options;
    options.seed = 20261211;
    options.missions = 40;
    options.instructions_per_part = 600;
    options.variables = 2000;
    options.local_objects = 200;
    options.models = 60;
    made->project = generator::Generate(options);
    for (const generator::TextFile& file : made->project.files) {
      if (!file.path.ends_with(".gsr")) continue;
      std::string path = file.path;
      std::replace(path.begin(), path.end(), '/', '\\');
      made->sources[path] = file.text;
      made->source_bytes += file.text.size();
    }
    // Instructions are taken before CompileProject changes the state, using the opcode table just
    // loaded. The compiled bytes become the input of the decoding benchmarks.
    vornak::BuildState state = LoadedState(*made);
    TakeInstructions(state, made);
    vornak::CompileProject(&state, vornak::MemorySources(&made->sources), QuietConsole());
    made->compiled = state.compiled;
    return made;
  }();
  return *fixture;
}

void BM_LineReading(benchmark::State& bench) {
  const Fixture& fixture = GetFixture();
  for (auto _ : bench) {
    size_t lines = 0;
    for (const auto& [path, text] : fixture.sources) {
      platform::LineReader reader = platform::LineReader::FromMemory(text);
      for (std::string_view line; reader.Next(&line);) ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  // Each iteration reads every source once, so bytes processed is the total source size times the
  // iterations.
  bench.SetBytesProcessed(bench.iterations() * fixture.source_bytes);
}
BENCHMARK(BM_LineReading);

void BM_ParameterScanning(benchmark::State& bench) {
  const Fixture& fixture = GetFixture();
  vornak::BuildState state = LoadedState(fixture);
  // One builder and one symbol table serve all iterations, so state.symbols carries over from one
  // pass to the next.
  vornak::InstructionBuilder builder(state.opcodes, state.models, &state.symbols);
  size_t bytes = 0;
  // Only parameter text is counted as bytes, not opcode words.
  for (const InstructionLine& line : fixture.instructions) bytes += line.params.size();
  for (auto _ : bench) {
    for (const InstructionLine& line : fixture.instructions) {
      benchmark::DoNotOptimize(builder.Construct(line.opcode, line.params, line.negated));
    }
  }
  bench.SetBytesProcessed(bench.iterations() * bytes);
  bench.SetItemsProcessed(bench.iterations() * fixture.instructions.size());
}
BENCHMARK(BM_ParameterScanning);

void BM_CompareNames(benchmark::State& bench) {
  const std::vector<std::string>& names = GetFixture().names;
  for (auto _ : bench) {
    int order = 0;
    // Compares each name with the one before it: n names give n-1 comparisons. The sum is kept so
    // the calls cannot be discarded.
    for (size_t i = 1; i < names.size(); ++i)
      order += platform::CompareNames(names[i - 1], names[i]);
    benchmark::DoNotOptimize(order);
  }
  bench.SetItemsProcessed(bench.iterations() * (names.size() - 1));
}
BENCHMARK(BM_CompareNames);

void BM_SortKey(benchmark::State& bench) {
  const std::vector<std::string>& names = GetFixture().names;
  std::string key;
  for (auto _ : bench) {
    for (const std::string& name : names) {
      // One string is cleared and refilled for every name instead of a new key being made each
      // time.
      key.clear();
      platform::AppendSortKey(name, &key);
      benchmark::DoNotOptimize(key.data());
    }
  }
  bench.SetItemsProcessed(bench.iterations() * names.size());
}
BENCHMARK(BM_SortKey);

// A project read and laid out, ready to be sized and written record by record.
struct LaidOut {
  // Runs the build up to and including layout, in this order, outside any timing, so sizing and
  // writing start from finished parts.
  explicit LaidOut(const Fixture& fixture) : state(LoadedState(fixture)) {
    vornak::ReadAllParts(&state, vornak::MemorySources(&fixture.sources), QuietConsole());
    state.mission_numbers =
        vornak::MissionNumbers(state.symbols.mission_names, state.part_list, state.mission_folder);
    vornak::WriteHeaderSegments(&state);
    vornak::LayOutParts(&state);
  }

  // Calls |visit|(record, context) for every record of every part.
  template <typename Visit>
  void ForEachRecord(Visit&& visit) {
    vornak::EncodeContext context = vornak::ContextFor(state);
    for (size_t part = 0; part < state.parts.size(); ++part) {
      // The same context is reused, with current_part set before each part's records are visited.
      context.current_part = part;
      vornak::RecordReader records(state.parts[part].records);
      for (vornak::TOpCode record; records.Next(&record);) visit(record, context);
    }
  }

  vornak::BuildState state;
};

void BM_Sizing(benchmark::State& bench) {
  LaidOut laid_out(GetFixture());
  for (auto _ : bench) {
    int64_t size = 0;
    laid_out.ForEachRecord(
        [&size](const vornak::TOpCode& record, const vornak::EncodeContext& context) {
          size += vornak::EncodedSize(record, context);
        });
    benchmark::DoNotOptimize(size);
  }
  bench.SetItemsProcessed(bench.iterations() * laid_out.state.instruction_total);
}
BENCHMARK(BM_Sizing);

void BM_Writing(benchmark::State& bench) {
  LaidOut laid_out(GetFixture());
  // The buffer is as large as the whole compiled file. WriteRecords fills it from |at| up to the
  // end bound and returns where the next part starts.
  std::string room(GetFixture().compiled.size(), '\0');
  vornak::EncodeContext context = vornak::ContextFor(laid_out.state);
  for (auto _ : bench) {
    char* at = room.data();
    for (size_t part = 0; part < laid_out.state.parts.size(); ++part) {
      context.current_part = part;
      at = vornak::WriteRecords(context, at, room.data() + room.size());
    }
    benchmark::DoNotOptimize(at);
  }
  bench.SetItemsProcessed(bench.iterations() * laid_out.state.instruction_total);
}
BENCHMARK(BM_Writing);

mavren::NameTables DisassemblerNames() {
  const generator::Project& project = GetFixture().project;
  return mavren::LoadNameTables(project.files[0].text, project.opcode_file);
}

std::span<const uint8_t> CompiledBytes() {
  const std::string& compiled = GetFixture().compiled;
  return {reinterpret_cast<const uint8_t*>(compiled.data()), compiled.size()};
}

void BM_DecodeInstruction(benchmark::State& bench) {
  const mavren::NameTables names = DisassemblerNames();
  mavren::ByteReader reader(CompiledBytes(), "bench.scm");
  const mavren::ScriptLayout layout = mavren::WalkHeader(reader);
  // One decoded instruction on the heap is overwritten by every call.
  auto instruction = std::make_unique<mavren::DecodedInstruction>();
  int64_t decoded = 0;
  for (auto _ : bench) {
    // Parts run from 0 through mission_count inclusive, one more than mission_count.
    for (int part = 0; part <= layout.mission_count(); ++part) {
      mavren::WalkPart(reader, layout, part, [&] {
        mavren::DecodeInstruction(reader, names.opcodes, layout, part, instruction.get());
        ++decoded;
      });
    }
  }
  // decoded accumulates over all iterations, so it is passed as it stands, while bytes are the
  // compiled size times the iterations.
  bench.SetItemsProcessed(decoded);
  bench.SetBytesProcessed(bench.iterations() * CompiledBytes().size());
}
BENCHMARK(BM_DecodeInstruction);

// Keeps nothing but the amount of text.
class CountingSink : public mavren::PartSink {
 public:
  void Start(int64_t, const std::vector<std::string>&) override {}
  void BeginPart(const std::string&) override {}
  // Only the length of the written text is kept; the other callbacks do nothing.
  void Write(std::string_view text) override { bytes_ += text.size(); }
  void EndPart(int64_t) override {}
  int64_t bytes() const { return bytes_; }

 private:
  int64_t bytes_ = 0;
};

void BM_Disassemble(benchmark::State& bench) {
  const mavren::NameTables names = DisassemblerNames();
  mavren::DisSettings settings;
  settings.pad_variables = 1;
  CountingSink sink;
  for (auto _ : bench) mavren::Disassemble(CompiledBytes(), "bench.scm", settings, names, sink);
  // The sink is never reset, so bytes() already totals the text of every iteration.
  bench.SetBytesProcessed(sink.bytes());
}
BENCHMARK(BM_Disassemble);

}  // namespace

// Supplies main, which reads the benchmark flags such as --benchmark_filter.
BENCHMARK_MAIN();
