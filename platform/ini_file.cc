// Profile files read and edited as whole texts. One walk over the lines finds, for a section and a
// key, both the key's line (to read or replace it) and the place a new key would go, so reading
// and writing agree on which line is meant: the first section of the name, the first key of the
// name within it. Every byte the edit does not touch is copied through unchanged.
#include "platform/ini_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/input_file.h"
#include "platform/replacing_file.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr std::string_view kNewLineEnd = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

enum class LineKind { kOther, kSectionHead, kKey };

// Sorts one line (without its line end) and gives the section name or the key and its raw value.
LineKind Classify(std::string_view line, std::string_view* name, std::string_view* value) {
  std::string_view text = TrimBlanks(line);
  if (text.empty() || text.front() == ';') return LineKind::kOther;
  if (text.front() == '[') {
    text.remove_prefix(1);
    *name = TrimBlanks(text.substr(0, text.find(']')));
    return LineKind::kSectionHead;
  }
  size_t equals = text.find('=');
  if (equals == std::string_view::npos) return LineKind::kOther;
  *name = TrimBlanks(text.substr(0, equals));
  *value = text.substr(equals + 1);
  return LineKind::kKey;
}

// Where a key stands in a profile text, or where it would be added.
struct KeyPlace {
  bool section_found = false;
  bool key_found = false;
  // The key's line without its line end, when found.
  size_t key_line_start = 0;
  size_t key_line_end = 0;
  std::string_view raw_value;
  // A new key goes here: after the section's last key line, or after its head.
  size_t insert_at = 0;
  bool insert_after_line_end = true;  // false when that line is the last and has no line end
};

KeyPlace FindKey(std::string_view text, std::string_view section, std::string_view key) {
  KeyPlace place;
  bool in_section = false;
  // A byte-order mark opens the first line but is no part of it.
  size_t start = text.size() - WithoutByteOrderMark(text).size();
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
    size_t content_end = lf == std::string_view::npos ? text.size() : lf;
    if (content_end > start && text[content_end - 1] == '\r') --content_end;
    std::string_view name;
    std::string_view value;
    LineKind kind = Classify(text.substr(start, content_end - start), &name, &value);
    if (kind == LineKind::kSectionHead) {
      if (in_section) break;  // only the first section of the name counts
      if (EqualsIgnoringAsciiCase(name, section)) {
        in_section = place.section_found = true;
        place.insert_at = next;
        place.insert_after_line_end = lf != std::string_view::npos;
      }
    } else if (kind == LineKind::kKey && in_section) {
      if (EqualsIgnoringAsciiCase(name, key)) {
        place.key_found = true;
        place.key_line_start = start;
        place.key_line_end = content_end;
        place.raw_value = value;
        return place;
      }
      place.insert_at = next;
      place.insert_after_line_end = lf != std::string_view::npos;
    }
    start = next;
  }
  return place;
}

// The whole content of an open file; false when a read fails, with the reason in |error|.
bool ReadAll(const InputFile& file, std::string* text, int* error) {
  text->clear();
  text->reserve(file.size());
  char block[65536];
  for (;;) {
    const ssize_t count = read(file.fd(), block, sizeof block);
    if (count > 0) {
      text->append(block, static_cast<size_t>(count));
    } else if (count == 0) {
      return true;
    } else if (errno != EINTR) {
      *error = errno;
      return false;
    }
  }
}

bool IsFolder(const InputFile& file) {
  return file.fault() == InputFile::Fault::kUnreadable && file.error_number() == EISDIR;
}

// Characters that would end a value's line in the file, or cut it short for a reader: a value
// written with them could forge lines of its own.
bool BreaksLine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

std::string_view ProfileValue(std::string_view raw) {
  std::string_view value = TrimBlanks(raw);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view default_value,
                              size_t max_length) {
  const InputFile file = InputFile::Open(path);
  // A folder is no file: like a missing one, it leaves every key at its default.
  if (file.fault() == InputFile::Fault::kMissing || IsFolder(file)) {
    return std::string(default_value.substr(0, max_length));
  }
  if (file.fault() != InputFile::Fault::kNone) throw file.Failure(path);
  std::string text;
  int error = 0;
  if (!ReadAll(file, &text, &error)) throw UnreadableFileError(path, error);
  return ReadProfileStringFromText(text, section, key, default_value, max_length);
}

