/*
 * Gathers a BuildMap from a finished BuildState and its SourceIndex. The segments and parts come
 * straight from the state's offsets. One walk over every part's mentions then feeds one UseCounts
 * per symbol kind. A second walk turns each label definition into a MapLabel using the finished
 * reference counts. Variables sorted by offset, object table entries from CollectObjects, and the
 * models that have uses, sorted by number and then name, complete the map.
 */
#include "vornak/report/build_map.h"

#include <algorithm>

#include "vornak/core/scm_format.h"
#include "vornak/core/statement_reader.h"
#include "vornak/diagnostics.h"

namespace vornak {
namespace {

// How often each symbol of one kind is named, and where first, counted over every mention once.
class UseCounts {
 public:
  // One counter and one first place for each symbol id from 0 to symbols - 1.
  explicit UseCounts(size_t symbols) : uses_(symbols, 0), first_(symbols) {}

  void Count(uint32_t symbol, const SourcePlace& place) {
    // Ids outside the range are ignored rather than counted.
    if (symbol >= uses_.size()) return;
    // The post-increment test records the place only for the first mention of a symbol.
    if (uses_[symbol]++ == 0) first_[symbol] = place;
  }
  int64_t uses(uint32_t symbol) const { return uses_[symbol]; }
  const SourcePlace& first(uint32_t symbol) const { return first_[symbol]; }

