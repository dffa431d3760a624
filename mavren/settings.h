// The disassembler's settings: section [settings] of "mavren.ini" and the command line's
// "-s KEY=VALUE", resolved into the DisSettings a run uses.
//
// "mavren.ini" and the opcode file "scm_asm.ini" are each taken from the first place that has
// them: the program folder (a tool folder that carries its own configuration), mavren/ in the
// user's configuration folder, and in each of the system's. A value given on the command line
// replaces the file's and is read by the same rules: blanks around it and one pair of quotes
// removed, at most 1023 characters, numbers read leniently as 16-bit integers. A path setting
// that contains "*" is the settings file's folder followed by what comes after the first "*";
// whatever stands before it is dropped ("*main.scm", "*" alone the folder itself). Without a
// settings file, "*" stands for the program folder.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config_search.h"

namespace mavren {

// DisSettings: what the run does with the input and how the part files look.
struct DisSettings {
  std::string input_file;       // the compiled script to read
  std::string output_dir;       // prefix of every output path; ends in a separator to name a folder
  int16_t name_opcodes = 1;     // non-zero: opcode names from the opcode file
  int16_t name_variables = 0;   // non-zero: global variable names from the opcode file
  int16_t name_labels = 0;      // non-zero: label names from the opcode file
  int16_t default_indent = 4;   // spaces before every instruction and "#mission" line
  int16_t if_block_indent = 2;  // further spaces before an instruction inside an if-block
  int16_t par_distance = 25;    // sets the opcode column's width
  int16_t pad_variables = 0;    // non-zero: unnamed global variables as "$var" and 5 digits
  std::string line_end = "\r\n";  // of every line of the part files: CR LF or LF
  int16_t exact = 0;  // non-zero: output that assembles to the input byte for byte
  // non-zero: each instruction line ends with a comment holding its offset in the compiled file,
  // and each part file begins with a comment line giving the part's number, start and end
  int16_t show_offsets = 0;

  // Where the value of a setting came from, by key, when it is not the default: the settings
  // file's path, or "--set". Messages about a value name it.
  std::map<std::string, std::string, std::less<>> origins;
  // The origin of |key|'s value; "mavren.ini" for a default.
  std::string OriginOf(std::string_view key) const;
};

// A value for one setting from the command line.
struct SettingOverride {
  std::string key;
  std::string value;
};

// Whether |key| names a setting (letter case aside).
bool IsSettingKey(std::string_view key);
// Every setting's key, in the order they are read, separated by ", ".
std::string SettingKeys();

// The settings of |ini_text|, the text of the settings file at |settings_path| (empty when there
// is none), with |overrides| taking the place of the file's values. |star_folder| ends in "/" and
// is what "*" stands for. Throws platform::Error, naming the value's origin, for a number that
// does not fit 16 bits or a value a setting does not take.
DisSettings ResolveSettings(std::string_view ini_text, std::string_view settings_path,
                            const std::string& star_folder,
                            const std::vector<SettingOverride>& overrides = {});

// A file of the disassembler's configuration, looked for where the settings say.
struct ConfigFile {
  std::string path;  // the first place that has it; when none has, the one in the program folder
  bool found = false;
  std::vector<std::string> searched;  // every place looked at, in order
};

// Looks for |file_name| ("mavren.ini", "scm_asm.ini") in the program folder |program_folder|
// (ending in "/"), then in the user's and the system's configuration folders.
ConfigFile FindConfigFile(std::string_view file_name, const std::string& program_folder,
                          const platform::Environment& env);

}  // namespace mavren
