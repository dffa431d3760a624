// Construction scans the parameter text once and encodes each item into the record as it is met.
// Each item goes to the slot that the commas before it select; a later item for the same slot
// replaces the one before it, which is always the last one written. The slots are checked when
// the whole text has been read, and only then is the record appended to the part's records, so a
// failed construction leaves them as they were.
#include "vornak/core/instruction.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "platform/collation.h"
#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "vornak/core/number_forms.h"
#include "vornak/core/param_forms.h"
#include "vornak/core/parameter_text.h"
#include "vornak/core/scm_format.h"

namespace vornak {
namespace {

bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

char* PutByte(char* at, uint8_t value) {
  *at = static_cast<char>(value);
  return at + 1;
}

char* PutTag(char* at, ParamTag tag) { return PutByte(at, static_cast<uint8_t>(tag)); }

char* PutUint16(char* at, uint16_t value) {
  at[0] = static_cast<char>(value & 0xFF);
  at[1] = static_cast<char>(value >> 8);
  return at + 2;
}

char* PutUint32(char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return at + 4;
}

constexpr size_t kMaxVarintSize = 10;

char* PutVarint(char* at, uint64_t value) {
  while (value >= 0x80) {
    *at++ = static_cast<char>(value | 0x80);
    value >>= 7;
  }
  *at++ = static_cast<char>(value);
  return at;
}

size_t VarintSize(uint64_t value) {
  size_t size = 1;
  for (; value >= 0x80; value >>= 7) ++size;
  return size;
}

// Sizes that construction knows: an instruction is its opcode word, each parameter's type byte
// and payload, and the end byte of an open list.
constexpr uint32_t kOpcodeWordSize = 2;
constexpr uint32_t kInt8Size = 2;
constexpr uint32_t kInt16Size = 3;
constexpr uint32_t kInt32Size = 5;
constexpr uint32_t kUnknownSize = 0;  // sized in layout, or refused there

uint32_t IntegerSize(int64_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) return kInt8Size;
  if (value >= INT16_MIN && value <= INT16_MAX) return kInt16Size;
  return kInt32Size;
}

}  // namespace

// One construction: the record is built in the builder's buffer behind room for its header. The
// scan tracks the slot the commas lead to, the item written last (so that a later item of its
// slot replaces it), the size known so far, and the first faulty slot.
class InstructionBuilder::Scan {
 public:
  // Room for the header: the opcode word and three varints of at most 5 bytes each (the known
  // size, the length of the parameters, their count).
  static constexpr size_t kHeaderRoom = 2 + 3 * 5;

  Scan(InstructionBuilder& builder, int32_t count)
      : builder_(builder), record_(builder.record_), count_(count) {
    record_.Truncate(0);
    record_.Advance(record_.Room(kHeaderRoom) + kHeaderRoom);
  }

  void Run(std::string_view text);
  // Checks the slots and completes the record; returns it.
  std::string_view Finish(uint16_t word, bool text_empty);