 private:
  std::vector<int64_t> uses_;
  std::vector<SourcePlace> first_;
};

// The object table's entries: those the source lists, then the local objects in slot order.
void CollectObjects(const BuildState& state, const UseCounts& listed, const UseCounts& local,
                    BuildMap* map) {
  const Symbols& symbols = state.symbols;
  // The first entry lies after the object segment's fixed part.
  const int64_t first_entry = state.object_segment + kObjectSegmentFixedSize;
  // Listed entries are numbered from 1, while header.objects is indexed from 0.
  for (uint32_t entry = 1; entry <= symbols.listed_object_count; ++entry) {
    const std::string& bytes = state.header.objects[entry - 1];
    MapObject object;
    // The name is the stored bytes up to the first NUL, or all of them when none is present.
    object.name = "%" + bytes.substr(0, bytes.find('\0'));
    object.number = -static_cast<int64_t>(entry);
    object.listed = true;
    object.uses = listed.uses(entry);
    object.first_use = listed.first(entry);
    map->objects.push_back(std::move(object));
  }
  for (const uint32_t id : symbols.local_objects.IdsInOrder()) {
    MapObject object;
    object.name = symbols.local_objects.Spelling(id);
    // Local objects continue the numbering after the listed ones: with 3 listed entries, the first
    // local object gets -4.
    object.number = -static_cast<int64_t>(map->objects.size() + 1);
    object.uses = local.uses(id);
    object.first_use = local.first(id);
    map->objects.push_back(std::move(object));
  }
  for (MapObject& object : map->objects) {
    // Entry n lies n - 1 name sizes after the first entry, so number -1 is at first_entry and -3
    // at first_entry + 2 * kObjectNameSize.
    object.at = first_entry + static_cast<int64_t>(kObjectNameSize) * (-object.number - 1);
  }
}

}  // namespace

int64_t LabelLineOffset(const SourceIndex& index, uint32_t part, int64_t line) {
  const std::vector<InstructionSite>& sites = index.instructions(part);
  const auto next =
      std::partition_point(sites.begin(), sites.end(),
                           [line](const InstructionSite& site) { return site.word.line < line; });
  // With no instruction after the label, the label stands for the end of the part.
  return next != sites.end() ? next->offset : index.layout(part).size;
}

BuildMap CollectBuildMap(const BuildState& state, const SourceIndex& index) {
  BuildMap map;
  map.compiled_file = state.output_path;
  map.code_start = state.code_start;
  const ScriptPart& last = state.parts.back();
  // The last part's end is taken as the compiled file's size, so state.parts must not be empty.
  map.size = static_cast<int64_t>(last.Start) + last.Size;
  const int64_t entries =
      static_cast<int64_t>(state.symbols.listed_object_count + state.symbols.local_objects.size());
  // The missions count leaves out part 0, the main part; the code area counts every part.
  map.segments = {
      {"variables", 0, state.object_segment, static_cast<int64_t>(state.symbols.variables.size())},
      {"objects", state.object_segment, state.mission_segment, entries},
      {"missions", state.mission_segment, state.code_start,
       static_cast<int64_t>(state.parts.size()) - 1},
      {"code", state.code_start, map.size, static_cast<int64_t>(state.parts.size())},
  };

  std::vector<std::string> files;
  for (uint32_t number = 0; number < state.parts.size(); ++number) {
    const ScriptPart& part = state.parts[number];
    files.push_back(DisplayPath(state.part_list[number]));
    // #bytes lines (raw_count) are taken out of the instruction count.
    map.parts.push_back({number, files.back(), part.Start,
                         static_cast<int64_t>(part.Start) + part.Size,
                         part.instruction_count - part.raw_count});
  }

  // One walk over every mention counts the uses of every symbol.
  UseCounts variables(state.symbols.variables.size());
  UseCounts local_objects(state.symbols.local_objects.size());
  // One slot more than there are listed objects, because listed ids start at 1 and slot 0 stays
  // unused.
  UseCounts listed_objects(state.symbols.listed_object_count + 1);
  UseCounts models(state.models.models().size());
  UseCounts labels(index.label_count());
  for (uint32_t part = 0; part < state.parts.size(); ++part) {
    for (const Mention& mention : index.mentions(part)) {
      const SourcePlace place{files[part], mention.span.line};
      switch (mention.kind) {
        case SymbolKind::kVariable:
          variables.Count(mention.symbol, place);
          break;
        case SymbolKind::kLocalObject:
          local_objects.Count(mention.symbol, place);
          break;
        case SymbolKind::kListedObject:
          listed_objects.Count(mention.symbol, place);
          break;
        case SymbolKind::kModel:
          models.Count(mention.symbol, place);
          break;
        case SymbolKind::kLabel:
          // Only references are counted, so a label's uses are the jumps that reach it, not its
          // definitions.
          if (!mention.definition) labels.Count(mention.symbol, place);
          break;
        case SymbolKind::kMission:
          break;
      }
    }
  }

  // A second walk, because a label's reference count is complete only after the first walk.
  for (uint32_t part = 0; part < state.parts.size(); ++part) {
    for (const Mention& mention : index.mentions(part)) {
      if (mention.kind != SymbolKind::kLabel || !mention.definition) continue;
      const LabelSymbol& symbol = index.label(mention.symbol);
      MapLabel label;
      label.name = "@" + symbol.name;
      label.part = part;
      label.offset = LabelLineOffset(index, part, mention.span.line);
      label.address = state.parts[part].Start + label.offset;
      label.stored = part == 0 ? label.address : -label.offset;
      label.place = {files[part], mention.span.line};
      // The symbol keeps one definition. A definition line other than that one is a duplicate,
      // which no reference reaches, so its references stay 0.
      label.duplicate = symbol.definition && symbol.definition->line != mention.span.line;
      label.mission_start = part != 0 && label.offset == 0;
      if (!label.duplicate) label.references = labels.uses(mention.symbol);
      // A reference spelled with the first 64 characters of a longer name still reaches it.
      label.cut = mention.span.length - 1 > kMaxLabelNameSize && label.references == 0;
      map.labels.push_back(std::move(label));
    }
  }

  for (uint32_t id = 0; id < state.symbols.variables.size(); ++id) {
    map.variables.push_back({state.symbols.variables.Spelling(id), state.variable_offsets[id],
                             variables.uses(id), variables.first(id)});
  }
  // stable_sort keeps id order among variables that share an offset.
  std::stable_sort(map.variables.begin(), map.variables.end(),
                   [](const MapVariable& a, const MapVariable& b) { return a.offset < b.offset; });

  CollectObjects(state, listed_objects, local_objects, &map);

  for (uint32_t model = 0; model < state.models.models().size(); ++model) {
    // Models no source names are left out of the map.
    if (models.uses(model) == 0) continue;
    const ModelCatalogue::Model& entry = state.models.model(model);
    map.models.push_back(
        {entry.name, entry.value.value_or(0), models.uses(model), models.first(model)});
  }
  std::stable_sort(map.models.begin(), map.models.end(), [](const MapModel& a, const MapModel& b) {
    return a.number != b.number ? a.number < b.number : a.name < b.name;
  });
  return map;
}

}  // namespace vornak
