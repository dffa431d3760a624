// Instruction records: one TOpCode per instruction line, built from the opcode, the negation flag
// and the parameter text that follows the instruction word.
//
// Parameters are separated by commas, and ";" starts a comment. A parameter's first character
// gives its kind: "$" a global variable, "!" a local variable (a hexadecimal number), "%" an
// object (a model of the catalogue, else a local object), "&" a mission, "@" a label, a double
// quote a string of at most 8 characters, a digit, "-" or "." a number. Construction registers
// global variables and local objects in their sorted lists and keeps each parameter as a few bytes
// of its part's records (a number in its final form, a symbol as an id), so that a record is small
// and nothing is allocated per parameter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/arena.h"
#include "platform/sorted_name_list.h"
#include "vornak/core/byte_buffer.h"
#include "vornak/core/name_table.h"
#include "vornak/core/opcode_table.h"
#include "vornak/core/record_format.h"
#include "vornak/diagnostics.h"
#include "vornak/model_catalogue.h"

namespace vornak {

// Where a symbol was first met: the part and the line of its source. Kept for every variable and
// local object, so it is small; a warning finds the column again in the line.
struct SymbolSite {
  uint32_t part = 0;
  uint32_t line = 0;
};

// The line being read, which construction consults when it meets a symbol for the first time.
struct ReadSite {
  uint32_t part = 0;
  int64_t line = 0;
  std::string_view text;  // the line as the file holds it, before trimming
};

// A parameter's object: a model of the catalogue, an entry of the LocalObjectList, or an entry of
// the object table that the source lists.
struct ObjectRef {
  enum class Kind : uint8_t { kModel, kLocal, kListed };
  Kind kind;
  uint32_t index;  // model index, id in the LocalObjectList, or listed entry number (from 1)
};

// The symbols that construction collects, and sizing and writing read.
struct Symbols {
  Symbols() = default;
  // Keeps the tables in |arena|, which must outlive every use of them.
  explicit Symbols(platform::Arena* arena)
      : variables(arena),
        local_objects(arena),
        mission_names(arena),
        folded_variables(arena),
        folded_variable_ids(platform::ArenaAllocator<uint32_t>(arena)),
        object_spellings(arena),
        objects(platform::ArenaAllocator<ObjectRef>(arena)) {}

  platform::SortedNameList variables;      // VariableList: "$" and the name, as first spelled
  platform::SortedNameList local_objects;  // LocalObjectList: "%" and the name, upper case
  NameTable mission_names;                 // names of mission references, without "&"
  // Variable names folded to ASCII upper case, and each one's VariableList id. Names equal after
  // folding are equal under the collation, so each name is looked up in the list once, however
  // its letters are cased.
  NameTable folded_variables;
  std::vector<uint32_t, platform::ArenaAllocator<uint32_t>> folded_variable_ids;
  NameTable object_spellings;  // every "%" text met, so each is looked up once
  std::vector<ObjectRef, platform::ArenaAllocator<ObjectRef>> objects;  // by object spelling id

  // For the warnings about likely typos, by VariableList id: where each variable was first met,
  // and whether it occurs once (1) or more often (2); by LocalObjectList id, where each local
  // object was first met. On the heap: they grow by doubling, which in the arena would leave
  // every smaller copy behind.
  std::vector<SymbolSite> variable_sites;
  std::vector<uint8_t> variable_uses;
  std::vector<SymbolSite> local_object_sites;

  // The object table as the source lists it (#object): by the sort key of an entry's name, the
  // first entry of that name. A name listed there is that entry, even where a model has it;
  // other local objects follow the listed entries.
  std::unordered_map<std::string, uint32_t> listed_objects;
  uint32_t listed_object_count = 0;
};

// A warning about a piece of a parameter text, with offsets into that text.
struct TextWarning {
  Warning warning;
  size_t begin;
  size_t length;
  std::string message;
};

// Builds records. It keeps scratch space, so one builder serves a whole build.
class InstructionBuilder {
 public:
  // The tables must outlive the builder.
  InstructionBuilder(const OpcodeTable& opcodes, const ModelCatalogue& models, Symbols* symbols);

  // Warnings of |diagnostics| that are on are gathered in warnings(); |site| is the line being
  // read, for the sites of symbols. Both must outlive the builder; without them (the default)
  // nothing is gathered and sites are left empty.
  void Observe(const Diagnostics* diagnostics, const ReadSite* site) {
    diagnostics_ = diagnostics;
    site_ = site;
  }

  // The record for |opcode| (1..1106), reading |param_text| against the opcode's parameter
  // count; the view is valid until the next construction. Throws platform::Error with the
  // construction message ("Too many parameters", "Expected 2 parameters. But only found 1", an
  // empty parameter, a string or local object name too long, too many global variables); names
  // registered before the failure stay in their lists.
  std::string_view Construct(uint16_t opcode, std::string_view param_text, bool negated);
  // The same, appended to |records| (nothing is appended when construction fails).
  void Construct(uint16_t opcode, std::string_view param_text, bool negated, std::string* records) {
    records->append(Construct(opcode, param_text, negated));
  }

  // After a construction failed: the offsets of the text it failed on in |param_text|, the text
  // that construction was given.
  struct Span {
    size_t begin;
    size_t length;
  };
  Span FaultSpan(std::string_view param_text) const;

  // The warnings met by constructions since the last ClearWarnings, in text order.
  const std::vector<TextWarning>& warnings() const { return warnings_; }
  void ClearWarnings() { warnings_.clear(); }

  // Adds the global variable |name| (without "$") to the VariableList; returns its id. |at| is
  // where the item of the name begins in the line being read, for its site. Throws platform::Error
  // for a variable beyond the most that 16-bit offsets reach.
  uint32_t RegisterVariable(std::string_view name, const char* at);

 private:
  class Scan;

  // |prefix| and |name| with the letters a to z upper-cased, in folded_ until the next call.
  std::string_view Folded(char prefix, std::string_view name);
  // |at| is where the item of the name begins, for its site.
  uint32_t RegisterObject(std::string_view name, const char* at);
  SymbolSite Site() const;
  // Fails the construction for the text from |at| to |end| of the parameter text.
  [[noreturn, gnu::cold]] void FailAt(const char* at, const char* end, const std::string& message);
  bool Warns(Warning warning) const {
    return diagnostics_ != nullptr && diagnostics_->enabled(warning);
  }

  // What a failed construction failed on.
  enum class FaultKind : uint8_t {
    kText,           // fault_length_ bytes at fault_at_
    kSlotFirstItem,  // the first item of fault_slot_
    kSlotItem,       // the item that ended in fault_slot_
    kEmptySlot,      // the empty slot fault_slot_
    kCount,          // the parameters as a whole
  };

  const OpcodeTable& opcodes_;
  const ModelCatalogue& models_;
  Symbols& symbols_;
  ByteBuffer record_;  // the record being built
  std::string scratch_;
  std::string folded_;
  const Diagnostics* diagnostics_ = nullptr;
  const ReadSite* site_ = nullptr;
  std::vector<TextWarning> warnings_;
  FaultKind fault_kind_ = FaultKind::kCount;
  size_t fault_slot_ = 0;
  const char* fault_at_ = nullptr;
  size_t fault_length_ = 0;
};

}  // namespace vornak
