// The order is fixed by the file's header: the variable and object segments depend only on the
// symbol lists, complete once everything is read; the mission segment holds the part starts, so
// its room is reserved, the parts are laid out behind it, and then it is filled. The instructions
// are written last, when every label's offset is known.
#include "vornak/core/pipeline.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"
#include "platform/interrupt.h"
#include "platform/mapped_buffer.h"
#include "platform/run_scope.h"
#include "platform/text.h"
#include "vornak/core/parameter_text.h"
#include "vornak/core/scm_format.h"
#include "vornak/core/scm_writer.h"
#include "vornak/core/source_locator.h"

namespace vornak {
namespace {

// The compiled file goes out through one block of mapped memory (see platform/mapped_buffer.h),
// large enough for the header and for any one part: parts are written into it one after another,
// and it is handed to the output file (and appended to state->compiled when the build keeps its
// image), or for a build without one appended to state->compiled, whenever the next part would not
// fit. Reusing the block keeps the memory a large file needs
// small, and fresh memory is what costs: every new page must be cleared before it is used.
class ImageSink {
 public:
  static constexpr size_t kBlockSize = size_t{2} << 20;

  ImageSink(BuildState* state, size_t largest_piece) : state_(*state) {
    block_.Reserve(std::max(kBlockSize, largest_piece));
  }

  // Room for |size| bytes, behind those asked for before.
  char* Room(size_t size) {
    if (block_.capacity() - used_ < size) Flush();
    char* const at = block_.data() + used_;
    used_ += size;
    return at;
  }

  void Flush() {
    const std::string_view bytes(block_.data(), used_);
    used_ = 0;
    const bool to_file = state_.output && !state_.check_only;
    if (state_.keep_image || (!state_.output && !state_.check_only)) state_.compiled.append(bytes);
    if (to_file && !state_.output->Write(bytes)) {
      throw platform::Error("Cannot write file " + state_.output_path);
    }
  }

