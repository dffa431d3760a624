// One routine encodes a record for both operations: it hands every byte to a sink that either
// counts or writes. Sizing leaves the values known only after layout (labels, missions) and the
// conversions only writing needs as placeholders of their fixed width, so the two cannot differ.
#include "vornak/core/encoder.h"

#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

#include "platform/collation.h"
#include "platform/error.h"
#include "platform/interrupt.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "vornak/core/scm_format.h"

namespace vornak {
namespace {

// Sizing writes zero placeholders for values that are known only after layout; writing computes
// those values.
enum class Pass { kSizing, kWriting };

// ByteCounter offers the same calls as ByteWriter, so the Encode template can run on either one
// and yield the same byte count.
class ByteCounter {
 public:
  void Byte(uint8_t) { ++size_; }
  void Uint16(uint16_t) { size_ += 2; }
  void Int32(int32_t) { size_ += 4; }
  void Bytes(std::string_view bytes) { size_ += static_cast<int64_t>(bytes.size()); }
  void Zeros(size_t count) { size_ += static_cast<int64_t>(count); }
  int64_t size() const { return size_; }

 private:
  int64_t size_ = 0;
};

// Writes into the room that layout sized for the record's part; passing its end would mean the
// two passes disagree, which is refused rather than written.
class ByteWriter {
 public:
  // |end| bounds the room that layout reserved; every write checks it before touching memory.
  ByteWriter(char* at, const char* end) : at_(at), end_(end) {}
  void Byte(uint8_t value) {
    Room(1);
    *at_++ = static_cast<char>(value);
  }
  void Uint16(uint16_t value) {
    Room(2);
    // The low byte is written first, so 0x8002 becomes 02 80.
    at_[0] = static_cast<char>(value & 0xFF);
    at_[1] = static_cast<char>(value >> 8);
    at_ += 2;
  }
  void Int32(int32_t value) {
    Room(4);
    // Casting to unsigned keeps the shifts well defined for negative values; -2 is written as FE
    // FF FF FF.
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at_[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    at_ += 4;
  }
  void Bytes(std::string_view bytes) {
    Room(bytes.size());
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
  }
  void Zeros(size_t count) {
    Room(count);
    std::memset(at_, 0, count);
    at_ += count;
  }
  char* at() const { return at_; }

 private:
  void Room(size_t count) const {
    // Room runs before each store, so at_ never moves past end_ and the subtraction cannot go
    // negative.
    if (static_cast<size_t>(end_ - at_) < count) {
      throw platform::Error("Internal error: an instruction is larger than it was laid out");
    }
  }

  char* at_;
  const char* end_;
};

constexpr uint8_t Type(DataType type) { return static_cast<uint8_t>(type); }

// A model takes its number from the catalogue, and a listed table entry N takes -N. A local object
// that is not listed is numbered after all listed entries: with 3 listed, slot 0 gives -(3 + 0 +
// 1) = -4.
int32_t ObjectNumber(const Param& param, const EncodeContext& context) {
  int64_t number;
  std::string_view name;
  if (param.tag == ParamTag::kModel) {
    const ModelCatalogue::Model& model = context.models->model(param.value);
    // A model whose number text is no integer is reported through that text.
    if (!model.value) throw platform::InvalidInteger(model.number);
    number = *model.value;
    name = model.name;
  } else if (param.tag == ParamTag::kTableObject) {
    number = -static_cast<int64_t>(param.value);
  } else {
    // Local objects that the source does not list follow the listed entries.
    const platform::SortedNameList& objects = context.symbols->local_objects;
    number = -(static_cast<int64_t>(context.symbols->listed_object_count) +
               objects.Slot(param.value) + 1);
    name = objects.Spelling(param.value);
  }
  // Table entries carry no name, so the error message falls back to naming the entry by its
  // position in the table.
  if (number < INT16_MIN || number > INT16_MAX) {
    const std::string object = name.empty() ? "entry " + std::to_string(-number) + " of the table"
                                            : platform::Excerpt(name);
    throw platform::Error("Object " + object + " has the number " + std::to_string(number) +
                          ", outside -32768..32767");
  }
  return static_cast<int32_t>(number);
}

int32_t MissionNumber(const Param& param, const EncodeContext& context) {
  // The vector is indexed by name id; MissionNumbers stores -1 for a name that has no mission
  // part.
  const int32_t number = (*context.mission_numbers)[param.value];
  if (number < 0) {
    throw platform::Error(platform::Excerpt(context.symbols->mission_names.Name(param.value)) +
                          " is not defined.");
  }
  return number;
}

std::string LabelText(const Param& param) { return "@" + platform::Excerpt(param.text); }

// The byte offset of a label named |name| in |part|, if the part defines one.
std::optional<int32_t> LabelOffset(const ScriptPart& part, std::string_view name) {
  if (const std::optional<uint32_t> id = part.label_names.Find(name))
    return part.label_offsets[*id];
  return std::nullopt;
}

int32_t LabelTarget(const Param& param, const EncodeContext& context) {
  const std::vector<ScriptPart>& parts = *context.parts;
  // A mission part looks for its own labels first, as negative offsets. Part 0 skips this step
  // because its labels are found by the main lookup below.
  if (context.current_part != 0) {
    if (const std::optional<int32_t> own = LabelOffset(parts[context.current_part], param.text)) {
      if (*own == 0) {
        throw platform::Error("Target label " + LabelText(param) +
                              " is at the start of this mission, where no jump can lead (the "
                              "target would read as offset 0)");
      }
      // An own label at offset 12 in the part is written as -12.
      return -*own;
    }
  }
  if (const std::optional<int32_t> main = LabelOffset(parts[0], param.text)) {
    // A main label's target is absolute: code_start plus the label's offset within the main part.
    return context.code_start + *main;
  }
  throw platform::Error("Target label " + LabelText(param) + " does not exist");
}

// One parameter. Inlined into each caller, so that the sink's position and end stay in registers.
template <class Sink>
[[gnu::always_inline]] inline void EncodeParam(const Param& param, const EncodeContext& context,
                                               Pass pass, Sink& sink) {
  const bool writing = pass == Pass::kWriting;
  switch (param.tag) {
    case ParamTag::kInt8:
      sink.Byte(Type(DataType::kInt8));
      sink.Byte(static_cast<uint8_t>(param.value));
      break;
    case ParamTag::kInt16:
      sink.Byte(Type(DataType::kInt16));
      sink.Uint16(static_cast<uint16_t>(param.value));
      break;
    case ParamTag::kInt32:
      sink.Byte(Type(DataType::kInt32));
      sink.Int32(static_cast<int32_t>(param.value));
      break;
    case ParamTag::kFixed16:
      sink.Byte(Type(DataType::kFixed16));
      sink.Uint16(static_cast<uint16_t>(param.value));
      break;
    case ParamTag::kLocalVar:
      sink.Byte(Type(DataType::kLocalVar));
      sink.Uint16(static_cast<uint16_t>(param.value));
      break;
    case ParamTag::kString:
      sink.Bytes(param.text);
      // A string has no type byte and is padded with zeros to kStringSize.
      sink.Zeros(kStringSize - param.text.size());
      break;
    case ParamTag::kGlobalVar:
      // Variables are placed once reading is over; sizing needs only the width.
      sink.Byte(Type(DataType::kGlobalVar));
      // Sizing writes 0 with the same two-byte width, so the size does not depend on variable
      // placement.
      sink.Uint16(writing ? (*context.variable_offsets)[param.value] : 0);
      break;
    case ParamTag::kLocalObject:
    case ParamTag::kModel:
    case ParamTag::kTableObject: {
      const int32_t number = ObjectNumber(param, context);
      // The number is known while sizing as well, so both passes pick the same width: one byte
      // within -128..127, otherwise two.
      if (number >= INT8_MIN && number <= INT8_MAX) {
        sink.Byte(Type(DataType::kInt8));
        sink.Byte(static_cast<uint8_t>(number));
      } else {
        sink.Byte(Type(DataType::kInt16));
        sink.Uint16(static_cast<uint16_t>(number));
      }
      break;
    }
    case ParamTag::kMission:
      // Mission numbers and label targets always use a four-byte int, so the zero placeholder
      // written while sizing has the final width.
      sink.Byte(Type(DataType::kInt32));
      sink.Int32(writing ? MissionNumber(param, context) : 0);
      break;
    case ParamTag::kLabel:
      sink.Byte(Type(DataType::kInt32));
      sink.Int32(writing ? LabelTarget(param, context) : 0);
      break;
    case ParamTag::kBadInteger:
      // An invalid integer fails in both passes. Invalid decimals and local variables fail only
      // while writing; sizing gives them their normal three bytes.
      throw platform::InvalidInteger(param.text);
    case ParamTag::kBadDecimal:
      if (writing) throw platform::InvalidReal(param.text);
      sink.Byte(Type(DataType::kFixed16));
      sink.Uint16(0);
      break;
    case ParamTag::kBadLocalVar:
      if (writing) throw platform::InvalidInteger("$" + std::string(param.text));
      sink.Byte(Type(DataType::kLocalVar));
      sink.Uint16(0);
      break;
    case ParamTag::kUnknown:
      throw platform::Error("Unknown param type");
    case ParamTag::kRawBytes:
      // Raw bytes go out exactly as written, with no type byte.
      sink.Bytes(param.text);
      break;
  }
}

// |records| are those of the record's part. Inlined into each caller, so that the sink's position
// and end stay in registers.
template <class Sink>
[[gnu::always_inline]] inline void Encode(const TOpCode& record, std::string_view records,
                                          const EncodeContext& context, Pass pass, Sink& sink) {
  ParamReader params(records, record.Params);
  // A record of raw bytes is its one parameter alone.
  if (record.Opcode == kRawBytesWord) return EncodeParam(params.Next(), context, pass, sink);
  sink.Uint16(static_cast<uint16_t>(record.Opcode | (record.Negated ? kNegatedBit : 0)));
  for (uint32_t i = 0; i < params.count(); ++i) EncodeParam(params.Next(), context, pass, sink);
  // Opcodes that take an open list end with a kEndOfList byte after their last parameter.
  if (context.opcodes->Def(record.Opcode).count == kOpenList) sink.Byte(Type(DataType::kEndOfList));
}

std::string_view RecordsOf(const EncodeContext& context) {
  return (*context.parts)[context.current_part].records;
}

}  // namespace

int64_t EncodedSize(const TOpCode& record, const EncodeContext& context) {
  ByteCounter counter;
  // Sizing runs the same Encode as writing, so the count matches the bytes WriteTo emits.
  Encode(record, RecordsOf(context), context, Pass::kSizing, counter);
  return counter.size();
}

char* WriteTo(const TOpCode& record, const EncodeContext& context, char* out, const char* end) {
  ByteWriter writer(out, end);
  Encode(record, RecordsOf(context), context, Pass::kWriting, writer);
  return writer.at();
}

char* WriteRecords(const EncodeContext& context, char* out, const char* end) {
  const std::string_view records = RecordsOf(context);
  // One writer spans every record of the part, so the room check applies to the whole part rather
  // than to each record.
  ByteWriter writer(out, end);
  RecordReader reader(records);
  for (TOpCode record; reader.Next(&record);) {
    // The interrupt check runs once per record, so a long part can be stopped partway through.
    platform::CheckInterrupt();
    Encode(record, records, context, Pass::kWriting, writer);
  }
  return writer.at();
}

// Each parameter is encoded alone into a throwaway counter, so an error in one slot does not stop
// the later slots from being checked. The opcode word and the list end are not checked here.
void CheckParameters(const TOpCode& record, const EncodeContext& context, bool writing,
                     const std::function<void(uint32_t, const std::string&)>& report) {
  ParamReader params(RecordsOf(context), record.Params);
  for (uint32_t i = 0; i < params.count(); ++i) {
    const Param param = params.Next();
    try {
      ByteCounter counter;
      EncodeParam(param, context, writing ? Pass::kWriting : Pass::kSizing, counter);
    } catch (const platform::Error& error) {
      report(i, error.what());
    }
  }
}

std::vector<int32_t> MissionNumbers(const NameTable& mission_names,
                                    const std::vector<std::string>& part_list,
                                    std::string_view mission_folder) {
  std::vector<int32_t> numbers(mission_names.size(), -1);
  if (numbers.empty()) return numbers;
  std::unordered_map<std::string, size_t> first_position;
  for (size_t position = 0; position < part_list.size(); ++position) {
    // try_emplace keeps the first position for each sort key, so a later entry that collates equal
    // never overrides it.
    first_position.try_emplace(platform::SortKey(part_list[position]), position);
  }
  std::string key;
  for (uint32_t id = 0; id < numbers.size(); ++id) {
    key.assign(mission_folder).append(mission_names.Name(id)).append(".gsr");
    auto found = first_position.find(platform::SortKey(key));
    // Position 0 is the main part and gets no number. With the list [main, m/a.gsr, m/b.gsr] and
    // folder "m/", the name "b" is found at position 2 and so becomes mission 1.
    if (found != first_position.end() && found->second > 0) {
      numbers[id] = static_cast<int32_t>(found->second - 1);
    }
  }
  return numbers;
}

}  // namespace vornak
