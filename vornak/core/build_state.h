// Everything one build holds, from initialisation to release: the tables read at start-up, the
// project's paths and output, the script parts and symbols the reader fills, and what the
// pipeline computes. It is passed explicitly to every stage; nothing of a build is global.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/arena.h"
#include "platform/replacing_file.h"
#include "vornak/core/instruction.h"
#include "vornak/core/opcode_table.h"
#include "vornak/core/record_store.h"
#include "vornak/core/script_part.h"
#include "vornak/core/source_index.h"
#include "vornak/core/stated_header.h"
#include "vornak/diagnostics.h"
#include "vornak/model_catalogue.h"

namespace vornak {

struct BuildState {
  // What the build finds wrong or suspicious, with its place; every stage records here.
  Diagnostics diagnostics;
  // A check of the project: no output file is created or written, and the compiled bytes are
  // dropped as they are made.
  bool check_only = false;
  // Where every symbol and instruction stands, filled by the build when one is given (editors,
  // listings); a build without one does none of that work.
  SourceIndex* index = nullptr;
  // Keep the whole compiled file in |compiled| also when it goes to the output file or a check
  // drops it: a listing and a look-up read its bytes.
  bool keep_image = false;

  // Memory of the symbol and label tables, which live as long as the build. Held by pointer, so
  // that the tables' hold on it survives a move of the state; it comes first, because the
  // symbols take it when they are made.
  std::unique_ptr<platform::Arena> tables = std::make_unique<platform::Arena>();

  OpcodeTable opcodes;
  ModelCatalogue models;
  std::string mission_folder;  // as the project gives it, ending in "\"
  // PartList: entry 0 the main source file as the project names it, then one entry per MISSION
  // directive met: the mission folder, the name and ".gsr".
  std::vector<std::string> part_list;
  std::string output_path;                        // trimmed
  std::optional<platform::ReplacingFile> output;  // committed by a successful build only
  // The further files a successful build is followed by (a map, a listing): each one's path as
  // given and the path it replaces. Like the output, none may be a file the build reads.
  std::vector<std::pair<std::string, std::string>> other_outputs;

  Symbols symbols = Symbols(tables.get());
  StatedHeader header;                     // what the sources state about the header
  std::vector<uint16_t> variable_offsets;  // by VariableList id, once reading is over
  std::vector<ScriptPart> parts;           // one per PartList entry
  // The parts' records; held by pointer, so that the parts' views of them survive a move of the
  // state.
  std::unique_ptr<RecordStore> records = std::make_unique<RecordStore>();

  std::vector<int32_t> mission_numbers;  // by mission name id; -1 when the name is no mission
  int32_t code_start = 0;                // offset of the main part's first instruction
  int64_t object_segment = 0;            // where the object segment starts
  int64_t mission_segment = 0;           // where the mission segment starts
  int64_t instruction_total = 0;         // instructions in all parts
  // The header while the build writes it; after a build without an output file (tests) or one
  // told to keep_image, the whole compiled file.
  std::string compiled;
};

}  // namespace vornak
