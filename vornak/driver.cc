// The result file is never emptied: a run only sets its own keys, so after a failure the counts
// of the last successful run stay beside failed=1, and a reader looks at "failed" first.
#include "vornak/driver.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string_view>

#include "platform/console.h"
#include "platform/error.h"
#include "platform/ini_file.h"
#include "platform/interrupt.h"
#include "platform/paths.h"
#include "platform/run_scope.h"
#include "platform/ticks.h"
#include "vornak/config.h"
#include "vornak/core/pipeline.h"
#include "vornak/report/offset_lookup.h"
#include "vornak/report/report_files.h"
#include "vornak/tool_config.h"

namespace vornak {
namespace {

using platform::Glyph;
using platform::GlyphText;

constexpr std::string_view kTitle = "Zelkar Mission Assembler 0.2.1";
constexpr std::string_view kCredit = "free and open tools for mission scripts";
constexpr size_t kBannerWidth = 79;  // counted in glyphs

std::string Repeated(Glyph glyph, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text.append(GlyphText(glyph));
  return text;
}

void PrintBanner(platform::Console& console) {
  std::string top = " ";
  top.append(GlyphText(Glyph::kTopLeft)).append(GlyphText(Glyph::kHorizontal));
  top.append(" ").append(kTitle).append(" ");
  top.append(Repeated(Glyph::kHorizontal, kBannerWidth - 6 - kTitle.size()));
  top.append(GlyphText(Glyph::kTopRight));

  std::string middle = " ";
  middle.append(GlyphText(Glyph::kVertical));
  middle.append(kBannerWidth - 4 - kCredit.size(), ' ').append(kCredit).append(" ");
  middle.append(GlyphText(Glyph::kVertical));

  std::string bottom = " ";
  bottom.append(GlyphText(Glyph::kBottomLeft));
  bottom.append(Repeated(Glyph::kHorizontal, kBannerWidth - 3));
  bottom.append(GlyphText(Glyph::kBottomRight));

  console.Line(top);
  console.Line(middle);
  console.Line(bottom);
  console.Line();
  console.Line();
}

// The result file. The keys of a run are gathered and written in one replacement of the file,
// which then holds all of them or, when the write fails, none; the failure is reported on the
// error stream and the run ends with status 1. A run told to keep no result file writes nothing.
class BuildLog {
 public:
  // No result file; a file at a path; a file in the state folder, which is made as needed.
  enum class Place { kNone, kFile, kStateFolder };

  // The result file is an input of the run too: it is read back when it is written.
  BuildLog(Place place, std::string path, std::FILE* err)
      : place_(place), path_(std::move(path)), err_(err) {
    if (place_ != Place::kNone && !path_.empty()) platform::NoteInput(path_);
  }

  void Set(std::string_view key, std::string_view value) {
    entries_.push_back({std::string(key), std::string(value)});
  }

  void RecordFailure(std::string_view message) {
    Set("err_message", message);
    Set("failed", "1");
  }

  // An earlier file that cannot be read, or is no result file, is replaced by a fresh one; that is
  // reported on the error stream too, but is no failure of the run.
  // A failure to write is recorded in |diagnostics|.
  bool Write(Diagnostics* diagnostics) {
    if (place_ == Place::kNone) return true;
    std::string notice;
    bool written = true;
    try {
      if (path_.empty()) {
        throw platform::Error(
            "no place for the result file: neither XDG_STATE_HOME nor HOME is set");
      }
      // The state folder is the program's own, made on first use and private to the user.
      if (place_ == Place::kStateFolder) {
        platform::CreateFolders(platform::FolderPart(path_), 0700);
      }
      platform::WriteProfileStrings(path_, "log", entries_, &notice);
    } catch (const platform::Error& error) {
      diagnostics->Error({}, error.what());
      written = false;
    }
    if (!notice.empty()) std::fprintf(err_, "vornak: %s\n", notice.c_str());
    return written;
  }

