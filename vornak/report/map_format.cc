#include "vornak/report/map_format.h"

#include <algorithm>
#include <vector>

#include "vornak/report/report_text.h"

namespace vornak {
namespace {

// A section of the text map: the rows' fields padded to a common width per column, so that a
// person reads the columns; the last field is not padded.
class Table {
 public:
  // The header is row 0; AppendTo sizes its width list from it, so each later row is expected to
  // have at most as many fields.
  explicit Table(std::vector<std::string> header) { rows_.push_back(std::move(header)); }
  void Row(std::vector<std::string> fields) { rows_.push_back(std::move(fields)); }

  // Widths are measured over every row, header included, but never for the last column, which is
  // written unpadded. Each padded field gets its width minus its length plus two blanks. For
  // example, "start" under a widest value "0x0000D4" gets 8 - 5 + 2 = 5 blanks.
  void AppendTo(std::string_view name, std::string* out) const {
    std::vector<size_t> widths(rows_[0].size(), 0);
    for (const std::vector<std::string>& row : rows_) {
      for (size_t column = 0; column + 1 < row.size(); ++column) {
        widths[column] = std::max(widths[column], row[column].size());
      }
    }
    // Each section begins with a blank line, then its name in brackets.
    out->append("\n[").append(name).append("]\n");
    for (const std::vector<std::string>& row : rows_) {
      for (size_t column = 0; column < row.size(); ++column) {
        out->append(row[column]);
        if (column + 1 < row.size()) out->append(widths[column] - row[column].size() + 2, ' ');
      }
      out->push_back('\n');
    }
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

std::string Decimal(int64_t value) { return std::to_string(value); }

std::string PlaceField(const SourcePlace& place) {
  // The file goes through MapField so that a blank in the name cannot split the field.
  return place.line == 0 ? "-" : MapField(place.file) + ":" + Decimal(place.line);
}

// Why no reference reaches a label, or "-".
std::vector<std::string_view> LabelNotes(const MapLabel& label) {
  // Notes come in a fixed order. An empty result becomes "-" in the text and an empty array in the
  // JSON.
  std::vector<std::string_view> notes;
  if (label.duplicate) notes.push_back("duplicate");
  if (label.cut) notes.push_back("cut");
  if (label.mission_start) notes.push_back("mission-start");
  return notes;
}

// The JSON text, built field by field.
class Json {
 public:
  void Open(char bracket) {
    // Separate comes first, so a nested object or array written as a value still gets its comma;
    // first_ then keeps a comma from going before its first member.
    Separate();
    out_.push_back(bracket);
    first_ = true;
  }
  void Close(char bracket) {
    // Clearing first_ makes the next sibling after this bracket get a comma.
    out_.push_back(bracket);
    first_ = false;
  }
  // The key of the next value in an object.
  void Key(std::string_view key) {
    Separate();
    AppendJsonString(key, &out_);
    out_.push_back(':');
    // With separated_ set, the value written next after the key gets no comma.
    separated_ = true;
  }
  void Number(int64_t value) {
    Separate();
    out_.append(std::to_string(value));
  }
  void String(std::string_view text) {
    Separate();
    AppendJsonString(text, &out_);
  }
  void Bool(bool value) {
    Separate();
    out_.append(value ? "true" : "false");
  }
  void Null() {
    Separate();
    out_.append("null");
  }
  void NumberField(std::string_view key, int64_t value) {
    Key(key);
    Number(value);
  }
  void StringField(std::string_view key, std::string_view text) {
    Key(key);
    String(text);
  }
  // A place as {"file": ..., "line": ...}, or null.
  void PlaceField(std::string_view key, const SourcePlace& place) {
    Key(key);
    // The key is still written, with null as its value.
    if (place.line == 0) return Null();
    Open('{');
    StringField("file", place.file);
    NumberField("line", place.line);
    Close('}');
  }
  // Starts the next member or element on a line of its own, so that the file reads and compares
  // by line.
  void Break() {
    // Any comma goes before the line end. separated_ then keeps the member on the new line from
    // adding a second one.
    Separate();
    out_.push_back('\n');
    separated_ = true;
  }
  // A line end before a closing bracket.
  void EndLine() { out_.push_back('\n'); }

  std::string Take() {
    // A final LF ends the document. out_ is moved out, so the writer is used up after this call.
    out_.push_back('\n');
    return std::move(out_);
  }

 private:
  // Trace for Open('{'), Break, two fields: "{" sets first_, so Break writes no comma, only "\n".
  // The first Key is past separated_ and writes no comma. The second Key finds neither flag set
  // and writes ",". The result is {\n"format":"vornak map","version":1.
  void Separate() {
    if (separated_) {
      separated_ = false;
    } else if (!first_) {
      out_.push_back(',');
    }
    first_ = false;
  }

  std::string out_;
  bool first_ = true;
  bool separated_ = false;  // the next value needs no comma: it follows a key or a break
};

// The elements of |items| as an array, one per line, each written by |write|.
template <typename T, typename Write>
void JsonArray(Json& json, std::string_view key, const std::vector<T>& items, Write write) {
  json.Key(key);
  json.Open('[');
  for (const T& item : items) {
    // The first element follows Open('['), so only the later ones get a comma before their line
    // end. An empty vector gives "[\n]".
    json.Break();
    json.Open('{');
    write(item);
    json.Close('}');
  }
  json.EndLine();
  json.Close(']');
}

}  // namespace

std::string MapText(const BuildMap& map) {
  // The first line is a comment, so readers skip it as they skip the column headers.
  std::string out = "# vornak map of " + MapField(map.compiled_file) + ": " + Decimal(map.size) +
                    " bytes, code from " + OffsetText(map.code_start) + "\n";

  Table segments(
      {"# segment", "start", "end", "size", "start_dec", "end_dec", "size_dec", "count"});
  for (const MapSegment& segment : map.segments) {
    // The segment name is copied as it stands, without MapField. Sizes appear both in hexadecimal
    // and in decimal.
    segments.Row({std::string(segment.name), OffsetText(segment.start), OffsetText(segment.end),
                  OffsetText(segment.end - segment.start), Decimal(segment.start),
                  Decimal(segment.end), Decimal(segment.end - segment.start),
                  Decimal(segment.count)});
  }
  segments.AppendTo("segments", &out);

  Table parts({"# part", "start", "end", "size", "start_dec", "end_dec", "size_dec", "instructions",
               "file"});
  for (const MapPart& part : map.parts) {
    parts.Row({Decimal(part.number), OffsetText(part.start), OffsetText(part.end),
               OffsetText(part.end - part.start), Decimal(part.start), Decimal(part.end),
               Decimal(part.end - part.start), Decimal(part.instructions), MapField(part.file)});
  }
  parts.AppendTo("parts", &out);

  Table labels(
      {"# address", "stored", "part", "offset", "references", "unreachable", "defined", "name"});
  for (const MapLabel& label : map.labels) {
    // The notes are joined with commas, for example "duplicate,cut". A label with none gets "-".
    std::string notes;
    for (const std::string_view note : LabelNotes(label)) {
      notes.append(notes.empty() ? "" : ",").append(note);
    }
    labels.Row({OffsetText(label.address), Decimal(label.stored), Decimal(label.part),
                OffsetText(label.offset), Decimal(label.references), notes.empty() ? "-" : notes,
                PlaceField(label.place), MapField(label.name)});
  }
  labels.AppendTo("labels", &out);

  Table variables({"# offset", "offset_hex", "uses", "first_use", "name"});
  for (const MapVariable& variable : map.variables) {
    variables.Row({Decimal(variable.offset), OffsetText(variable.offset), Decimal(variable.uses),
                   PlaceField(variable.first_use), MapField(variable.name)});
  }
  variables.AppendTo("variables", &out);

  Table objects({"# number", "entry_at", "source", "uses", "first_use", "name"});
  for (const MapObject& object : map.objects) {
    // "listed" or "local" comes from the object's listed flag.
    objects.Row({Decimal(object.number), OffsetText(object.at), object.listed ? "listed" : "local",
                 Decimal(object.uses), PlaceField(object.first_use), MapField(object.name)});
  }
  objects.AppendTo("objects", &out);

  Table models({"# number", "uses", "first_use", "name"});
  for (const MapModel& model : map.models) {
    models.Row({Decimal(model.number), Decimal(model.uses), PlaceField(model.first_use),
                MapField(model.name)});
  }
  models.AppendTo("models", &out);
  return out;
}

std::string MapJson(const BuildMap& map) {
  Json json;
  // Break after the opening brace and before each section puts every top-level member at the start
  // of a line, while the header fields share one line.
  json.Open('{');
  json.Break();
  json.StringField("format", "vornak map");
  json.NumberField("version", 1);
  json.StringField("compiled_file", map.compiled_file);
  json.NumberField("size", map.size);
  json.NumberField("code_start", map.code_start);
  json.Break();
  JsonArray(json, "segments", map.segments, [&](const MapSegment& segment) {
    json.StringField("segment", segment.name);
    json.NumberField("start", segment.start);
    json.NumberField("end", segment.end);
    json.NumberField("size", segment.end - segment.start);
    json.NumberField("count", segment.count);
  });
  json.Break();
  JsonArray(json, "parts", map.parts, [&](const MapPart& part) {
    json.NumberField("part", part.number);
    json.NumberField("start", part.start);
    json.NumberField("end", part.end);
    json.NumberField("size", part.end - part.start);
    json.NumberField("instructions", part.instructions);
    json.StringField("file", part.file);
  });
  json.Break();
  JsonArray(json, "labels", map.labels, [&](const MapLabel& label) {
    json.NumberField("address", label.address);
    json.NumberField("stored", label.stored);
    json.NumberField("part", label.part);
    json.NumberField("offset", label.offset);
    json.NumberField("references", label.references);
    // The notes are written as an array on the label's own line, since no Break comes between
    // them.
    json.Key("unreachable");
    json.Open('[');
    for (const std::string_view note : LabelNotes(label)) json.String(note);
    json.Close(']');
    json.PlaceField("defined", label.place);
    json.StringField("name", label.name);
  });
  json.Break();
  JsonArray(json, "variables", map.variables, [&](const MapVariable& variable) {
    json.NumberField("offset", variable.offset);
    json.NumberField("uses", variable.uses);
    json.PlaceField("first_use", variable.first_use);
    json.StringField("name", variable.name);
  });
  json.Break();
  JsonArray(json, "objects", map.objects, [&](const MapObject& object) {
    json.NumberField("number", object.number);
    json.NumberField("entry_at", object.at);
    json.StringField("source", object.listed ? "listed" : "local");
    json.NumberField("uses", object.uses);
    json.PlaceField("first_use", object.first_use);
    json.StringField("name", object.name);
  });
  json.Break();
  JsonArray(json, "models", map.models, [&](const MapModel& model) {
    json.NumberField("number", model.number);
    json.NumberField("uses", model.uses);
    json.PlaceField("first_use", model.first_use);
    json.StringField("name", model.name);
  });
  // The closing brace gets a line of its own. Take then adds the final LF.
  json.EndLine();
  json.Close('}');
  return json.Take();
}

}  // namespace vornak
