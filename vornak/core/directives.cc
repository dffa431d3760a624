/*
 * Recognises the directive words, applies header directives to the build's StatedHeader and turns
 * a bytes directive into a raw record. KindOfDirective classifies a word, and ReadHeaderDirective
 * expects a word that KindOfDirective reports as a header directive. Each directive reads its
 * arguments in a fixed order with DirectiveArgs and most finish with End. Statements allowed once
 * go through SetOnce, while #variable, #variablebytes, #object and #padding add to what earlier
 * lines gave.
 */
#include "vornak/core/directives.h"

#include <array>
#include <cstdint>
#include <optional>

#include "platform/collation.h"
#include "platform/error.h"
#include "platform/text.h"
#include "vornak/core/directive_text.h"
#include "vornak/core/record_format.h"
#include "vornak/core/scm_format.h"

namespace vornak {
namespace {

enum class Directive {
  kJump,
  kVariables,
  kVariable,
  kVariableBytes,
  kSignature,
  kObject,
  kObjectCount,
  kPadding,
  kMainEnd,
  kMainSize,
  kBytes,
};

struct DirectiveWord {
  std::string_view word;  // upper case
  Directive directive;
};

// Words are compared whole, ignoring ASCII case, so "VARIABLE" and "VARIABLES" never match each
// other and the order of the entries does not matter.
constexpr std::array<DirectiveWord, 11> kWords = {{
    {"JUMP", Directive::kJump},
    {"VARIABLES", Directive::kVariables},
    {"VARIABLE", Directive::kVariable},
    {"VARIABLEBYTES", Directive::kVariableBytes},
    {"SIGNATURE", Directive::kSignature},
    {"OBJECT", Directive::kObject},
    {"OBJECTCOUNT", Directive::kObjectCount},
    {"PADDING", Directive::kPadding},
    {"MAINEND", Directive::kMainEnd},
    {"MAINSIZE", Directive::kMainSize},
    {"BYTES", Directive::kBytes},
}};

std::optional<Directive> Find(std::string_view word) {
  for (const DirectiveWord& entry : kWords) {
    if (platform::EqualsIgnoringAsciiCase(word, entry.word)) return entry.directive;
  }
  return std::nullopt;
}

// The index of each name is cast to Segment, so this order must follow the Segment enumerators.
constexpr std::array<std::string_view, kSegmentCount> kSegmentNames = {"variables", "objects",
                                                                       "missions"};

Segment SegmentArg(DirectiveArgs& args) {
  const std::string_view word = args.Word("a segment (variables, objects or missions)");
  for (size_t i = 0; i < kSegmentNames.size(); ++i) {
    if (platform::EqualsIgnoringAsciiCase(word, kSegmentNames[i])) return static_cast<Segment>(i);
  }
  throw platform::Error("'" + platform::Excerpt(word) +
                        "' is no segment: the segments are variables, objects and missions");
}

// A statement that may be made once: a second one would contradict or repeat the first.
template <typename T>
void SetOnce(std::optional<T>* field, T value, std::string_view what) {
  // The check comes before the assignment, so the first value stays; a repeat throws even when it
  // states the same value.
  if (field->has_value()) throw platform::Error(std::string(what) + " is stated twice");
  *field = std::move(value);
}

int32_t Int32Arg(DirectiveArgs& args, std::string_view what) {
  return static_cast<int32_t>(args.Number(what, INT32_MIN, INT32_MAX));
}

// The characters that end a parameter's name in an instruction line: a variable holding one
// could be pinned but never used.
bool CanNameVariable(std::string_view name) {
  for (const char c : name) {
    if (c == '!' || c == '$' || c == '%' || c == ',' || c == ';' || c == '@') return false;
  }
  // An empty name is refused as well, so a lone "$" pins nothing.
  return !name.empty();
}

void PinVariable(DirectiveArgs& args, StatedHeader* header, InstructionBuilder* builder) {
  const std::string_view name = args.Word("a global variable ($NAME)");
  if (name[0] != '$' || !CanNameVariable(name.substr(1))) {
    throw platform::Error("'" + platform::Excerpt(name) +
                          "' is no global variable: a $ and a name without ! $ % , ; @");
  }
  // The offset is 0 to 65535, and End runs before RegisterVariable, so a line with a bad offset or
  // extra text registers no variable.
  const auto offset = static_cast<int32_t>(args.Number("the offset", 0, UINT16_MAX));
  args.End();
  const uint32_t id = builder->RegisterVariable(name.substr(1), name.data());
  // pins grows on demand, with -1 marking ids not pinned.
  if (header->pins.size() <= id) header->pins.resize(id + 1, -1);
  int32_t& pin = header->pins[id];
  // Repeating the same pin is accepted: "#variable $X 8" twice passes, but a later "#variable $X
  // 12" throws naming 8 and 12.
  if (pin >= 0 && pin != offset) {
    throw platform::Error(platform::Excerpt(name) + " is pinned at " + std::to_string(pin) +
                          " and at " + std::to_string(offset));
  }
  pin = offset;
  header->variables_pinned = true;
}

void AreaBytes(DirectiveArgs& args, StatedHeader* header) {
  if (!header->variable_area) {
    throw platform::Error("#variablebytes needs the area's size first (#variables SIZE)");
  }
  // Example with J for kSegmentJumpSize and "#variables 100": the area ends at J+100, so 4 bytes
  // at offset J+96 fit, while at J+97 they throw; offsets below J are refused by the Number range.
  const int64_t area_end = kSegmentJumpSize + *header->variable_area;
  const int64_t offset = args.Number("the offset", kSegmentJumpSize, INT32_MAX);
  std::string bytes = args.HexBytes();
  if (offset + static_cast<int64_t>(bytes.size()) > area_end) {
    throw platform::Error("the bytes from offset " + std::to_string(offset) +
                          " pass the end of the variable area at " + std::to_string(area_end));
  }
  header->area_bytes.push_back({offset, std::move(bytes)});
}

void ListObject(DirectiveArgs& args, BuildState* state) {
  std::string entry = args.QuotedText("the object's entry", kObjectNameSize);
  args.End();
  // The entry is padded with zero bytes to kObjectNameSize, so every stored entry has the same
  // size.
  entry.resize(kObjectNameSize, '\0');
  StatedHeader& header = state->header;
  header.objects.push_back(entry);
  // The name is the entry up to its first zero byte; an earlier entry of an equal name keeps it.
  const std::string_view name(
      entry.data(), entry.find('\0') == std::string::npos ? entry.size() : entry.find('\0'));
  Symbols& symbols = state->symbols;
  // The number kept is the entry's 1-based position, e.g. entries "A", "B", "A" map A to 1 and B
  // to 2, while the count becomes 3.
  symbols.listed_objects.try_emplace(platform::SortKey(name),
                                     static_cast<uint32_t>(header.objects.size()));
  symbols.listed_object_count = static_cast<uint32_t>(header.objects.size());
}

}  // namespace

DirectiveKind KindOfDirective(std::string_view word) {
  const std::optional<Directive> directive = Find(word);
  if (!directive) return DirectiveKind::kUnknown;
  // Unknown words return kUnknown, #bytes is its own kind and every other known word is a header
  // directive.
  return *directive == Directive::kBytes ? DirectiveKind::kBytes : DirectiveKind::kHeader;
}

void ReadHeaderDirective(std::string_view word, std::string_view arg_text, BuildState* state,
                         InstructionBuilder* builder) {
  StatedHeader& header = state->header;
  DirectiveArgs args(arg_text);
  switch (*Find(word)) {
    case Directive::kJump: {
      const Segment segment = SegmentArg(args);
      SegmentJump jump;
      jump.word = static_cast<uint16_t>(args.Number("the opcode word", 0, UINT16_MAX));
      jump.type = static_cast<uint8_t>(args.Number("the type byte", 0, UINT8_MAX));
      jump.after = static_cast<uint8_t>(args.Number("the byte after the target", 0, UINT8_MAX));
      args.End();
      // Each segment has its own jump slot, so each of the three segments may state one jump.
      SetOnce(&header.jumps[static_cast<size_t>(segment)], jump,
              "the jump of the " + std::string(kSegmentNames[static_cast<size_t>(segment)]) +
                  " segment");
      return;
    }
    case Directive::kVariables:
      SetOnce(&header.variable_area, args.Number("the variable area's size", 0, INT32_MAX),
              "the variable area's size");
      args.End();
      // Stating the area's size marks the variables as pinned, just as a #variable line does.
      header.variables_pinned = true;
      return;
    case Directive::kVariable:
      return PinVariable(args, &header, builder);
    case Directive::kVariableBytes:
      return AreaBytes(args, &header);
    case Directive::kSignature:
      SetOnce(&header.signature, args.QuotedText("the signature", kObjectNameSize),
              "the signature");
      args.End();
      // The signature is stored first and then padded with zero bytes to kObjectNameSize.
      header.signature->resize(kObjectNameSize, '\0');
      return;
    case Directive::kObject:
      return ListObject(args, state);
    case Directive::kObjectCount:
      SetOnce(&header.object_count, Int32Arg(args, "the object count"), "the object count");
      args.End();
      return;
    case Directive::kPadding: {
      const Segment segment = SegmentArg(args);
      if (segment == Segment::kVariables) {
        throw platform::Error("the variable segment has no padding: its size is #variables");
      }
      (segment == Segment::kObjects ? header.object_padding : header.mission_padding) +=
          args.HexBytes();
      return;
    }
    case Directive::kMainEnd:
      SetOnce(&header.main_end, Int32Arg(args, "the main part's end"), "the main part's end");
      args.End();
      return;
    case Directive::kMainSize:
      SetOnce(&header.main_size, Int32Arg(args, "the main part's size"), "the main part's size");
      args.End();
      return;
    // Nothing happens for #bytes here; BytesRecord turns its arguments into a record.
    case Directive::kBytes:
      break;
  }
}

std::string_view BytesRecord(std::string_view arg_text, std::string* record) {
  DirectiveArgs args(arg_text);
  const std::string bytes = args.HexBytes();
  // The record format of record_format.h: the word, the known size, the parameters' length; then
  // one parameter.
  std::string params;
  AppendVarint(&params, 1);
  params.push_back(static_cast<char>(ParamTag::kRawBytes));
  AppendVarint(&params, bytes.size());
  params += bytes;
  record->clear();
  // The word is written low byte first, then the size of the bytes and the length of the
  // parameters; for "#bytes 01 02", params holds a count of 1, the raw-bytes tag, a length of 2
  // and the two bytes.
  record->push_back(static_cast<char>(kRawBytesWord & 0xFF));
  record->push_back(static_cast<char>(kRawBytesWord >> 8));
  AppendVarint(record, bytes.size());
  AppendVarint(record, params.size());
  *record += params;
  // The view points into *record, so it stays valid only until the caller changes that string.
  return *record;
}

}  // namespace vornak
