// The documents the client has open: their text as the editor holds it, which takes the place of
// the file on disk for every build, and their URI and version as the client gave them. Documents
// are known by the absolute path their URI names.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "lsp/protocol.h"
#include "lsp/text_lines.h"

namespace lsp {

struct Document {
  std::string uri;  // as the client spelled it, for everything said back about the document
  int64_t version = 0;
  std::string text;
};

// One change of textDocument/didChange: a range replaced, or without a range the whole text.
struct TextChange {
  std::optional<Range> range;
  std::string text;
};

class Documents {
 public:
  void Open(const std::string& path, Document document) { open_[path] = std::move(document); }
  void Close(const std::string& path) { open_.erase(path); }

  // Applies |changes| in order to the open document at |path| and sets its version; false when
  // no such document is open.
  bool Change(const std::string& path, int64_t version, const std::vector<TextChange>& changes,
              PositionEncoding encoding);

  const Document* Find(const std::string& path) const;
  const std::map<std::string, Document>& all() const { return open_; }

 private:
  std::map<std::string, Document> open_;  // by absolute path
};

}  // namespace lsp