std::string ReadProfileStringFromText(std::string_view file_text, std::string_view section,
                                      std::string_view key, std::string_view default_value,
                                      size_t max_length) {
  KeyPlace place = FindKey(file_text, section, key);
  std::string_view value = place.key_found ? ProfileValue(place.raw_value) : default_value;
  return std::string(value.substr(0, max_length));
}

std::optional<std::string_view> FindProfileValue(std::string_view file_text,
                                                 std::string_view section, std::string_view key) {
  KeyPlace place = FindKey(file_text, section, key);
  if (!place.key_found) return std::nullopt;
  return ProfileValue(place.raw_value);
}

std::optional<ProfileKeyLine> FindProfileKeyLine(const std::string& path, std::string_view section,
                                                 std::string_view key) {
  const InputFile file = InputFile::Open(path);
  if (file.fault() != InputFile::Fault::kNone || IsFolder(file)) return std::nullopt;
  std::string text;
  int error = 0;
  if (!ReadAll(file, &text, &error)) return std::nullopt;
  return FindProfileKeyLineInText(text, section, key);
}

std::optional<ProfileKeyLine> FindProfileKeyLineInText(std::string_view file_text,
                                                       std::string_view section,
                                                       std::string_view key) {
  const KeyPlace place = FindKey(file_text, section, key);
  if (!place.key_found) return std::nullopt;
  const std::string_view line =
      file_text.substr(place.key_line_start, place.key_line_end - place.key_line_start);
  const std::string_view value = ProfileValue(place.raw_value);
  ProfileKeyLine found;
  found.line = 1;
  for (size_t at = 0; at < place.key_line_start; ++at) found.line += file_text[at] == '\n';
  found.column = static_cast<int64_t>(value.data() - line.data()) + 1;
  found.length = static_cast<int64_t>(value.size());
  found.text = std::string(line);
  return found;
}

std::string SetProfileStringInText(std::string_view file_text, std::string_view section,
                                   std::string_view key, std::string_view value) {
  std::string key_line;
  key_line.reserve(key.size() + 1 + value.size());
  key_line.append(key).append("=");
  for (const char c : value) key_line.push_back(BreaksLine(c) ? ' ' : c);

  KeyPlace place = FindKey(file_text, section, key);
  std::string result;
  result.reserve(file_text.size() + section.size() + key_line.size() + 8);
  if (place.key_found) {
    result.append(file_text.substr(0, place.key_line_start));
    result.append(key_line);
    result.append(file_text.substr(place.key_line_end));  // the line's own line end and the rest
  } else if (place.section_found) {
    result.append(file_text.substr(0, place.insert_at));
    if (!place.insert_after_line_end) result.append(kNewLineEnd);
    result.append(key_line).append(kNewLineEnd);
    result.append(file_text.substr(place.insert_at));
  } else {
    result.append(file_text);
    if (!result.empty() && result.back() != '\n') result.append(kNewLineEnd);
    result.append("[").append(section).append("]").append(kNewLineEnd);
    result.append(key_line).append(kNewLineEnd);
  }
  return result;
}

void WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  WriteProfileStrings(path, section, {{std::string(key), std::string(value)}});
}

void WriteProfileStrings(const std::string& path, std::string_view section,
                         const std::vector<ProfileEntry>& entries, std::string* notice) {
  const Error failure("Unable to write to " + path);
  std::string edited;
  const InputFile file = InputFile::Open(path);
  auto note = [notice](std::string text) {
    if (notice) *notice = std::move(text);
  };
  if (IsFolder(file)) throw failure;
  if (file.fault() == InputFile::Fault::kNotRegular) {
    note(file.Failure(path).what());
    throw failure;
  }
  if (file.fault() == InputFile::Fault::kUnreadable) {
    note(path + " cannot be read (" + file.Reason() + "); a new one replaces it");
  } else if (file.fault() == InputFile::Fault::kNone) {
    int error = 0;
    if (file.size() > kMaxEditedProfileSize) {
      note(path + " is larger than " + std::to_string(kMaxEditedProfileSize >> 20) +
           " MB, more than a profile file holds; a new one replaces it");
    } else if (!ReadAll(file, &edited, &error)) {
      edited.clear();
      note(path + " cannot be read (" + std::strerror(error) + "); a new one replaces it");
    }
  }
  for (const ProfileEntry& entry : entries) {
    edited = SetProfileStringInText(edited, section, entry.key, entry.value);
  }
  std::optional<ReplacingFile> replacement = ReplacingFile::Create(path);
  if (!replacement || !replacement->Write(edited) || !replacement->Commit()) throw failure;
}

}  // namespace platform