 private:
  Place place_;
  std::string path_;
  std::FILE* err_;
  std::vector<platform::ProfileEntry> entries_;
};

BuildLog ResultFile(const Options& options, const ToolConfigSource& config,
                    const RunContext& context) {
  // A check and a look-up leave the result file as it was.
  if (options.no_log || options.check || options.find) {
    return BuildLog(BuildLog::Place::kNone, "", context.err);
  }
  if (!options.log.empty()) return BuildLog(BuildLog::Place::kFile, options.log, context.err);
  const std::optional<std::string> path =
      DefaultResultFile(config, context.program_path, context.environment);
  return BuildLog(config.beside_program ? BuildLog::Place::kFile : BuildLog::Place::kStateFolder,
                  path.value_or(""), context.err);
}

// Tells a person why no configuration was found: every place the search looked.
void ReportSearch(const ToolConfigSource& config, std::FILE* err) {
  if (config.found || config.searched.empty()) return;
  std::fputs("vornak: looked for the tool configuration in:\n", err);
  for (const std::string& place : config.searched) std::fprintf(err, "  %s\n", place.c_str());
}

std::string FailureMessage(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return "Out of memory";
  return failure.what();
}

// A failure that its stage recorded nowhere (an interrupt, memory running out, a fault of the
// assembler) is reported as it stands.
void RecordUnreported(Diagnostics& diagnostics, size_t errors_before, const std::string& message) {
  if (diagnostics.error_count() == errors_before) diagnostics.Error({}, message);
}

// Milliseconds as seconds with two decimals, rounded half up: 1505 gives "1.51".
std::string SecondsText(uint32_t milliseconds) {
  const uint64_t hundredths = (static_cast<uint64_t>(milliseconds) + 5) / 10;
  const uint64_t fraction = hundredths % 100;
  return std::to_string(hundredths / 100) + (fraction < 10 ? ".0" : ".") + std::to_string(fraction);
}

void CountLine(platform::Console& console, int64_t count, std::string_view what) {
  std::string line = "    ";
  line.append(GlyphText(Glyph::kCheck)).append(" ").append(std::to_string(count)).append(what);
  console.Line(line);
}

void Report(const BuildState& state, uint32_t elapsed, platform::Console& console, BuildLog& log) {
  const auto variables = static_cast<int64_t>(state.symbols.variables.size());
  const auto objects =
      static_cast<int64_t>(state.symbols.local_objects.size() + state.symbols.listed_object_count);
  const auto missions = static_cast<int64_t>(state.part_list.size()) - 1;
  console.Line("  Compile time: " + SecondsText(elapsed) + " Seconds");
  console.Line();
  console.Line("  Summary:");
  console.Line();
  CountLine(console, variables, " Variable(s)");
  CountLine(console, objects, " Local Object(s)");
  CountLine(console, missions, " Mission(s)");
  CountLine(console, state.instruction_total, " Instruction(s)");
  console.Line();

  log.Set("compiletime", std::to_string(elapsed));
  log.Set("num_missions", std::to_string(missions));
  log.Set("num_vars", std::to_string(variables));
  log.Set("num_objects", std::to_string(objects));
  log.Set("num_opcodes", std::to_string(state.instruction_total));
  log.Set("failed", "0");
  log.Set("err_message", "");
}

}  // namespace

int RunAssembler(const Options& options, const RunContext& context) {
  if (!options.directory.empty() && chdir(platform::NativePath(options.directory).c_str()) != 0) {
    std::fprintf(context.err, "vornak: error: cannot change to the folder %s: %s\n",
                 options.directory.c_str(), std::strerror(errno));
    return 1;
  }
  const ToolConfigSource config =
      FindToolConfig(options.config, context.program_path, context.environment);
  // A look-up prints its answer alone.
  platform::Console console(options.quiet || options.find ? nullptr : context.out);
  PrintBanner(console);
  // Everything the run reads is remembered, so that the output replaces none of it; the program
  // itself is one of those files.
  platform::RunScope scope;
  platform::NoteInput(context.program_path);
  BuildLog log = ResultFile(options, config, context);
  BuildState state;
  state.diagnostics = Diagnostics(options.diagnostics);
  state.check_only = options.check || options.find;
  Diagnostics& diagnostics = state.diagnostics;
  const SourceOpener sources = FileSources();
  // The map, the listing and a look-up read where everything stands from the index; a build that
  // asks for none of them keeps none.
  SourceIndex index;
  ReportFiles reports;
  std::string failure;

  // An interrupt stops the run like a failure, with a status of its own.
  int interrupt_status = 0;
  bool started = false;
  try {
    InitialiseAssembler(config.path, options, &state);
    OpenProject(options, &state);
    reports = ReportFiles(options, state.output);
    state.other_outputs = reports.Paths();
    if (reports.any() || options.find) state.index = &index;
    state.keep_image = reports.need_image() || options.find;
    started = true;
  } catch (const platform::Interrupted& interrupt) {
    interrupt_status = interrupt.exit_status();
    failure = interrupt.what();
    log.RecordFailure(failure);
    RecordUnreported(diagnostics, 0, failure);
  } catch (const std::exception& error) {
    failure = FailureMessage(error);
    console.Line("  Initialization failed: " + failure);
    log.RecordFailure(failure);
    RecordUnreported(diagnostics, 0, failure);
  }

  bool success = false;
  std::optional<OffsetAnswer> answer;
  if (started) {
    const size_t errors_before = diagnostics.error_count();
    const uint32_t start = platform::TickCount();
    try {
      success = CompileProject(&state, sources, console);
      if (state.index) index.Finish(state);
      if (success && reports.any()) reports.Write(state, index, sources);
      if (success && options.find) answer = LookUpOffset(state, index, sources, *options.find);
    } catch (const platform::Interrupted& interrupt) {
      success = false;
      interrupt_status = interrupt.exit_status();
      failure = interrupt.what();
      log.RecordFailure(failure);
      RecordUnreported(diagnostics, errors_before, failure);
    } catch (const std::exception& error) {
      success = false;
      failure = FailureMessage(error);
      log.RecordFailure(failure);
      RecordUnreported(diagnostics, errors_before, failure);
    }
    if (success) {
      Report(state, platform::TicksBetween(start, platform::TickCount()), console, log);
    }
  }

  // Every failure and warning goes to the error stream, -q or not: the console shows only the
  // first failure, and without its place.
  const bool logged = log.Write(&diagnostics);
  const FormatOptions format{"vornak", UseColor(options.color, context.err)};
  std::fputs(FormatDiagnostics(diagnostics, format).c_str(), context.err);
  if (!started && (options.opcodes.empty() || options.ide.empty())) {
    ReportSearch(config, context.err);
  }
  if (options.operand.empty()) {
    std::fputs("Try 'vornak --help' for more information.\n", context.err);
  }
  if (answer) std::fputs(answer->text.c_str(), context.out);
  ReleaseBuildState(&state);
  console.Line();
  console.Line();
  console.Flush();
  if (interrupt_status != 0) return interrupt_status;
  if (answer && !answer->inside) return 1;
  return success && logged ? 0 : 1;
}

void ReleaseBuildState(BuildState* state) {
  state->output.reset();
  *state = BuildState();
}

}  // namespace vornak