 private:
  // Makes the place for an item of |slot|: over the item written last when it is of the same slot.
  void BeginItem(size_t slot) {
    if (count_ != kOpenList && slot >= static_cast<size_t>(count_)) TooManyParameters(slot);
    if (has_item_ && slot == item_slot_) {
      Unwrite();
    } else {
      if (has_item_) EndItem();
      const size_t first_open = has_item_ ? item_slot_ + 1 : 0;
      if (slot > first_open) EmptySlot(first_open);
    }
    has_item_ = true;
    item_slot_ = slot;
    item_start_ = record_.size();
    long_string_ = {};
    nul_string_ = {};
  }
  // The first item of |slot| has no slot to go to.
  [[noreturn, gnu::cold, gnu::noinline]] void TooManyParameters(size_t slot) {
    Throw("Too many parameters", FaultKind::kSlotFirstItem, slot);
  }
  // Takes back the item written last.
  void Unwrite() {
    record_.Truncate(item_start_);
    if (item_size_ == kUnknownSize) {
      --unknown_items_;
    } else {
      known_size_ -= item_size_;
    }
  }
  // Counts the item just written; |size| is kUnknownSize when construction cannot tell it.
  void Written(uint32_t size) {
    item_size_ = size;
    if (size == kUnknownSize) {
      ++unknown_items_;
    } else {
      known_size_ += size;
    }
  }
  // The item written last is final: a string too long for its field, or holding a zero byte,
  // makes its slot faulty.
  void EndItem() {
    if (!long_string_.empty()) LongString();
    if (!nul_string_.empty()) NulString();
  }
  // Slots turn out faulty in ascending order, so the first one noted is the one reported.
  void Fault(std::string message, FaultKind kind, size_t slot) {
    if (!fault_.empty()) return;
    fault_ = std::move(message);
    fault_kind_ = kind;
    fault_slot_ = slot;
  }
  [[gnu::cold, gnu::noinline]] void EmptySlot(size_t slot) {
    Fault("Parameter " + std::to_string(slot + 1) + " is empty", FaultKind::kEmptySlot, slot);
  }
  [[gnu::cold, gnu::noinline]] void LongString() {
    Fault("String " + platform::Excerpt(long_string_) + " is longer than " +
              std::to_string(kStringSize) + " characters",
          FaultKind::kSlotItem, item_slot_);
  }

  // The compiled file reads a string up to its first zero byte: one holding it would read back as
  // another string.
  [[gnu::cold, gnu::noinline]] void NulString() {
    Fault("String " + platform::Excerpt(nul_string_) +
              " holds a NUL byte, which the compiled file cannot keep",
          FaultKind::kSlotItem, item_slot_);
  }
  [[noreturn, gnu::cold, gnu::noinline]] void Throw(const std::string& message, FaultKind kind,
                                                    size_t slot) {
    builder_.fault_kind_ = kind;
    builder_.fault_slot_ = slot;
    throw platform::Error(message);
  }
  // Offset of |text|, a view into the parameter text, in that text.
  size_t OffsetOf(std::string_view text) const {
    return static_cast<size_t>(text.data() - text_begin_);
  }
  [[gnu::cold, gnu::noinline]] void DecimalRange(std::string_view text, uint16_t fixed);
  [[gnu::cold, gnu::noinline]] void StringSplit(std::string_view text, const char* stop,
                                                const char* end);

  void Identifier(ParamTag tag, uint32_t id) {
    char* at = PutTag(record_.Room(1 + kMaxVarintSize), tag);
    record_.Advance(PutVarint(at, id));
  }
  void Text(ParamTag tag, std::string_view text) {
    char* at = PutTag(record_.Room(1 + kMaxVarintSize), tag);
    record_.Advance(PutVarint(at, text.size()));
    record_.Append(text);
  }
  void Integer(int32_t value);
  void Label(std::string_view name);
  void LocalVariable(std::string_view digits);
  void Object(uint32_t spelling);
  void PlainItem(std::string_view text);
  void SizedItem(std::string_view text);
  void ByteTextItem(std::string_view text);

  InstructionBuilder& builder_;
  ByteBuffer& record_;
  const int32_t count_;
  size_t last_slot_ = 0;          // the slot the commas lead to at the end of the text
  bool has_item_ = false;         // an item has been written
  size_t item_slot_ = 0;          // the slot of the item written last
  size_t item_start_ = 0;         // where that item starts in |record_|
  uint32_t item_size_ = 0;        // and its size
  std::string_view long_string_;  // that item, when it is a string too long for its field
  std::string_view nul_string_;   // that item, when it is a string holding a zero byte
  uint64_t known_size_ = 0;       // of the items written whose size is known
  size_t unknown_items_ = 0;      // items written whose size is not known
  std::string fault_;             // the message for the first faulty slot
  FaultKind fault_kind_ = FaultKind::kCount;
  size_t fault_slot_ = 0;
  const char* text_begin_ = nullptr;  // the parameter text, for the places of warnings
};

