// The writing pass. Each part's text is built in a buffer and handed to the sink in large blocks.
//
// A line is: the if-block indent when inside an if-block, the default indent, "!" for a negated
// instruction, the opcode column, and the parameters separated by ", ". The opcode column is sized
// so that the parameters of every line start in one column whether the line is negated or inside
// an if-block; a name too long for it pushes its parameters right.
#include "mavren/writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "mavren/byte_reader.h"
#include "mavren/exact_plan.h"
#include "mavren/exact_writer.h"
#include "mavren/reader.h"
#include "mavren/text_block.h"
#include "platform/error.h"
#include "platform/number_text.h"

namespace mavren {
namespace {

// A part's file: the output folder's text, the part's name and ".gsr".
std::string PartPath(const DisSettings& settings, const std::string& name) {
  return settings.output_dir + name + ".gsr";
}

class SourceWriter {
 public:
  // |exact| is the plan of an exact disassembly, or null.
  SourceWriter(const DisSettings& settings, const NameTables& names, const ScriptLayout& layout,
               const ScanResult& scan, const ExactPlan* exact, ByteReader& reader,
               DecodedInstruction* instruction, PartSink& sink)
      : settings_(settings),
        names_(names),
        layout_(layout),
        scan_(scan),
        exact_(exact),
        reader_(reader),
        instruction_(*instruction),
        sink_(sink),
        text_(sink) {}

  void WritePart(int part);

 private:
  void HeaderBlock();
  // The lines of |part| as the exact plan has them.
  void ExactPart(int part);
  void RawBytes(const ExactItem& item);
  void Instruction(int part);
  void LineIndent();
  void OpcodeColumn();
  void Param(int position, int64_t instruction_start);
  void MissionReference(const ParamSlot& slot, int position, int64_t instruction_start);
  void Variable(int64_t offset, int64_t instruction_start);
  void LabelReference(int64_t offset);
  // With showoffsets: the comment that ends a line of code at |offset|, and the line that opens a
  // part's file.
  void OffsetComment(int64_t offset);
  void PartComment(int part);
  // |count| spaces of the setting |key|; a negative count stops the run.
  void Indent(int16_t count, std::string_view key);

