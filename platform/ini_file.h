// Profile (INI) files: sections in square brackets, lines of key "=" value, ";" comment lines.
//
// Reading: section and key names match without regard to case and the first match wins (a section
// name that occurs twice is looked up, and edited, in its first occurrence only); blanks around the
// value and one pair of enclosing quotation marks (single or double) are removed; a missing file,
// section or key gives the caller's default.
//
// Writing: an existing key's line is replaced in place and every other byte of the file is kept;
// a new key goes right after the last entry of its section; a missing section is appended at the
// end; a missing file is created. New lines end with CR LF, and a CR, LF or zero byte in a value is
// written as a space, so no value can end its line and forge lines of its own. The file is
// replaced atomically, so a crash never leaves it half written.
//
// Files may open with a UTF-8 byte-order mark, which is no part of their first line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr size_t kNoLengthLimit = static_cast<size_t>(-1);

// |path| is a stored path text (see paths.h). A value longer than |max_length| is cut to it. A
// file that is there but cannot be read, or is no regular file, throws Error naming it.
std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view default_value,
                              size_t max_length = kNoLengthLimit);

// Same rules, on the text of a file already in memory.
std::string ReadProfileStringFromText(std::string_view file_text, std::string_view section,
                                      std::string_view key, std::string_view default_value,
                                      size_t max_length = kNoLengthLimit);

// The value of |key| in |section| of a profile text, read by the rules above; none when the
// section or the key is missing.
std::optional<std::string_view> FindProfileValue(std::string_view file_text,
                                                 std::string_view section, std::string_view key);

// A value as a profile file means it: the text after "=" with the blanks around it and one pair of
// enclosing quotation marks removed. For values that come from elsewhere but follow the same rules.
std::string_view ProfileValue(std::string_view raw);
// Where the line that ReadProfileString takes |key| of |section| from stands in a file's text.
struct ProfileKeyLine {
  int64_t line;      // 1-based
  int64_t column;    // 1-based byte column of the value as read (blanks and quotes removed)
  int64_t length;    // bytes of that value
  std::string text;  // the line, without its line end
};
// None when the file cannot be read or has no such key. For messages about a configured value.
std::optional<ProfileKeyLine> FindProfileKeyLine(const std::string& path, std::string_view section,
                                                 std::string_view key);
std::optional<ProfileKeyLine> FindProfileKeyLineInText(std::string_view file_text,
                                                       std::string_view section,
                                                       std::string_view key);

// Sets |key| = |value| in |section|. Throws Error("Unable to write to " + path) on failure.
void WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

struct ProfileEntry {
  std::string key;
  std::string value;
};

// An existing file larger than this is no profile file the tools wrote, and is not edited.
inline constexpr uint64_t kMaxEditedProfileSize = uint64_t{1} << 20;

// Sets each of |entries| in |section|, in their order, as that many WriteProfileString calls
// would, but in one replacement of the file: it holds either all of them or none. An existing
// file that cannot be read, or is larger than kMaxEditedProfileSize, is replaced by one holding
// only |entries|; |notice|, when given, then says so, and it names the path's kind when the
// Error is thrown because something other than a regular file stands there.
void WriteProfileStrings(const std::string& path, std::string_view section,
                         const std::vector<ProfileEntry>& entries, std::string* notice = nullptr);

// The edit that WriteProfileString makes, on a file's text in memory; returns the new text.
std::string SetProfileStringInText(std::string_view file_text, std::string_view section,
                                   std::string_view key, std::string_view value);

}  // namespace platform