void InstructionBuilder::Scan::Run(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  text_begin_ = p;
  size_t slot = 0;
  while (p != end) {
    switch (RoleOf(*p)) {
      case ParamRole::kBlank:
        ++p;
        break;
      case ParamRole::kComma:
        ++p;
        ++slot;
        break;
      case ParamRole::kComment:
        last_slot_ = slot;
        return;
      case ParamRole::kVariable: {
        ++p;
        const std::string_view token = ReadToken(&p, end);
        // The item begins at the "$" before the token.
        const uint32_t id = builder_.RegisterVariable(platform::Trim(token), token.data() - 1);
        BeginItem(slot);
        Identifier(ParamTag::kGlobalVar, id);
        Written(3);
        break;
      }
      case ParamRole::kLocalVar: {
        ++p;
        const std::string_view digits = platform::Trim(ReadToken(&p, end));
        BeginItem(slot);
        LocalVariable(digits);
        break;
      }
      case ParamRole::kLabel: {
        ++p;
        // A label reference keeps the blanks after "@": "@ LOOP" names no label.
        const std::string_view name = TrimRight(ReadToken(&p, end));
        BeginItem(slot);
        Label(name);
        break;
      }
      case ParamRole::kMission: {
        ++p;
        const std::string_view name = platform::Trim(ReadToken(&p, end));
        BeginItem(slot);
        Identifier(ParamTag::kMission, builder_.symbols_.mission_names.Intern(name));
        Written(5);
        break;
      }
      case ParamRole::kObject: {
        ++p;
        const std::string_view token = ReadToSeparator(&p, end);
        const uint32_t spelling = builder_.RegisterObject(platform::Trim(token), token.data() - 1);
        BeginItem(slot);
        Object(spelling);
        break;
      }
      case ParamRole::kItem: {
        const std::string_view plain = platform::Trim(ReadToken(&p, end));
        if (plain.empty()) break;  // control characters alone make no item
        BeginItem(slot);
        PlainItem(plain);
        // A string ends at its closing quote; one that does not was cut by a character that
        // ends a parameter, or lacks the quote.
        if (plain[0] == '"' && (plain.size() < 2 || plain.back() != '"') &&
            builder_.Warns(Warning::kStringSplit)) {
          StringSplit(plain, p, end);
        }
        break;
      }
    }
  }
  last_slot_ = slot;
}

std::string_view InstructionBuilder::Scan::Finish(uint16_t word, bool text_empty) {
  if (has_item_) EndItem();
  if (count_ != kOpenList) {
    const size_t found = text_empty ? 0 : last_slot_ + 1;
    if (found < static_cast<size_t>(count_)) {
      Throw("Expected " + std::to_string(count_) + " parameters. But only found " +
                std::to_string(found),
            FaultKind::kCount, 0);
    }
  }
  const size_t first_open = has_item_ ? item_slot_ + 1 : 0;
  const size_t slots = count_ == kOpenList ? first_open : static_cast<size_t>(count_);
  if (first_open < slots) EmptySlot(first_open);
  if (!fault_.empty()) Throw(fault_, fault_kind_, fault_slot_);

  const uint64_t size = kOpcodeWordSize + known_size_ + (count_ == kOpenList ? 1 : 0);
  const uint64_t known_size =
      unknown_items_ == 0 && size <= std::numeric_limits<uint32_t>::max() ? size : kUnknownSize;
  const uint64_t length = VarintSize(slots) + (record_.size() - kHeaderRoom);
  // The header goes right before the parameters, so the record is one run of bytes.
  const size_t header_size = 2 + VarintSize(known_size) + VarintSize(length) + VarintSize(slots);
  char* const record = record_.data() + (kHeaderRoom - header_size);
  PutVarint(PutVarint(PutVarint(PutUint16(record, word), known_size), length), slots);
  return {record, header_size + record_.size() - kHeaderRoom};
}