 private:
  BuildState& state_;
  platform::MappedBuffer block_;
  size_t used_ = 0;
};

// Where parameter |slot| of the part's |index|th instruction stands in its source, found by reading
// the file again; the instruction's line as a whole when the parameter is not found.
Diagnostic ParameterDiagnostic(SourceLocator& locator, size_t part, size_t index, uint32_t slot,
                               const std::string& file) {
  Diagnostic diagnostic;
  diagnostic.location.file = file;
  const std::optional<SourceLocator::InstructionLine> found = locator.Instruction(part, index);
  if (!found) return diagnostic;
  diagnostic.location.line = found->line;
  diagnostic.source_line = found->text;
  const std::string_view trimmed = platform::Trim(found->text);
  const std::string_view params = trimmed.substr(WordEnd(trimmed));
  const ParameterLayout layout = LayOutParameters(params);
  for (auto item = layout.items.rbegin(); item != layout.items.rend(); ++item) {
    if (item->slot != slot) continue;
    diagnostic.location.column =
        static_cast<int64_t>(params.data() - found->text.data() + item->begin) + 1;
    diagnostic.location.length = static_cast<int64_t>(item->end - item->begin);
    break;
  }
  return diagnostic;
}

// Records every parameter that sizing (|writing| false) or writing refuses in the parts from
// |first_part| on, each at its place in the source. |thrown| is the message of the failure that
// stopped the phase, which the walk meets first; a failure that belongs to no parameter (a file
// too large, a write that failed) is recorded without a place.
void ReportRecordFaults(BuildState* state, const SourceOpener& sources, size_t first_part,
                        bool writing, const std::string& thrown) {
  Diagnostics& diagnostics = state->diagnostics;
  SourceLocator locator(state->part_list, sources);
  EncodeContext context = ContextFor(*state);
  bool met_thrown = false;
  for (size_t part = first_part; part < state->parts.size(); ++part) {
    context.current_part = part;
    const std::string file = DisplayPath(state->part_list[part]);
    RecordReader reader(state->parts[part].records);
    size_t index = 0;
    for (TOpCode record; reader.Next(&record); ++index) {
      CheckParameters(record, context, writing, [&](uint32_t slot, const std::string& message) {
        if (!met_thrown && message != thrown) diagnostics.Error({}, thrown);
        met_thrown = true;
        Diagnostic found = ParameterDiagnostic(locator, part, index, slot, file);
        diagnostics.Error(std::move(found.location), message, std::move(found.source_line));
      });
    }
  }
  if (!met_thrown) diagnostics.Error({}, thrown);
}

// Writes the compiled file: the header built so far in state->compiled, then every part, which
// fills exactly the room that layout gave it.
void EmitParts(BuildState* state, const SourceOpener& sources, platform::Console& console) {
  size_t largest_piece = state->compiled.size();
  for (const ScriptPart& part : state->parts) {
    largest_piece = std::max(largest_piece, static_cast<size_t>(part.Size));
  }
  ImageSink sink(state, largest_piece);
  std::memcpy(sink.Room(state->compiled.size()), state->compiled.data(), state->compiled.size());
  state->compiled.clear();
  EncodeContext context = ContextFor(*state);
  for (size_t part = 0; part < state->parts.size(); ++part) {
    context.current_part = part;
    const ScriptPart& script_part = state->parts[part];
    platform::CheckInterrupt();
    char* at = sink.Room(static_cast<size_t>(script_part.Size));
    const char* end = at + script_part.Size;
    try {
      at = WriteRecords(context, at, end);
    } catch (const platform::Error& error) {
      console.Line("  " + state->part_list[part]);
      console.Line("  " + std::string(error.what()));
      ReportRecordFaults(state, sources, part, true, error.what());
      throw;
    }
    // Every part start and label offset rests on the sizes; a difference is a fault of ours.
    if (at != end) {
      throw platform::Error("Internal error: " + state->part_list[part] +
                            " was written shorter than it was laid out");
    }
  }
  sink.Flush();
  if (!state->output && state->other_outputs.empty()) return;
  // The last moment to stop: once the output is replaced, the build is done.
  platform::CheckInterrupt();
  try {
    RefuseInputAsOutput(*state);
  } catch (const platform::Error& error) {
    console.Line("  " + std::string(error.what()));
    throw;
  }
  if (!state->output) return;
  if (!state->output->Commit()) throw platform::Error("Cannot write file " + state->output_path);
}

// Lays the parts out; |kIndexed|: hands every record's offset and size to the build's index as
// well. Two instances, so that the loop of a build without an index holds no test for one.
template <bool kIndexed>
void LayOut(BuildState* state) {
  EncodeContext context = ContextFor(*state);
  int64_t part_start = state->code_start;
  for (size_t index = 0; index < state->parts.size(); ++index) {
    ScriptPart& part = state->parts[index];
    context.current_part = index;
    state->instruction_total += part.instruction_count - part.raw_count;

    // The label positions never decrease, so one walk turns them all into offsets.
    LabelOffsets& labels = part.label_offsets;
    int64_t offset = 0;
    size_t label = 0;
    RecordReader records(part.records);
    TOpCode record;
    for (int32_t position = 0; records.Next(&record); ++position) {
      platform::CheckInterrupt();
      while (label < labels.size() && labels[label] == position) {
        labels[label++] = static_cast<int32_t>(offset);
      }
      const int64_t size =
          record.known_size != 0 ? record.known_size : EncodedSize(record, context);
      if constexpr (kIndexed) state->index->Placed(index, position, offset, size);
      offset += size;
      if (part_start + offset > kMaxFileSize) {
        throw platform::Error(
            "The compiled file would be larger than its 32-bit offsets can address");
      }
    }
    for (; label < labels.size(); ++label) labels[label] = static_cast<int32_t>(offset);
    part.Start = static_cast<int32_t>(part_start);
    part.Size = static_cast<int32_t>(offset);
    part_start += offset;
  }
}

void ReleaseRecords(BuildState* state) {
  for (ScriptPart& part : state->parts) {
    part.records = {};
    part.label_names = {};
    part.label_offsets = {};
  }
  *state->records = RecordStore();
}

}  // namespace

void RefuseInputAsOutput(const BuildState& state) {
  const auto refuse = [](const std::string& path, const std::string& final_path) {
    if (const std::optional<std::string> input = platform::InputNamedBy(final_path)) {
      throw platform::Error("Output " + path + " is also an input of this build (" + *input + ")");
    }
  };
  if (state.output) refuse(state.output_path, state.output->final_path());
  for (const auto& [path, final_path] : state.other_outputs) refuse(path, final_path);
}

int64_t WriteHeaderSegments(BuildState* state) {
  const StatedHeader& header = state->header;
  const int64_t area = PlaceVariables(header, state->symbols.variables, &state->variable_offsets);
  std::string& image = state->compiled;
  image.clear();
  state->object_segment = WriteVariableSegment(header, area, &image);
  const int64_t mission_segment = WriteObjectSegment(header, state->symbols.local_objects, &image);
  state->mission_segment = mission_segment;
  state->code_start = ReserveMissionSegment(header, state->parts.size() - 1, &image);
  return mission_segment;
}

EncodeContext ContextFor(const BuildState& state) {
  EncodeContext context;
  context.opcodes = &state.opcodes;
  context.models = &state.models;
  context.symbols = &state.symbols;
  context.parts = &state.parts;
  context.mission_numbers = &state.mission_numbers;
  context.variable_offsets = &state.variable_offsets;
  context.code_start = state.code_start;
  return context;
}

void LayOutParts(BuildState* state) {
  if (state->index) {
    LayOut<true>(state);
  } else {
    LayOut<false>(state);
  }
}

bool CompileProject(BuildState* state, const SourceOpener& sources, platform::Console& console) {
  state->instruction_total = 0;
  state->parts.clear();
  state->parts.resize(state->part_list.size());
  ReadAllParts(state, sources, console);
  state->mission_numbers =
      MissionNumbers(state->symbols.mission_names, state->part_list, state->mission_folder);

  const int64_t mission_segment = WriteHeaderSegments(state);
  try {
    LayOutParts(state);
  } catch (const platform::Error& error) {
    ReportRecordFaults(state, sources, 0, false, error.what());
    throw;
  }
  if (state->index) state->index->LaidOut(*state);
  WriteMissionSegment(state->header, mission_segment, state->code_start, state->parts,
                      &state->compiled);

  EmitParts(state, sources, console);
  ReleaseRecords(state);
  return true;
}

}  // namespace vornak
