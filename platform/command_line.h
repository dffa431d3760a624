// Command lines in the conventional form: options and operands in any order, "--" ends the
// options, short options may be grouped ("-qf"), a long option may be shortened to a unique prefix
// and takes its argument as "--name=VALUE" or as the next word. Each tool declares every option
// once, with its help text, in a table of OptionRow; the parser and the help block both read it.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Takes an option's argument (empty for a flag). Returns a usage error's message, or an empty
// text when the value is taken.
using OptionHandler = std::function<std::string(std::string_view argument)>;

struct OptionRow {
  std::string_view long_name;  // "output", without the dashes
  char short_name = 0;         // 'o', or 0 for a long option only
  std::string_view argument;   // the argument's name in the help ("FILE"); empty for a flag
  std::string_view help;       // "\n" continues it on the next line of the help block
  OptionHandler take;
};

// Handlers for the common options: a text stored in |field| (the last occurrence wins), a flag
// set to true.
OptionHandler StoreText(std::string* field);
OptionHandler SetFlag(bool* field);

// A flag that picks one of several values for |field| (the last one given wins).
template <typename T>
OptionHandler StoreValue(T* field, T value) {
  return [field, value](std::string_view) {
    *field = value;
    return std::string();
  };
}

// Parses the arguments after the program name against |table|, calling each option's handler in
// command-line order, and appends the operands to |operands|. Returns the message of the first
// usage error ("unrecognized option '--bogus'"), or none. Reorders |argv|.
std::optional<std::string> ParseCommandLine(int argc, char** argv, std::span<const OptionRow> table,
                                            std::vector<std::string>* operands);

// The command line of a tool that takes at most one operand: parses as ParseCommandLine does and
// stores the operand in |*operand|, left as it is when none is given. An operand beyond that one,
// or any operand when |operand| is null, is a usage error ("extra operand 'b.scm'").
std::optional<std::string> ParseToolCommandLine(int argc, char** argv,
                                                std::span<const OptionRow> table,
                                                std::string* operand);

// The options block of a help text: one line per option ("  -o, --output FILE  help"), the help
// texts aligned in one column.
std::string FormatOptionHelp(std::span<const OptionRow> table);

// Writes "PROGRAM: MESSAGE" and "Try 'PROGRAM --help' for more information." to |err|.
void PrintUsageError(std::FILE* err, std::string_view program, std::string_view message);

// The exit status of a usage error.
inline constexpr int kUsageErrorStatus = 2;

}  // namespace platform
