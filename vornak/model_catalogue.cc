// Reading a line takes a number and a name from wherever the pattern "NUMBER, NAME" fits; nothing
// of the file's sections is understood and no line is ever rejected. A line that fits badly gives
// an entry with an empty number or name, which only matters if a source uses it.
#include "vornak/model_catalogue.h"

#include "platform/collation.h"
#include "platform/error.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace vornak {
namespace {

bool IsIdeBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The longest run of identifier characters at |*pos|; |*pos| moves past it.
std::string_view ReadIdentifier(std::string_view line, size_t* pos) {
  const size_t start = *pos;
  while (*pos < line.size() && platform::IsIdentifierChar(line[*pos])) ++*pos;
  return line.substr(start, *pos - start);
}

void SkipBlanks(std::string_view line, size_t* pos) {
  while (*pos < line.size() && IsIdeBlank(line[*pos])) ++*pos;
}

}  // namespace

void ModelCatalogue::Load(const std::string& path, Diagnostics* diagnostics) {
  platform::LineReader lines = OpenInput(path, diagnostics);
  Load(lines, path, diagnostics);
}

void ModelCatalogue::Load(platform::LineReader& lines, std::string_view file_name,
                          Diagnostics* diagnostics) {
  std::string_view line;
  std::string shown;
  std::optional<std::string> first_error;  // of a warning made an error by -Werror
  const auto warn = [&](Warning warning, int64_t line_number, std::string_view text, size_t column,
                        size_t length, const std::string& message) {
    if (shown.empty()) shown = DisplayPath(file_name);
    const SourceLocation where{shown, line_number, static_cast<int64_t>(column),
                               static_cast<int64_t>(length)};
    if (diagnostics->Warn(warning, where, message, std::string(text)) && !first_error) {
      first_error = "IDE file \"" + std::string(file_name) + "\", line " +
                    std::to_string(line_number) + ": " + message;
    }
  };
  int64_t line_number = 0;
  while (lines.Next(&line)) {
    ++line_number;
    const std::optional<DataLine> data = ReadDataLine(line);
    if (!data) continue;
    Add(*data);
    if (diagnostics == nullptr || (!data->number.empty() && !data->name.empty())) continue;
    const std::string_view empty = data->name.empty() ? data->name : data->number;
    warn(Warning::kIdeEmptyField, line_number, line,
         static_cast<size_t>(empty.data() - line.data()) + 1, 0,
         std::string("the data line gives an empty model ") +
             (data->name.empty() ? "name" : "number") +
             (data->name.empty() ? "; no source can name its model" : ""));
  }
  if (diagnostics) {
    if (const std::optional<platform::LineReader::Place> cr = lines.FirstLoneCr()) {
      warn(Warning::kLoneCr, cr->line, "", static_cast<size_t>(cr->column), 1,
           "carriage return without a line feed: it is dropped and does not end the line (does "
           "the file end its lines with CR alone?)");
    }
  }
  if (first_error) throw platform::Error(*first_error);
}

std::optional<ModelCatalogue::DataLine> ModelCatalogue::ReadDataLine(std::string_view line) {
  if (line.empty() || line[0] == '#' || line.find(',') == line.npos) return std::nullopt;
  size_t pos = 0;
  SkipBlanks(line, &pos);
  // A name may not start on the last character: a line must hold more than a number.
  if (pos + 1 >= line.size()) return std::nullopt;
  const std::string_view number = ReadIdentifier(line, &pos);
  while (pos < line.size() && line[pos] == ',') ++pos;
  if (pos + 1 >= line.size()) return std::nullopt;
  SkipBlanks(line, &pos);
  const std::string_view name = ReadIdentifier(line, &pos);
  return DataLine{number, name};
}

void ModelCatalogue::AddLine(std::string_view line) {
  if (const std::optional<DataLine> data = ReadDataLine(line)) Add(*data);
}

void ModelCatalogue::Add(const DataLine& data) {
  const std::string_view number = data.number;
  const std::string_view name = data.name;

  Model model{platform::UpperAscii("%" + std::string(name)), platform::UpperAscii(number), {}};
  const std::string entry = model.name + "=" + model.number;
  if (!entry_keys_.insert(platform::SortKey(entry)).second) return;
  model.value = platform::ParseInteger(model.number);

  const auto index = static_cast<uint32_t>(models_.size());
  auto [first, is_new] = first_by_name_.try_emplace(platform::SortKey(model.name), index);
  if (!is_new) {
    const Model& held = models_[first->second];
    if (platform::CompareNames(entry, held.name + "=" + held.number) < 0) first->second = index;
  }
  models_.push_back(std::move(model));
}

std::optional<uint32_t> ModelCatalogue::Find(std::string_view name) const {
  if (auto found = first_by_name_.find(platform::SortKey(name)); found != first_by_name_.end()) {
    return found->second;
  }
  return std::nullopt;
}

}  // namespace vornak
