/*
 * Keeps each open document's text, version and URI in a map keyed by path. Change applies the
 * edits of one didChange in order. Each range becomes byte offsets in the text as the earlier
 * edits have left it, counted in the session's position encoding. Find gives null for a path that
 * is not open.
 */
#include "lsp/documents.h"

namespace lsp {

bool Documents::Change(const std::string& path, int64_t version,
                       const std::vector<TextChange>& changes, PositionEncoding encoding) {
  const auto found = open_.find(path);
  if (found == open_.end()) return false;
  Document& document = found->second;
  for (const TextChange& change : changes) {
    // A change without a range replaces the whole text.
    if (!change.range) {
      document.text = change.text;
      continue;
    }
    // Positions past a line's end or the text's end mean the end, as the protocol says.
    const TextLines lines(document.text);
    const size_t begin =
        lines.Offset(change.range->start.line, change.range->start.character, encoding);
    // An end before the start is raised to the start, so the change becomes an insertion.
    const size_t end = std::max(
        begin, lines.Offset(change.range->end.line, change.range->end.character, encoding));
    document.text.replace(begin, end - begin, change.text);
  }
  // The version is set even when |changes| is empty.
  document.version = version;
  return true;
}

const Document* Documents::Find(const std::string& path) const {
  const auto found = open_.find(path);
  return found == open_.end() ? nullptr : &found->second;
}

}  // namespace lsp