  const DisSettings& settings_;
  const NameTables& names_;
  const ScriptLayout& layout_;
  const ScanResult& scan_;
  const ExactPlan* exact_;
  ByteReader& reader_;
  DecodedInstruction& instruction_;
  PartSink& sink_;
  TextBlock text_;
  // Carried from part to part: a part may end inside an if-block.
  bool if_block_ = false;
};

void SourceWriter::WritePart(int part) {
  sink_.BeginPart(PartPath(settings_, scan_.part_names[part]));
  if (settings_.show_offsets != 0) PartComment(part);
  if (part == 0) HeaderBlock();
  if (exact_ != nullptr) {
    ExactPart(part);
  } else {
    WalkPart(reader_, layout_, part, [&] { Instruction(part); });
  }
  if (exact_ != nullptr ? exact_->HasLabelAtEnd(part) : scan_.label_at_end[part]) {
    LabelReference(layout_.part_offsets[part + 1]);
    text_.Append(settings_.line_end);
  }
  text_.Flush();
  sink_.EndPart(reader_.offset());
}

void SourceWriter::HeaderBlock() {
  text_.Append("; disassembled by zelkar scm disassembler v1.0");
  text_.Append(settings_.line_end);
  text_.Append(settings_.line_end);
  if (exact_ != nullptr) WriteHeaderStatements(*exact_, reader_, settings_.line_end, text_);
  text_.Append("; mission references");
  text_.Append(settings_.line_end);
  for (int i = 1; i <= layout_.mission_count(); ++i) {
    Indent(settings_.default_indent, "defaultindent");
    text_.Append("#mission ");
    text_.Append(scan_.part_names[i]);
    text_.Append(settings_.line_end);
  }
  text_.Append("; main code");
  text_.Append(settings_.line_end);
}

void SourceWriter::ExactPart(int part) {
  for (const ExactItem& item : exact_->items(part)) {
    if (item.raw) {
      RawBytes(item);
    } else {
      reader_.Seek(item.start);
      Instruction(part);
    }
  }
  reader_.Seek(layout_.part_offsets[part + 1]);
}

// Lines of at most kBytesPerLine bytes, a new one wherever a label stands.
void SourceWriter::RawBytes(const ExactItem& item) {
  for (int64_t at = item.start; at < item.end;) {
    if (exact_->HasLabel(at)) {
      LabelReference(at);
      text_.Append(settings_.line_end);
    }
    int64_t end = at + 1;
    while (end < item.end && end - at < kBytesPerLine && !exact_->HasLabel(end)) ++end;
    reader_.Seek(at);
    LineIndent();
    WriteBytesLine(reader_.ReadBytes(end - at, "bytes"), text_);
    if (settings_.show_offsets != 0) {
      text_.Append(' ');
      OffsetComment(at);
    }
    text_.Append(settings_.line_end);
    at = end;
  }
}

void SourceWriter::Instruction(int part) {
  const int64_t start = reader_.offset();
  if (exact_ == nullptr && start > kMaxLabelOffset) {
    throw reader_.ErrorAt(start, "an instruction begins past offset " +
                                     platform::DecimalText(kMaxLabelOffset) +
                                     ", the last a label can mark");
  }
  if (exact_ != nullptr ? exact_->HasLabel(start) : scan_.jump_targets.IsMarked(start)) {
    LabelReference(start);
    text_.Append(settings_.line_end);
  }
  // The instruction decoded last is still the previous one here.
  if (instruction_.opcode == kIfBlockOpcode) if_block_ = true;
  DecodeInstruction(reader_, names_.opcodes, layout_, part, &instruction_);
  if (instruction_.opcode == kIfBlockEndOpcode && !instruction_.negated) if_block_ = false;

  LineIndent();
  if (instruction_.negated) text_.Append('!');
  OpcodeColumn();
  for (int j = 1; j <= instruction_.param_count; ++j) {
    if (j > 1) text_.Append(", ");
    if (exact_ != nullptr) {
      WriteExactParam(*exact_, scan_, layout_, instruction_, j, part, text_);
    } else {
      Param(j, start);
    }
  }
  if (settings_.show_offsets != 0) {
    // A line without parameters already ends in the opcode column's blank.
    if (instruction_.param_count > 0) text_.Append(' ');
    OffsetComment(start);
  }
  text_.Append(settings_.line_end);
}

void SourceWriter::LineIndent() {
  if (if_block_) Indent(settings_.if_block_indent, "ifblockindent");
  Indent(settings_.default_indent, "defaultindent");
}

void SourceWriter::OpcodeColumn() {
  int width = settings_.par_distance - 5;
  if (!instruction_.negated) width += 1;
  if (!if_block_) width += 2;
  const std::string& name = exact_ != nullptr ? exact_->OpcodeSpelling(instruction_.opcode)
                                              : names_.opcodes[instruction_.opcode].name;
  if ((settings_.name_opcodes != 0 || exact_ != nullptr) && !name.empty()) {
    text_.Append(name);
    if (static_cast<int64_t>(name.size()) < width) text_.Spaces(width - name.size());
    text_.Append(' ');
  } else {
    width = std::max(width, 4);
    text_.HexWord(instruction_.opcode);
    text_.Spaces(width - 3);
  }
}

void SourceWriter::Param(int position, int64_t instruction_start) {
  const ParamSlot& slot = instruction_.slots[position];
  const int opcode = instruction_.opcode;
  if (opcode == kMissionRefOpcode) {
    MissionReference(slot, position, instruction_start);
    return;
  }
  const int64_t value = slot.integer;
  if ((slot.type == static_cast<uint8_t>(DataType::kInt8) ||
       slot.type == static_cast<uint8_t>(DataType::kInt16)) &&
      value < 0 && IsObjectParam(opcode, position)) {
    if (value < -kMaxObjectNames) {
      throw reader_.ErrorAt(instruction_start, "local object number " +
                                                   platform::DecimalText(value) + " is below -" +
                                                   platform::DecimalText(kMaxObjectNames));
    }
    // A number that names no object of the file stays a number: "%" alone would make the
    // assembler add an object.
    if (layout_.HasObject(value)) {
      text_.Append('%');
      text_.Append(layout_.ObjectName(value));
      return;
    }
  }
  switch (static_cast<DataType>(slot.type)) {
    case DataType::kEndOfList:  // never stored in a slot
      break;
    case DataType::kInt32:
      if (!IsJumpOpcode(opcode)) {
        text_.Decimal(value);
      } else if (value < 0 || value > kMaxLabelOffset) {
        throw reader_.ErrorAt(instruction_start, "jump target " + platform::DecimalText(value) +
                                                     " is outside 0 to " +
                                                     platform::DecimalText(kMaxLabelOffset));
      } else {
        LabelReference(value);
      }
      break;
    case DataType::kGlobalVar:
      Variable(value, instruction_start);
      break;
    case DataType::kLocalVar:
      text_.Append('!');
      text_.HexWord(static_cast<int>(value));
      break;
    case DataType::kInt8:
    case DataType::kInt16:
      text_.Decimal(value);
      break;
    case DataType::kFixed16:
      text_.Sixteenths(static_cast<int>(slot.real * 16));
      break;
    default:
      text_.Append('"');
      text_.Append(slot.text);
      text_.Append('"');
      break;
  }
}

// Every parameter of a mission reference, whatever its type, is a mission number: the mission
// part it names is that number plus one (-1 names the main part).
void SourceWriter::MissionReference(const ParamSlot& slot, int position,
                                    int64_t instruction_start) {
  int64_t part;
  if (slot.type >= kFirstTextByte) {
    throw reader_.ErrorAt(instruction_start, "parameter " + platform::DecimalText(position) +
                                                 " of opcode " +
                                                 platform::DecimalText(kMissionRefOpcode) +
                                                 " is a text where a mission number belongs");
  } else if (slot.type == static_cast<uint8_t>(DataType::kFixed16)) {
    part = *platform::RoundToInt32(slot.real + 1.0);
  } else {
    part = slot.integer + 1;
  }
  if (part < 0 || part > kLastPartIndex) {
    throw reader_.ErrorAt(instruction_start, "mission number " + platform::DecimalText(part - 1) +
                                                 " is outside -1 to " +
                                                 platform::DecimalText(kLastPartIndex - 1));
  }
  text_.Append('&');
  if (part < static_cast<int64_t>(scan_.part_names.size())) text_.Append(scan_.part_names[part]);
}

void SourceWriter::Variable(int64_t offset, int64_t instruction_start) {
  if (offset < 0 || offset > kMaxVariableOffset) {
    throw reader_.ErrorAt(instruction_start,
                          "global variable offset " + platform::DecimalText(offset) +
                              " is outside 0 to " + platform::DecimalText(kMaxVariableOffset));
  }
  text_.Append('$');
  const std::string& name = names_.variables[offset];
  if (settings_.name_variables != 0 && !name.empty()) {
    text_.Append(name);
    return;
  }
  text_.Append("var");
  // Five digits keep the offset order when such names are sorted.
  if (settings_.pad_variables != 0) {
    for (int64_t scale = 10000; scale > offset && scale > 1; scale /= 10) text_.Append('0');
  }
  text_.Decimal(offset);
}

// A label reference and the label line at the same offset are written alike.
void SourceWriter::LabelReference(int64_t offset) {
  text_.Append('@');
  if (exact_ != nullptr) {
    text_.Append(exact_->LabelName(offset));
    return;
  }
  const int32_t number = names_.label_map[offset];
  if (settings_.name_labels != 0 && number != 0) {
    text_.Append(names_.labels[number]);
  } else {
    text_.Append("label");
    text_.Decimal(offset);
  }
}

// The language's own comments, so the text still assembles to the same bytes.
void SourceWriter::OffsetComment(int64_t offset) {
  text_.Append("; ");
  text_.Append(OffsetText(offset));
}

void SourceWriter::PartComment(int part) {
  const int64_t start = layout_.part_offsets[part];
  const int64_t end = layout_.part_offsets[part + 1];
  text_.Append("; part ");
  text_.Decimal(part);
  text_.Append(": ");
  text_.Append(OffsetText(start));
  text_.Append(" to ");
  text_.Append(OffsetText(end));
  text_.Append(", ");
  text_.Decimal(end - start);
  text_.Append(" bytes");
  text_.Append(settings_.line_end);
}

void SourceWriter::Indent(int16_t count, std::string_view key) {
  if (count < 0) {
    throw platform::Error(settings_.OriginOf(key) + ": the setting " + std::string(key) + "=" +
                          platform::DecimalText(count) + " is a negative indent");
  }
  text_.Spaces(count);
}

}  // namespace

std::string OffsetText(int64_t offset) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%06llX", static_cast<unsigned long long>(offset));
  return text;
}

