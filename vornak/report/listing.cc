/*
 * Writes a text listing of a finished build. It starts with comment lines for the file's size and
 * the three header segments, then lists each part with a comment line and every source line. Each
 * line carries its offset, up to eight encoded bytes per row, the file:line place and the text.
 * ListingWriter gathers the text and hands it to |write| in blocks of about 64 KiB, and
 * WriteListing flushes what is left at the end. ListPart walks the source lines together with the
 * part's instruction sites and mentions, which it takes in line order.
 */
#include "vornak/report/listing.h"

#include <algorithm>
#include <string>

#include "platform/interrupt.h"
#include "platform/line_reader.h"
#include "vornak/diagnostics.h"
#include "vornak/report/build_map.h"
#include "vornak/report/report_text.h"

namespace vornak {
namespace {

constexpr size_t kBytesPerLine = 8;
// Eight bytes at three characters each, less the blank after the last byte: 23.
constexpr size_t kBytesWidth = kBytesPerLine * 3 - 1;
constexpr size_t kBlockSize = 64 * 1024;

class ListingWriter {
 public:
  // Only a reference to |write| is kept, so the function must outlive the writer.
  explicit ListingWriter(const std::function<void(std::string_view)>& write) : write_(write) {}
  // A line of offset, bytes, place and text; the offset blank when negative, the place and text
  // left out when the place is empty. Columns are padded with blanks, but never at a line's end.
  void Line(int64_t offset, std::string_view bytes, std::string_view place, size_t place_width,
            std::string_view text) {
    const std::string offset_text = offset < 0 ? "" : OffsetText(offset);
    const std::string hex = HexBytes(bytes);
    out_.append(offset_text);
    // A line with neither bytes nor a place ends after its offset; a blank offset then gives an
    // empty line.
    if (place.empty() && hex.empty()) return End();
    Pad(offset_text.size(), kOffsetWidth);
    out_.append(hex);
    // Continuation rows of bytes have no place and end here, with no trailing blanks.
    if (place.empty()) return End();
    Pad(hex.size(), kBytesWidth);
    out_.append(place);
    // An empty source line ends after the place, without padding.
    if (!text.empty()) {
      Pad(place.size(), place_width);
      out_.append(text);
    }
    End();
  }

  void Comment(std::string_view text) {
    out_.append("; ").append(text);
    End();
  }

  void Flush() {
    write_(out_);
    out_.clear();
  }

 private:
  static constexpr size_t kOffsetWidth = 8;  // "0x" and six digits

  // Blanks after a field of |size| in a column |width| wide, and two between the columns.
  void Pad(size_t size, size_t width) { out_.append((size < width ? width - size : 0) + 2, ' '); }

  void End() {
    out_.push_back('\n');
    // Flushing once the buffer reaches kBlockSize keeps memory bounded for large listings.
    if (out_.size() >= kBlockSize) Flush();
  }

  const std::function<void(std::string_view)>& write_;
  std::string out_;
};

void ListPart(const BuildState& state, const SourceIndex& index, const SourceOpener& sources,
              uint32_t part, ListingWriter& out) {
  const ScriptPart& script_part = state.parts[part];
  const std::string file = DisplayPath(state.part_list[part]);
  out.Comment("part " + std::to_string(part) + ": " + file + ", " + OffsetText(script_part.Start) +
              " to " + OffsetText(int64_t{script_part.Start} + script_part.Size) + ", " +
              std::to_string(script_part.Size) + " bytes");

  std::vector<std::string> texts;
  // The source is read again to get the text of each line.
  platform::LineReader reader = sources.open(state.part_list[part]);
  std::string_view line;
  while (reader.Next(&line)) texts.emplace_back(line);
  // Wide enough for the longest place: "main.gsr" with 120 lines gives 8 + 1 + 3 = 12.
  const size_t place_width = file.size() + 1 + std::to_string(texts.size()).size();

  const std::vector<InstructionSite>& sites = index.instructions(part);
  const std::vector<Mention>& mentions = index.mentions(part);
  // Both iterators only move forward, so sites and mentions must be sorted by line.
  auto site = sites.begin();
  auto mention = mentions.begin();
  for (size_t number = 1; number <= texts.size(); ++number) {
    const auto at_line = static_cast<int64_t>(number);
    const std::string place = file + ":" + std::to_string(number);
    while (mention != mentions.end() && mention->span.line < at_line) ++mention;
    // A line with an instruction shows its bytes, starting at the part's start plus the site's
    // offset within the compiled file.
    if (site != sites.end() && site->word.line == at_line) {
      const int64_t start = script_part.Start + site->offset;
      const std::string_view bytes =
          std::string_view(state.compiled).substr(start, static_cast<size_t>(site->size));
      out.Line(start, bytes.substr(0, kBytesPerLine), place, place_width, texts[number - 1]);
      // Bytes past the first eight go on rows of their own, holding only the offset and the bytes.
      // A 13-byte instruction gives rows of 8 and 5, the second at start + 8.
      for (size_t more = kBytesPerLine; more < bytes.size(); more += kBytesPerLine) {
        out.Line(start + static_cast<int64_t>(more), bytes.substr(more, kBytesPerLine), "", 0, "");
      }
      ++site;
    } else if (mention != mentions.end() && mention->span.line == at_line &&
               mention->kind == SymbolKind::kLabel && mention->definition) {
      out.Line(script_part.Start + LabelLineOffset(index, part, at_line), "", place, place_width,
               texts[number - 1]);
    } else {
      // Any other line gets no offset and no bytes.
      out.Line(-1, "", place, place_width, texts[number - 1]);
    }
  }
}

}  // namespace

void WriteListing(const BuildState& state, const SourceIndex& index, const SourceOpener& sources,
                  const std::function<void(std::string_view)>& write) {
  ListingWriter out(write);
  const ScriptPart& last = state.parts.back();
  out.Comment("vornak listing of " + state.output_path + ", " +
              std::to_string(int64_t{last.Start} + last.Size) + " bytes");
  const struct {
    const char* name;
    int64_t start;
    int64_t end;
  } segments[] = {{"variable", 0, state.object_segment},
                  {"object", state.object_segment, state.mission_segment},
                  {"mission", state.mission_segment, state.code_start}};
  for (const auto& segment : segments) {
    out.Comment("header: the " + std::string(segment.name) + " segment, " +
                OffsetText(segment.start) + " to " + OffsetText(segment.end) + ", " +
                std::to_string(segment.end - segment.start) + " bytes");
  }
  for (uint32_t part = 0; part < state.parts.size(); ++part) {
    // An interrupt is checked between parts, so a long listing can stop early.
    platform::CheckInterrupt();
    ListPart(state, index, sources, part, out);
  }
  // Writes out whatever is left in the buffer after the last part.
  out.Flush();
}

}  // namespace vornak
