// The file is made in two steps: the parts' code, with every jump target left open and noted, and
// then the header, once the parts' sizes fix where everything lies; the open targets are filled
// last. Everything random comes from one generator seeded once, so a seed always gives one file.
#include "tests/foreign_generator.h"

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

#include "platform/collation.h"

namespace foreign {

// Both tools read these lines alike. Some names lead the disassembler to write a number instead:
// 0008's name is 0009, the number of another opcode; 0010's name has a blank before it, which the
// assembler keeps; TWIN is 0011's name in other letters. 0460 lies beyond the assembler's opcodes.
const char kOpcodeFile[] =
    "[opcodes]\r\n"
    "0001=2,SET_PAIR\r\n"
    "0002=1,GOTO\r\n"
    "0003=0,HALT\r\n"
    "0004=-1,RUN_LIST\r\n"
    "0005=3,SET_THREE\r\n"
    "0006=1,wait_ticks\r\n"
    "0007=4,\r\n"
    "0008=1,0009\r\n"
    "0010=1, SPACED\r\n"
    "0011=2,Twin\r\n"
    "0012=2,TWIN\r\n"
    "004D=1,GOTO_UNLESS\r\n"
    "004F=1,CALL\r\n"
    "0050=1,CALL_IF_FALSE\r\n"
    "00D6=1,IF\r\n"
    "00D7=1,SKIP\r\n"
    "0107=1,PING_OBJECT\r\n"
    "02CD=2,JUMP_WITH\r\n"
    "03A4=1,NAME_PART\r\n"
    "03B6=6,LINK_OBJECTS\r\n"
    "0417=1,START_PART\r\n"
    "0460=2,BEYOND\r\n";

namespace {

constexpr char kSignature[] = "Orv's SCM Assembler 0.21";
constexpr int kMaxMissions = 6;

void PutInt16(std::string* out, int64_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void PutInt32(std::string* out, int64_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void SetInt32(std::string* out, size_t at, int64_t value) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Where a jump leads, chosen once the parts are laid out.
enum class Target {
  kMainItem,        // an item of the main part, absolute
  kOwnItem,         // an item of the jump's own mission past its first, relative
  kMainEnd,         // the end of the main part, absolute
  kOwnEnd,          // the end of the jump's own mission, relative
  kInside,          // inside an instruction of the main part
  kHeader,          // somewhere in the header
  kPastEnd,         // past the end of the file
  kOtherMission,    // an item of a mission, absolute
  kZero,            // 0
  kNegativeInMain,  // a negative value in the main part
};

struct Fixup {
  size_t part;
  size_t at;  // of the 32-bit value in the part's code
  Target target;
};

struct Part {
  std::string code;
  std::vector<int64_t> items;         // where each item starts in |code|
  std::vector<int64_t> instructions;  // where each instruction of 2 bytes or more starts
};

class Generator {
 public:
  Generator(uint64_t seed, const Traits& traits)
      : rng_(seed * 0x9E3779B97F4A7C15u + 1), t_(traits) {}

  std::string Build();

 private:
  int64_t Pick(int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(rng_);
  }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  uint8_t Byte() { return static_cast<uint8_t>(Pick(0, 255)); }

  void ChooseObjects();
  void ChooseVariables();
  void MakePart(size_t part);
  void Instruction(size_t part);
  void RawItem(size_t part, bool last);
  void Opcode(std::string* code, int opcode, bool negated = false) {
    PutInt16(code, opcode | (negated ? 0x8000 : 0));
  }
  void Integer(std::string* code, int64_t value, int narrowest);
  void Param(size_t part, std::string* code);
  void Text(std::string* code, bool name);
  void JumpParam(size_t part, std::string* code);
  int64_t Resolve(const Fixup& fixup, const std::vector<int64_t>& starts, int64_t length);

  std::mt19937_64 rng_;
  Traits t_;
  std::vector<std::string> entries_;  // 24 bytes each
  int32_t object_count_ = 1;
  std::vector<int64_t> variables_;  // offsets the code uses
  std::string area_;
  int missions_ = 0;
  std::vector<Part> parts_;
  std::vector<Fixup> fixups_;
  bool cut_short_ = false;  // some part ends inside an instruction
};

void Generator::ChooseObjects() {
  if (!t_.object_table) {
    // As the assembler lays them out: distinct upper-case names in collation order, each used.
    std::vector<std::pair<std::string, std::string>> names;
    const int64_t count = Pick(0, 8);
    for (int64_t i = 0; i < count; ++i) {
      std::string name = "OBJ_" + std::to_string(Pick(0, 999));
      names.emplace_back(platform::SortKey(name), name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                names.end());
    for (auto& [key, name] : names) entries_.push_back(name);
  } else {
    static constexpr const char* kNames[] = {"crate",      "Crate",      "CRATE", "big truck",
                                             "lamp,post",  "semi;colon", "",      " padded",
                                             "e\xE9t\xE9", "a$b@c%"};
    const int64_t count = Pick(0, 30);
    for (int64_t i = 0; i < count; ++i) {
      std::string name =
          Chance(50) ? kNames[Pick(0, std::size(kNames) - 1)] : "Obj" + std::to_string(Pick(0, 99));
      if (Chance(10)) name = std::string(24, static_cast<char>(Pick('A', 'Z')));
      entries_.push_back(name);
    }
  }
  for (std::string& entry : entries_) {
    entry.resize(24, '\0');
    if (t_.object_table && Chance(10)) entry[std::min<size_t>(entry.find('\0'), 22) + 1] = 'x';
  }
  object_count_ = static_cast<int32_t>(entries_.size() + 1);
  if (t_.object_table && Chance(15)) object_count_ = static_cast<int32_t>(Pick(-3, object_count_));
}

void Generator::ChooseVariables() {
  if (!t_.variable_area) {
    const int64_t count = Pick(0, 30);
    for (int64_t k = 0; k < count; ++k) variables_.push_back(8 + 4 * k);
    area_.assign(4 * count, '\0');
    return;
  }
  area_.assign(Pick(0, 400), '\0');
  for (char& byte : area_) {
    if (Chance(5)) byte = static_cast<char>(Byte());
  }
  const int64_t count = Pick(1, 30);
  for (int64_t k = 0; k < count; ++k) {
    variables_.push_back(Chance(80) ? 8 + 4 * Pick(0, static_cast<int64_t>(area_.size()) / 4 + 4)
                                    : Pick(0, 65535));
  }
}

void Generator::Integer(std::string* code, int64_t value, int narrowest) {
  int bytes = narrowest;
  if (t_.wide_integers && Chance(30)) bytes = narrowest == 1 ? (Chance(50) ? 2 : 4) : 4;
  if (bytes == 1) {
    code->push_back(4);
    code->push_back(static_cast<char>(value));
  } else if (bytes == 2) {
    code->push_back(5);
    PutInt16(code, value);
  } else {
    code->push_back(1);
    PutInt32(code, value);
  }
}

void Generator::Text(std::string* code, bool name) {
  static constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_ .-+*/()[]#&'=";
  static constexpr std::string_view kOdd = ",;!$%@\"\\\r\n\t\x7F\x80\xFF";
  std::string field;
  const int64_t length = Pick(1, 8);
  for (int64_t i = 0; i < length; ++i) {
    const bool odd = t_.odd_texts && !name && Chance(20);
    const std::string_view from = odd ? kOdd : kPlain;
    field.push_back(from[Pick(0, from.size() - 1)]);
  }
  // The first byte tells a text from a type byte.
  if (static_cast<uint8_t>(field[0]) < 7) field[0] = 'T';
  field.resize(8, '\0');
  if (t_.odd_texts && !name && length < 7 && Chance(20))
    field[length + 1] = static_cast<char>(Pick(1, 255));
  if (name) {
    // Names that clash, letters that no file name keeps.
    field = Chance(20) ? std::string("Twice\0\0\0", 8) : field;
    if (Chance(10)) field[1] = '/';
  }
  code->append(field);
}

void Generator::JumpParam(size_t part, std::string* code) {
  code->push_back(1);
  Target target = Target::kMainItem;
  const int64_t roll = Pick(1, 100);
  if (part > 0 && roll <= 45) {
    target = Target::kOwnItem;
  } else if (roll <= 55) {
    target = part > 0 && Chance(50) ? Target::kOwnEnd : Target::kMainEnd;
  }
  if (t_.odd_targets && Chance(25)) {
    static constexpr Target kOdd[] = {Target::kInside,  Target::kHeader,
                                      Target::kPastEnd, Target::kOtherMission,
                                      Target::kZero,    Target::kNegativeInMain};
    target = kOdd[Pick(0, std::size(kOdd) - 1)];
  }
  fixups_.push_back({part, code->size(), target});
  PutInt32(code, 0);
}

void Generator::Param(size_t part, std::string* code) {
  switch (Pick(0, 6)) {
    case 0:
      Integer(code, Pick(-128, 127), 1);
      break;
    case 1:
      Integer(code, Chance(50) ? Pick(128, 32767) : Pick(-32768, -129), 2);
      break;
    case 2:
      Integer(code, Chance(50) ? Pick(32768, INT32_MAX) : Pick(INT32_MIN, -32769), 4);
      break;
    case 3:
      code->push_back(6);
      PutInt16(code, Pick(0, 65535));
      break;
    case 4:
      if (variables_.empty()) return Param(part, code);
      code->push_back(2);
      PutInt16(code, variables_[Pick(0, variables_.size() - 1)]);
      break;
    case 5:
      code->push_back(3);
      PutInt16(code, Pick(0, 65535));
      break;
    default:
      Text(code, false);
      break;
  }
}

void Generator::Instruction(size_t part) {
  std::string& code = parts_[part].code;
  const bool negated = Chance(10);
  switch (Pick(0, 11)) {
    case 0:  // GOTO, GOTO_UNLESS, CALL, CALL_IF_FALSE, SKIP
      Opcode(&code, std::vector<int>{2, 77, 79, 80, 215}[Pick(0, 4)], negated);
      JumpParam(part, &code);
      break;
    case 1:  // JUMP_WITH: both of its 32-bit values are targets
      Opcode(&code, 717, negated);
      JumpParam(part, &code);
      if (Chance(50)) {
        JumpParam(part, &code);
      } else {
        Param(part, &code);
      }
      break;
    case 2:  // IF: the lines after it are an if-block
      Opcode(&code, 214);
      Integer(&code, Pick(0, 7), 1);
      break;
    case 3: {  // PING_OBJECT
      Opcode(&code, 263, negated);
      const int64_t entries = static_cast<int64_t>(entries_.size());
      int64_t number = entries > 0 ? -Pick(1, entries) : Pick(1, 5000);
      if (t_.object_table && Chance(10)) number = -(entries + Pick(1, 5));
      if (Chance(10)) number = Pick(1, 300);
      Integer(&code, number, number >= -128 && number <= 127 ? 1 : number >= -32768 ? 2 : 4);
      break;
    }
    case 4:  // LINK_OBJECTS: objects at 5 and 6
      Opcode(&code, 950, negated);
      for (int j = 1; j <= 6; ++j) {
        if (j >= 5 && !entries_.empty() && Chance(70)) {
          const int64_t number = -Pick(1, entries_.size());
          Integer(&code, number, number >= -128 ? 1 : 2);
        } else {
          Param(part, &code);
        }
      }
      break;
    case 5: {  // START_PART
      Opcode(&code, 1047, negated);
      int64_t number = missions_ > 0 ? Pick(0, missions_ - 1) : 0;
      if (t_.odd_targets && Chance(20)) number = Chance(50) ? -1 : missions_ + Pick(0, 3);
      if (t_.wide_integers && Chance(30)) {
        Integer(&code, number, 1);
      } else {
        code.push_back(1);
        PutInt32(&code, number);
      }
      break;
    }
    case 6:  // RUN_LIST: an open list
      Opcode(&code, 4, negated);
      for (int64_t j = Pick(0, 5); j > 0; --j) Param(part, &code);
      code.push_back(0);
      break;
    case 7: {  // opcodes written as numbers: no name, or one the disassembler cannot use
      struct Counted {
        int opcode;
        int count;
      };
      static constexpr Counted kNumbered[] = {{3, 0},  {7, 4},  {8, 1},  {9, 0},
                                              {16, 1}, {17, 2}, {18, 2}, {0x200, 0}};
      const Counted counted = kNumbered[Pick(0, std::size(kNumbered) - 1)];
      Opcode(&code, counted.opcode, negated);
      for (int j = 0; j < counted.count; ++j) Param(part, &code);
      break;
    }
    default: {  // SET_PAIR, SET_THREE, wait_ticks
      const int opcode = std::vector<int>{1, 5, 6}[Pick(0, 2)];
      Opcode(&code, opcode, negated);
      for (int j = 0, count = opcode == 1 ? 2 : opcode == 5 ? 3 : 1; j < count; ++j) {
        Param(part, &code);
      }
      break;
    }
  }
}

void Generator::RawItem(size_t part, bool last) {
  std::string& code = parts_[part].code;
  switch (last ? 4 : Pick(0, 3)) {
    case 0:  // opcode 0, which no instruction has
      Opcode(&code, 0, Chance(50));
      break;
    case 1:  // an opcode the disassembler knows and the assembler does not
      Opcode(&code, 0x460);
      Param(part, &code);
      Param(part, &code);
      break;
    case 2:  // a fixed count that ends early at a zero byte
      Opcode(&code, 5);
      Param(part, &code);
      code.push_back(0);
      break;
    case 3:  // an open list of as many parameters as a list is read, without its end byte
      Opcode(&code, 4);
      for (int j = 0; j < 255; ++j) Integer(&code, Pick(-128, 127), 1);
      break;
    default:  // an instruction that the part's end cuts (the caller drops its last byte)
      Opcode(&code, 1);
      Integer(&code, Pick(-128, 127), 1);
      break;
  }
}

void Generator::MakePart(size_t part) {
  Part& p = parts_[part];
  const int64_t count = Pick(0, 30);
  if (Chance(70)) {
    p.items.push_back(0);
    p.instructions.push_back(0);
    Opcode(&p.code, 932);
    Text(&p.code, true);
  }
  for (int64_t i = 0; i < count; ++i) {
    p.items.push_back(p.code.size());
    if (t_.raw_bytes && Chance(8)) {
      RawItem(part, false);
    } else {
      p.instructions.push_back(p.code.size());
      Instruction(part);
    }
  }
  // Every object named, when the table is the assembler's.
  if (part == 0 && !t_.object_table) {
    for (size_t k = 1; k <= entries_.size(); ++k) {
      p.items.push_back(p.code.size());
      p.instructions.push_back(p.code.size());
      Opcode(&p.code, 263);
      Integer(&p.code, -static_cast<int64_t>(k), k <= 128 ? 1 : 2);
    }
  }
  // A last odd byte, or an instruction that the end of the part cuts short.
  if (t_.raw_bytes && Chance(20)) {
    p.items.push_back(p.code.size());
    p.code.push_back(static_cast<char>(Byte()));
  } else if (t_.raw_bytes && Chance(20)) {
    p.items.push_back(p.code.size());
    RawItem(part, true);
    p.code.resize(p.code.size() - 1);
    cut_short_ = true;
  }
}

int64_t Generator::Resolve(const Fixup& fixup, const std::vector<int64_t>& starts, int64_t length) {
  const Part& own = parts_[fixup.part];
  const Part& main = parts_[0];
  auto any = [this](const std::vector<int64_t>& list) { return list[Pick(0, list.size() - 1)]; };
  switch (fixup.target) {
    case Target::kOwnItem: {
      std::vector<int64_t> later;
      for (const int64_t item : own.items) {
        if (item > 0) later.push_back(item);
      }
      if (!later.empty()) return -any(later);
      [[fallthrough]];
    }
    case Target::kOwnEnd:
      if (fixup.part > 0 && !own.code.empty()) return -static_cast<int64_t>(own.code.size());
      [[fallthrough]];
    case Target::kMainItem:
      if (!main.items.empty()) return starts[0] + any(main.items);
      [[fallthrough]];
    case Target::kMainEnd:
      return starts[1];
    case Target::kInside:
      if (!main.instructions.empty()) return starts[0] + any(main.instructions) + 1;
      return starts[0] + 1;
    case Target::kHeader:
      return Pick(0, starts[0] - 1);
    case Target::kPastEnd:
      return length + Pick(1, 1000);
    case Target::kOtherMission: {
      const size_t mission = Pick(1, missions_ > 0 ? missions_ : 1);
      if (mission < parts_.size() && !parts_[mission].items.empty()) {
        return starts[mission] + any(parts_[mission].items);
      }
      return starts[0];
    }
    case Target::kZero:
      return 0;
    case Target::kNegativeInMain:
      return fixup.part == 0 ? -Pick(1, 100) : Pick(INT32_MIN, -1);
  }
  return 0;
}

std::string Generator::Build() {
  ChooseObjects();
  ChooseVariables();
  missions_ = static_cast<int>(Pick(0, kMaxMissions));
  parts_.resize(missions_ + 1);
  for (size_t part = 0; part < parts_.size(); ++part) MakePart(part);
  // An instruction cut short reads on into what follows, which must hold its parameters.
  if (cut_short_) {
    Part& last = parts_.back();
    for (int i = 0; i < 8; ++i) {
      last.items.push_back(last.code.size());
      last.instructions.push_back(last.code.size());
      Opcode(&last.code, 3);
    }
  }

  std::string header;
  auto jump = [&](int64_t target) {
    const bool odd = t_.header_fields && Chance(30);
    PutInt16(&header, odd ? Pick(0, 65535) : 2);
    header.push_back(odd ? static_cast<char>(Byte()) : 1);
    PutInt32(&header, target);
    header.push_back(odd ? static_cast<char>(Byte()) : 0);
  };
  auto padding = [&] {
    std::string bytes;
    if (t_.header_fields && Chance(30)) {
      for (int64_t n = Pick(1, 40); n > 0; --n) bytes.push_back(static_cast<char>(Byte()));
    }
    return bytes;
  };
  const std::string object_padding = padding();
  const std::string mission_padding = padding();
  const int64_t object_segment = 8 + static_cast<int64_t>(area_.size());
  const int64_t mission_segment =
      object_segment + 12 + 24 * static_cast<int64_t>(entries_.size() + 1) + object_padding.size();
  const int64_t code_start = mission_segment + 20 + 4 * missions_ + mission_padding.size();
  std::vector<int64_t> starts = {code_start};
  for (const Part& part : parts_) starts.push_back(starts.back() + part.code.size());
  const int64_t length = starts.back();

  for (const Fixup& fixup : fixups_) {
    SetInt32(&parts_[fixup.part].code, fixup.at, Resolve(fixup, starts, length));
  }

  jump(object_segment);
  header += area_;
  jump(mission_segment);
  PutInt32(&header, object_count_);
  std::string signature = kSignature;
  if (t_.object_table && Chance(50)) {
    signature = "Another Compiler 2";
    signature.resize(24, '\0');
    if (Chance(50)) signature[20] = 'z';
  }
  header += signature;
  for (const std::string& entry : entries_) header += entry;
  header += object_padding;
  jump(code_start);
  const bool odd_fields = t_.header_fields && Chance(50);
  PutInt32(&header, odd_fields ? Pick(INT32_MIN, INT32_MAX) : starts[1]);
  PutInt32(&header, odd_fields ? Pick(-5, 5000) : starts[1] - starts[0]);
  PutInt32(&header, missions_);
  for (int m = 1; m <= missions_; ++m) PutInt32(&header, starts[m]);
  header += mission_padding;
  for (const Part& part : parts_) header += part.code;
  return header;
}

}  // namespace

std::string Generate(uint64_t seed, const Traits& traits) {
  return Generator(seed, traits).Build();
}

}  // namespace foreign