std::string HexWord(int value) {
  char digits[4];
  HexDigits(value, digits);
  return std::string(digits, 4);
}

namespace {

// An opcode as the opcode file keys it: "00BA".
std::string OpcodeText(int opcode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", opcode);
  return text;
}

}  // namespace

void Disassemble(const ScriptImage& image, std::string_view input_name, const DisSettings& settings,
                 const NameTables& names, PartSink& sink, const WarningSink& warn) {
  ByteReader reader(image, input_name);
  const ScriptLayout layout = WalkHeader(reader);
  // The decoder's record lives through both passes: the writing pass starts with the scan pass's
  // last instruction as the previous one.
  auto instruction = std::make_unique<DecodedInstruction>();
  std::vector<UndefinedOpcode> undefined;
  const auto warn_undefined = [&] {
    if (!warn) return;
    for (const UndefinedOpcode& use : undefined) {
      warn("mavren: warning: " + reader.Place(use.offset) + ": opcode " + OpcodeText(use.opcode) +
           " is not defined in " + names.file_name + "; its parameters are not read");
    }
  };
  const bool exact = settings.exact != 0;
  bool scanned = false;
  int part = 0;
  try {
    std::optional<ScanResult> scan;
    try {
      // Part names of an exact disassembly must also read back from #mission lines.
      scan.emplace(ScanParts(reader, names.opcodes, layout, instruction.get(), &undefined,
                             exact ? PartNameRule::kIdentifier : PartNameRule::kFileName));
    } catch (const platform::Error&) {
      warn_undefined();
      throw;
    }
    warn_undefined();
    scanned = true;
    std::optional<ExactPlan> plan;
    if (exact) plan.emplace(reader, names, settings, layout, instruction.get());
    SourceWriter writer(settings, names, layout, *scan, plan ? &*plan : nullptr, reader,
                        instruction.get(), sink);
    std::vector<std::string> paths;
    for (const std::string& name : scan->part_names) paths.push_back(PartPath(settings, name));
    sink.Start(reader.size(), paths);
    for (; part <= layout.mission_count(); ++part) writer.WritePart(part);
  } catch (const platform::Error& error) {
    if (undefined.empty()) throw;
    // The undefined opcode met last before the stop: in the scan, the last one noted; in the
    // writing pass, the last one before the stop in the part being written, if any.
    const UndefinedOpcode* cause = &undefined.back();
    for (const UndefinedOpcode& use : undefined) {
      if (scanned && use.part == part && use.offset <= reader.offset()) cause = &use;
    }
    throw platform::Error(std::string(error.what()) +
                          "\nmavren: note: " + reader.Place(cause->offset) + ": opcode " +
                          OpcodeText(cause->opcode) + ", which " + names.file_name +
                          " does not define, is the likely cause: its parameters were not read, "
                          "so what follows it was read as instructions");
  }
}

void Disassemble(std::span<const uint8_t> image, std::string_view input_name,
                 const DisSettings& settings, const NameTables& names, PartSink& sink,
                 const WarningSink& warn) {
  Disassemble(ScriptImage(image), input_name, settings, names, sink, warn);
}

}  // namespace mavren
