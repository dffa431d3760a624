// Every setting is one entry of kSettings: its key, its default text and how its value is stored.
// The entries are read in table order, so of several bad values the first in the table is
// reported.
#include "mavren/settings.h"

#include "platform/error.h"
#include "platform/ini_file.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace mavren {
namespace {

constexpr std::string_view kSection = "settings";
constexpr std::string_view kTool = "mavren";
constexpr std::string_view kCommandLine = "--set";
// A setting's value holds at most this many characters; the rest is cut.
constexpr size_t kMaxValueLength = 1023;

// One setting's value as read, with what a setting needs to store it.
class SettingValue {
 public:
  SettingValue(std::string_view key, std::string text, std::string_view origin,
               const std::string& star_folder)
      : key_(key), text_(std::move(text)), origin_(origin), star_folder_(star_folder) {}

  const std::string& text() const { return text_; }

  // The "*" rule: a value with a "*" is the folder followed by what comes after the first "*".
  std::string Path() const {
    const size_t star = text_.find('*');
    return star == std::string::npos ? text_ : star_folder_ + text_.substr(star + 1);
  }

  // The number the text begins with, nearest integer; 0 for a text that is no number.
  int16_t Number() const {
    const std::optional<int16_t> result = platform::RoundToInt16(platform::ReadNumber(text_));
    if (!result) throw Invalid("is outside -32768 to 32767");
    return *result;
  }

  // "ORIGIN: the setting KEY=VALUE " and |complaint|.
  platform::Error Invalid(std::string_view complaint) const {
    return platform::Error(std::string(origin_) + ": the setting " + std::string(key_) + "=" +
                           platform::Excerpt(text_) + " " + std::string(complaint));
  }

 private:
  std::string_view key_;
  std::string text_;
  std::string_view origin_;
  const std::string& star_folder_;
};

struct Setting {
  std::string_view key;
  std::string_view default_value;
  void (*store)(const SettingValue& value, DisSettings* settings);
};

const Setting kSettings[] = {
    {"inputfile", "", [](const SettingValue& v, DisSettings* s) { s->input_file = v.Path(); }},
    {"outputdir", "", [](const SettingValue& v, DisSettings* s) { s->output_dir = v.Path(); }},
    {"nameopcodes", "1",
     [](const SettingValue& v, DisSettings* s) { s->name_opcodes = v.Number(); }},
    {"namevariables", "0",
     [](const SettingValue& v, DisSettings* s) { s->name_variables = v.Number(); }},
    {"namelabels", "0", [](const SettingValue& v, DisSettings* s) { s->name_labels = v.Number(); }},
    {"defaultindent", "4",
     [](const SettingValue& v, DisSettings* s) { s->default_indent = v.Number(); }},
    {"ifblockindent", "2",
     [](const SettingValue& v, DisSettings* s) { s->if_block_indent = v.Number(); }},
    {"pardistance", "25",
     [](const SettingValue& v, DisSettings* s) { s->par_distance = v.Number(); }},
    {"padvariables", "0",
     [](const SettingValue& v, DisSettings* s) { s->pad_variables = v.Number(); }},
    {"lineends", "crlf",
     [](const SettingValue& v, DisSettings* s) {
       if (platform::EqualsIgnoringAsciiCase(v.text(), "crlf")) {
         s->line_end = "\r\n";
       } else if (platform::EqualsIgnoringAsciiCase(v.text(), "lf")) {
         s->line_end = "\n";
       } else {
         throw v.Invalid("is neither crlf nor lf");
       }
     }},
    {"exact", "0", [](const SettingValue& v, DisSettings* s) { s->exact = v.Number(); }},
    {"showoffsets", "0",
     [](const SettingValue& v, DisSettings* s) { s->show_offsets = v.Number(); }},
};

}  // namespace

std::string DisSettings::OriginOf(std::string_view key) const {
  const auto origin = origins.find(key);
  return origin == origins.end() ? "mavren.ini" : origin->second;
}

bool IsSettingKey(std::string_view key) {
  for (const Setting& setting : kSettings) {
    if (platform::EqualsIgnoringAsciiCase(setting.key, key)) return true;
  }
  return false;
}

std::string SettingKeys() {
  std::string keys;
  for (const Setting& setting : kSettings) {
    if (!keys.empty()) keys += ", ";
    keys += setting.key;
  }
  return keys;
}

DisSettings ResolveSettings(std::string_view ini_text, std::string_view settings_path,
                            const std::string& star_folder,
                            const std::vector<SettingOverride>& overrides) {
  DisSettings settings;
  for (const Setting& setting : kSettings) {
    // The last value given on the command line counts, else the file's, else the default.
    std::optional<std::string_view> value;
    std::string_view origin = kCommandLine;
    for (auto it = overrides.rbegin(); it != overrides.rend() && !value; ++it) {
      if (platform::EqualsIgnoringAsciiCase(it->key, setting.key)) {
        value = platform::ProfileValue(it->value);
      }
    }
    if (!value) {
      value = platform::FindProfileValue(ini_text, kSection, setting.key);
      origin = settings_path;
    }
    if (value) {
      settings.origins.emplace(setting.key, origin);
    } else {
      value = setting.default_value;
      origin = {};
    }
    setting.store(SettingValue(setting.key, std::string(value->substr(0, kMaxValueLength)), origin,
                               star_folder),
                  &settings);
  }
  return settings;
}

ConfigFile FindConfigFile(std::string_view file_name, const std::string& program_folder,
                          const platform::Environment& env) {
  ConfigFile file;
  file.searched.push_back(program_folder + std::string(file_name));
  for (const std::string& folder : platform::UserAndSystemConfigFolders(kTool, env)) {
    file.searched.push_back(folder + std::string(file_name));
  }
  const std::optional<size_t> first = platform::FirstExistingFile(file.searched);
  file.found = first.has_value();
  file.path = file.searched[first.value_or(0)];
  return file;
}

}  // namespace mavren
