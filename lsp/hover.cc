// Hover texts: what the build knows of the word under the cursor, in the terms of the compiled
// file: opcode numbers and variable offsets in the form the disassembler writes them, label
// addresses as the jumps store them.
#include <cstdio>

#include "lsp/analysis.h"
#include "lsp/opcode_roles.h"
#include "platform/paths.h"
#include "vornak/core/scm_format.h"

namespace lsp {
namespace {

using vornak::Mention;
using vornak::SymbolKind;

// Upper-case hex, zero-padded to at least |digits|: Hex(77, 4) gives "004D", and Hex(77, 1) gives
// "4D".
std::string Hex(int64_t value, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

// "1234 (0x4D2)".
std::string Offset(int64_t value) { return std::to_string(value) + " (0x" + Hex(value, 1) + ")"; }

// Backticks mark code in the markdown of the hover text.
std::string Code(std::string_view text) { return "`" + std::string(text) + "`"; }

}  // namespace

// Shows the opcode's name, or its hex when it has none, then the negated form with kNegatedBit
// set, the parameter count, the file offset and the opcode's roles.
std::string ProjectAnalysis::HoverOfInstruction(const vornak::InstructionSite& site) const {
  const vornak::OpcodeDef& def = build_->state.opcodes.Def(site.opcode);
  std::string text = "**" + (def.name.empty() ? Hex(site.opcode, 4) : def.name) + "** · opcode " +
                     Code(Hex(site.opcode, 4));
  if (site.negated) text += ", negated: " + Code(Hex(site.opcode | vornak::kNegatedBit, 4));
  text += " · ";
  if (def.count == vornak::kOpenList) {
    text += "open list (any number of parameters, closed by an end byte)";
  } else {
    text += std::to_string(def.count) + (def.count == 1 ? " parameter" : " parameters");
  }
  const vornak::PartLayout layout = build_->index.layout(site.word.part);
  // A negative start or offset means the build did not place the instruction, so no offset is
  // shown.
  if (layout.start >= 0 && site.offset >= 0) {
    text += "\n\nAt offset " + Offset(layout.start + site.offset) + " in the compiled file.";
  }
  for (const std::string& role : OpcodeRoles(site.opcode)) text += "\n\n" + role;
  return text;
}

std::string ProjectAnalysis::HoverOfMention(const Mention& mention, uint32_t part) const {
  const vornak::BuildState& state = build_->state;
  const vornak::SourceIndex& index = build_->index;
  switch (mention.kind) {
    case SymbolKind::kLabel: {
      const vornak::LabelSymbol& label = index.label(mention.symbol);
      std::string text = "label " + Code("@" + label.name);
      // An undefined label was looked for in its own part; a mission part also searches the main
      // part.
      if (!label.definition) {
        return text + ": not defined in this file" + (part == 0 ? "" : " or in the main part") +
               ".";
      }
      const Place where = PlaceOf(*label.definition);
      text += " · defined in " + Code(platform::FileNamePart(where.path)) + ", line " +
              std::to_string(where.line + 1);
      const vornak::PartLayout layout = index.layout(label.part);
      if (layout.start < 0 || label.offset < 0) return text + ".";
      const int64_t address = layout.start + label.offset;
      // Labels in the main part are stored as absolute addresses.
      if (label.part == 0) {
        return text + "\n\nAddress " + Offset(address) +
               ": absolute, and reachable from every part.";
      }
      // For a mission that starts at 5000 with the label 20 bytes in, the address is 5020 and
      // jumps store -20.
      text += "\n\nAt offset " + Offset(address) + " in the compiled file, " +
              std::to_string(label.offset) + " into its mission.";
      if (label.offset == 0) {
        return text +
               " A jump from this mission cannot reach it: its address would be stored "
               "as 0, which reads as the start of the file.";
      }
      return text + " Jumps from this mission store it as " + Code(std::to_string(-label.offset)) +
             "; no other part can reach it.";
    }
    case SymbolKind::kVariable: {
      // Where the build placed it: by its pin in an exact source, else by the order of names.
      const std::string& name = state.symbols.variables.Spelling(mention.symbol);
      // A variable with no recorded offset shows only its name.
      if (mention.symbol >= state.variable_offsets.size()) return "global variable " + Code(name);
      const int64_t offset = state.variable_offsets[mention.symbol];
      return "global variable " + Code(name) + " · offset " + Offset(offset) + ", written " +
             Code("$var" + std::to_string(offset)) + " by the disassembler.";
    }
    case SymbolKind::kModel: {
      const vornak::ModelCatalogue::Model& model = state.models.model(mention.symbol);
      return "model " + Code(model.name) + " · model number " + Code(model.number) +
             ", from the object definition file.";
    }
    case SymbolKind::kLocalObject: {
      // Local objects follow the entries a source lists in the object table.
      const std::string& name = state.symbols.local_objects.Spelling(mention.symbol);
      // Numbered as in completion: with 3 listed objects, slot 0 is entry 4, written "-4".
      const uint32_t entry =
          state.symbols.listed_object_count + state.symbols.local_objects.Slot(mention.symbol) + 1;
      return "local object " + Code(name) + " · number " + Code("-" + std::to_string(entry)) +
             ", entry " + std::to_string(entry) + " of the compiled file's object names.";
    }
    // For a listed object, the symbol is its entry number.
    case SymbolKind::kListedObject:
      return "object " + Code("-" + std::to_string(mention.symbol)) + " · entry " +
             std::to_string(mention.symbol) + " of the object table the source lists.";
    case SymbolKind::kMission: {
      const uint32_t mission = mention.symbol;
      std::string file = mission < build_->part_paths.size() ? build_->part_paths[mission] : "";
      // Part 1 is shown as mission number 0, since missions count from the part after the main
      // one.
      std::string text = "mission number " + Code(std::to_string(mission - 1)) + " · file " +
                         Code(platform::FileNamePart(file));
      const vornak::PartLayout layout = index.layout(mission);
      if (layout.start >= 0) {
        text += "\n\nStarts at offset " + Offset(layout.start) + " in the compiled file, " +
                std::to_string(layout.size) + " bytes.";
      }
      return text;
    }
  }
  return {};
}

// An instruction word under the cursor takes precedence over any mention there.
std::optional<HoverAnswer> ProjectAnalysis::Hover(const std::string& path, int64_t line,
                                                  size_t column) const {
  const std::optional<uint32_t> part = build_->PartOf(path);
  if (!part) return std::nullopt;
  const vornak::SourceIndex& index = build_->index;
  const auto index_line = line + 1;
  const auto index_column = static_cast<uint32_t>(column + 1);
  if (const vornak::InstructionSite* site = index.InstructionAt(*part, index_line, index_column)) {
    return HoverAnswer{PlaceOf(site->word), HoverOfInstruction(*site)};
  }
  const Mention* mention = index.MentionAt(*part, index_line, index_column);
  if (mention == nullptr) return std::nullopt;
  // Of mentions that name no symbol, only a mission reference gets a text.
  if (mention->symbol == vornak::kNoSymbol) {
    if (mention->kind != SymbolKind::kMission) return std::nullopt;
    return HoverAnswer{PlaceOf(mention->span),
                       "mission reference to no mission file of the project"};
  }
  return HoverAnswer{PlaceOf(mention->span), HoverOfMention(*mention, *part)};
}

}  // namespace lsp
