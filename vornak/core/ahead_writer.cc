// The thread only reads the build: the symbol lists are sorted before layout, so looking up a
// slot changes nothing, and every other table it consults is complete by then.
#include "vornak/core/ahead_writer.h"

#include <cstdint>
#include <system_error>
#include <vector>

namespace vornak {
namespace {

// The code size from which a second thread pays: below it, starting the thread and faulting in
// its memory take about as long as the half of the parts it writes.
constexpr int64_t kAheadFrom = int64_t{4} << 20;

}  // namespace

size_t AheadWriter::FirstPart(const EncodeContext& context) {
  const std::vector<ScriptPart>& parts = *context.parts;
  int64_t total = 0;
  for (const ScriptPart& part : parts) total += part.Size;
  if (total < kAheadFrom) return parts.size();
  // The thread takes the last parts, up to half of the code; the build writes the header and
  // hands the bytes on besides its own half.
  size_t first = parts.size();
  int64_t ahead = 0;
  while (first > 1 && ahead + parts[first - 1].Size <= total / 2) ahead += parts[--first].Size;
  return first;
}

AheadWriter::AheadWriter(const EncodeContext& context, size_t first)
    : context_(context), first_(first) {
  if (first_ >= context_.parts->size()) return;
  try {
    thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
  } catch (const std::system_error&) {  // no thread to be had: the build writes every part
  }
}

std::optional<std::string_view> AheadWriter::Finish() {
  if (thread_.joinable()) thread_.join();
  if (!written_) return std::nullopt;
  return std::string_view(bytes_.get(), size_);
}

void AheadWriter::Run(const std::stop_token& stop) {
  const std::vector<ScriptPart>& parts = *context_.parts;
  size_t size = 0;
  for (size_t part = first_; part < parts.size(); ++part) size += parts[part].Size;
  try {
    bytes_ = std::make_unique_for_overwrite<char[]>(size);
    char* at = bytes_.get();
    for (size_t part = first_; part < parts.size(); ++part) {
      if (stop.stop_requested()) return;
      context_.current_part = part;
      char* const end = at + parts[part].Size;
      at = WriteRecords(context_, at, end);
      if (at != end) return;
    }
  } catch (...) {  // the build writes these parts itself and meets the failure there
    return;
  }
  size_ = size;
  written_ = true;
}

}  // namespace vornak