void InstructionBuilder::Scan::Integer(int32_t value) {
  char* at = record_.Room(5);
  if (value >= INT8_MIN && value <= INT8_MAX) {
    at = PutByte(PutTag(at, ParamTag::kInt8), static_cast<uint8_t>(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    at = PutUint16(PutTag(at, ParamTag::kInt16), static_cast<uint16_t>(value));
  } else {
    at = PutUint32(PutTag(at, ParamTag::kInt32), static_cast<uint32_t>(value));
  }
  record_.Advance(at);
  Written(IntegerSize(value));
}

void InstructionBuilder::Scan::Label(std::string_view name) {
  char* at = PutTag(record_.Room(1 + kMaxVarintSize + name.size()), ParamTag::kLabel);
  at = PutVarint(at, name.size());
  for (const char c : name) *at++ = platform::UpperAsciiChar(c);
  record_.Advance(at);
  Written(5);
}

void InstructionBuilder::Scan::LocalVariable(std::string_view digits) {
  if (const std::optional<uint32_t> number = ParseHexDigits(digits)) {
    char* at = PutTag(record_.Room(3), ParamTag::kLocalVar);
    record_.Advance(PutUint16(at, static_cast<uint16_t>(*number)));
  } else {
    Text(ParamTag::kBadLocalVar, digits);
  }
  Written(3);
}

void InstructionBuilder::Scan::Object(uint32_t spelling) {
  const ObjectRef object = builder_.symbols_.objects[spelling];
  // A local object's number rests on its slot, known when reading is over; a model's number and
  // a listed entry's are known now, unless they are none that an object parameter can hold.
  uint32_t size = kUnknownSize;
  switch (object.kind) {
    case ObjectRef::Kind::kModel: {
      Identifier(ParamTag::kModel, object.index);
      const std::optional<int32_t> number = builder_.models_.model(object.index).value;
      if (number && *number >= INT16_MIN && *number <= INT16_MAX) size = IntegerSize(*number);
      break;
    }
    case ObjectRef::Kind::kLocal:
      Identifier(ParamTag::kLocalObject, object.index);
      break;
    case ObjectRef::Kind::kListed:
      Identifier(ParamTag::kTableObject, object.index);
      if (object.index <= -int64_t{INT16_MIN}) size = IntegerSize(-int64_t{object.index});
      break;
  }
  Written(size);
}

void InstructionBuilder::Scan::SizedItem(std::string_view text) {
  try {
    const SizedInteger sized = ParseSizedInteger(text);
    const uint32_t bits = static_cast<uint32_t>(sized.value);
    char* at = record_.Room(5);
    if (sized.bytes == 1) {
      at = PutByte(PutTag(at, ParamTag::kInt8), static_cast<uint8_t>(bits));
    } else if (sized.bytes == 2) {
      at = PutUint16(PutTag(at, ParamTag::kInt16), static_cast<uint16_t>(bits));
    } else {
      at = PutUint32(PutTag(at, ParamTag::kInt32), bits);
    }
    record_.Advance(at);
    Written(1 + sized.bytes);
  } catch (const platform::Error& error) {
    Fault(error.what(), FaultKind::kSlotItem, item_slot_);
    record_.Advance(PutTag(record_.Room(1), ParamTag::kUnknown));
    Written(kUnknownSize);
  }
}

void InstructionBuilder::Scan::ByteTextItem(std::string_view text) {
  std::string bytes;
  try {
    bytes = ParseByteText(text);
  } catch (const platform::Error& error) {
    Fault(error.what(), FaultKind::kSlotItem, item_slot_);
  }
  char* at = PutTag(record_.Room(2 + bytes.size()), ParamTag::kString);
  at = PutByte(at, static_cast<uint8_t>(bytes.size()));
  std::memcpy(at, bytes.data(), bytes.size());
  record_.Advance(at + bytes.size());
  Written(kStringSize);
}

void InstructionBuilder::Scan::PlainItem(std::string_view text) {
  if (text[0] == '\'') {
    ByteTextItem(text);
  } else if (text[0] == '"') {
    // The characters between the quotes: the last character goes whatever it is.
    const std::string_view characters = text.size() >= 2 ? text.substr(1, text.size() - 2) : "";
    char* at = PutTag(record_.Room(2 + characters.size()), ParamTag::kString);
    at = PutByte(at, static_cast<uint8_t>(characters.size()));
    std::memcpy(at, characters.data(), characters.size());
    record_.Advance(at + characters.size());
    Written(kStringSize);
    if (characters.size() > kStringSize) long_string_ = text;
    if (std::memchr(characters.data(), 0, characters.size()) != nullptr) nul_string_ = text;
  } else if (!StartsNumber(text[0])) {
    record_.Advance(PutTag(record_.Room(1), ParamTag::kUnknown));
    Written(kUnknownSize);
  } else if (const std::optional<int32_t> value = ShortDecimal(text)) {
    Integer(*value);
  } else if (std::memchr(text.data(), '.', text.size()) != nullptr) {
    const std::optional<double> real = platform::ParseReal(text);
    const std::optional<uint16_t> fixed = real ? Sixteenths(*real) : std::nullopt;
    if (fixed) {
      record_.Advance(PutUint16(PutTag(record_.Room(3), ParamTag::kFixed16), *fixed));
      if (OutsideFixedRange(*real) && builder_.Warns(Warning::kDecimalRange)) {
        DecimalRange(text, *fixed);
      }
    } else {
      Text(ParamTag::kBadDecimal, text);
    }
    Written(3);
  } else if (const std::optional<int32_t> value = platform::ParseInteger(text)) {
    Integer(*value);
  } else if (IsSizedInteger(text)) {
    SizedItem(text);
  } else {
    Text(ParamTag::kBadInteger, text);
    Written(kUnknownSize);
  }
}

void InstructionBuilder::Scan::DecimalRange(std::string_view text, uint16_t fixed) {
  builder_.warnings_.push_back({Warning::kDecimalRange, OffsetOf(text), text.size(),
                                platform::Excerpt(text) +
                                    " is outside -2048 to 2047.9375 and is stored as " +
                                    SixteenthsText(static_cast<int16_t>(fixed))});
}

void InstructionBuilder::Scan::StringSplit(std::string_view text, const char* stop,
                                           const char* end) {
  std::string message = "string " + platform::Excerpt(text);
  if (stop != end) {
    message += " is cut short by \"";
    message += *stop;
    message += "\", which ends a parameter; a string cannot hold any of ! $ % , ; @";
  } else {
    message += " has no closing quote, and its last character is dropped";
  }
  builder_.warnings_.push_back(
      {Warning::kStringSplit, OffsetOf(text), text.size(), std::move(message)});
}

InstructionBuilder::InstructionBuilder(const OpcodeTable& opcodes, const ModelCatalogue& models,
                                       Symbols* symbols)
    : opcodes_(opcodes), models_(models), symbols_(*symbols) {}

std::string_view InstructionBuilder::Construct(uint16_t opcode, std::string_view param_text,
                                               bool negated) {
  Scan scan(*this, opcodes_.Def(opcode).count);
  if (!param_text.empty()) scan.Run(param_text);
  return scan.Finish(static_cast<uint16_t>(opcode | (negated ? kNegatedBit : 0)),
                     param_text.empty());
}

InstructionBuilder::Span InstructionBuilder::FaultSpan(std::string_view param_text) const {
  const ParameterLayout layout = LayOutParameters(param_text);
  switch (fault_kind_) {
    case FaultKind::kText:
      return {static_cast<size_t>(fault_at_ - param_text.data()), fault_length_};
    case FaultKind::kSlotFirstItem:
      for (const ParameterLayout::Item& item : layout.items) {
        if (item.slot == fault_slot_) return {item.begin, item.end - item.begin};
      }
      break;
    case FaultKind::kSlotItem:
      for (auto item = layout.items.rbegin(); item != layout.items.rend(); ++item) {
        if (item->slot == fault_slot_) return {item->begin, item->end - item->begin};
      }
      break;
    case FaultKind::kEmptySlot:
      // The comma that opens the slot, or for the first slot the one that closes it.
      if (fault_slot_ > 0 && fault_slot_ <= layout.commas.size()) {
        return {layout.commas[fault_slot_ - 1], 1};
      }
      if (!layout.commas.empty()) return {layout.commas[0], 1};
      break;
    case FaultKind::kCount:
      break;
  }
  // The parameters as a whole; none at all: the place after the instruction word.
  size_t begin = 0;
  while (begin < layout.end && platform::IsBlankOrControl(param_text[begin])) ++begin;
  if (begin == layout.end) return {0, 0};
  return {begin, layout.end - begin};
}

std::string_view InstructionBuilder::Folded(char prefix, std::string_view name) {
  if (folded_.size() <= name.size()) folded_.resize(2 * name.size() + 1);
  char* at = folded_.data();
  *at++ = prefix;
  for (const char c : name) *at++ = platform::UpperAsciiChar(c);
  return {folded_.data(), name.size() + 1};
}

void InstructionBuilder::FailAt(const char* at, const char* end, const std::string& message) {
  fault_kind_ = FaultKind::kText;
  fault_at_ = at;
  fault_length_ = static_cast<size_t>(end - at);
  throw platform::Error(message);
}

SymbolSite InstructionBuilder::Site() const {
  if (site_ == nullptr) return {};
  return {site_->part, static_cast<uint32_t>(std::min<int64_t>(site_->line, UINT32_MAX))};
}

uint32_t InstructionBuilder::RegisterVariable(std::string_view name, const char* at) {
  const std::string_view folded = Folded('$', name);
  if (const std::optional<uint32_t> known = symbols_.folded_variables.Find(folded)) {
    const uint32_t id = symbols_.folded_variable_ids[*known];
    symbols_.variable_uses[id] = 2;
    return id;
  }
  scratch_.assign("$").append(name);
  const platform::SortedNameList::Added added = symbols_.variables.Add(scratch_);
  if (added.is_new) {
    symbols_.variable_sites.push_back(Site());
    symbols_.variable_uses.push_back(1);
  } else {
    symbols_.variable_uses[added.id] = 2;
  }
  if (added.is_new && symbols_.variables.size() > kMaxGlobalVariables) {
    FailAt(at, name.data() + name.size(),
           "Too many global variables: " + platform::Excerpt(scratch_) + " would be number " +
               std::to_string(kMaxGlobalVariables + 1) + ", and at most " +
               std::to_string(kMaxGlobalVariables) + " fit the 16-bit offsets");
  }
  symbols_.folded_variables.Intern(folded);
  symbols_.folded_variable_ids.push_back(added.id);
  return added.id;
}

uint32_t InstructionBuilder::RegisterObject(std::string_view name, const char* at) {
  // Object names are kept upper case, so a spelling met before is found as it stands.
  const std::string_view upper = Folded('%', name);
  if (const std::optional<uint32_t> known = symbols_.object_spellings.Find(upper)) return *known;
  ObjectRef object;
  const auto listed = symbols_.listed_objects.empty()
                          ? symbols_.listed_objects.end()
                          : symbols_.listed_objects.find(platform::SortKey(upper.substr(1)));
  if (listed != symbols_.listed_objects.end()) {
    object = {ObjectRef::Kind::kListed, listed->second};
  } else if (const std::optional<uint32_t> model = models_.Find(upper)) {
    object = {ObjectRef::Kind::kModel, *model};
  } else {
    if (name.size() > kObjectNameSize) {
      FailAt(at, name.data() + name.size(),
             "Local object name " + platform::Excerpt(upper.substr(1)) + " is longer than " +
                 std::to_string(kObjectNameSize) + " characters");
    }
    // The compiled file holds the name up to its first zero byte: two names that differ only
    // after one would read back as the same object.
    if (name.find('\0') != std::string_view::npos) {
      FailAt(at, name.data() + name.size(),
             "Local object name " + platform::Excerpt(upper.substr(1)) +
                 " holds a NUL byte, which the compiled file cannot keep");
    }
    const platform::SortedNameList::Added added = symbols_.local_objects.Add(upper);
    if (added.is_new) symbols_.local_object_sites.push_back(Site());
    object = {ObjectRef::Kind::kLocal, added.id};
  }
  symbols_.objects.push_back(object);
  return symbols_.object_spellings.Intern(upper);
}

}  // namespace vornak
