// The parser is the C library's getopt_long, told to stay silent: its own messages would name the
// program by argv[0], a path, where the tools name themselves. The message of a failure is
// rebuilt here from what getopt_long leaves behind.
#include "platform/command_line.h"

#include <getopt.h>

#include <algorithm>

namespace platform {
namespace {

// getopt_long reports a long option without a short name by this value plus its index.
constexpr int kLongOnlyBase = 256;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The message for a "?" from getopt_long: an unknown or ambiguous long option, a long option
// given an argument it does not take, or an unknown short option.
std::string Complaint(std::span<const OptionRow> table, std::string_view word, int optopt) {
  if (optopt == 0) {
    const std::string_view name = word.substr(2, word.find('=') - 2);
    const auto matches = std::count_if(table.begin(), table.end(), [&](const OptionRow& row) {
      return StartsWith(row.long_name, name);
    });
    if (matches > 1) return "option '--" + std::string(name) + "' is ambiguous";
    return "unrecognized option '" + std::string(word) + "'";
  }
  for (size_t i = 0; i < table.size(); ++i) {
    const OptionRow& row = table[i];
    if (optopt == kLongOnlyBase + static_cast<int>(i) ||
        (row.short_name != 0 && optopt == row.short_name)) {
      return "option '--" + std::string(row.long_name) + "' doesn't allow an argument";
    }
  }
  return "invalid option -- '" + std::string(1, static_cast<char>(optopt)) + "'";
}

}  // namespace

OptionHandler StoreText(std::string* field) {
  return [field](std::string_view argument) {
    *field = argument;
    return std::string();
  };
}

OptionHandler SetFlag(bool* field) {
  return [field](std::string_view) {
    *field = true;
    return std::string();
  };
}

std::optional<std::string> ParseCommandLine(int argc, char** argv, std::span<const OptionRow> table,
                                            std::vector<std::string>* operands) {
  // A leading ":" makes a missing argument come back as ":" rather than "?".
  std::string short_options = ":";
  std::vector<std::string> names;
  names.reserve(table.size());
  std::vector<option> long_options;
  for (size_t i = 0; i < table.size(); ++i) {
    const OptionRow& row = table[i];
    const bool takes_argument = !row.argument.empty();
    if (row.short_name != 0) {
      short_options += row.short_name;
      if (takes_argument) short_options += ':';
    }
    names.emplace_back(row.long_name);
    const int value = row.short_name != 0 ? row.short_name : kLongOnlyBase + static_cast<int>(i);
    long_options.push_back(
        {names.back().c_str(), takes_argument ? required_argument : no_argument, nullptr, value});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  optind = 0;  // starts the C library's parser afresh
  opterr = 0;
  for (;;) {
    const int code = getopt_long(argc, argv, short_options.c_str(), long_options.data(), nullptr);
    if (code == -1) break;
    const std::string_view word = argv[optind - 1];
    if (code == ':') {
      if (StartsWith(word, "--")) {
        return "option '" + std::string(word) + "' requires an argument";
      }
      return "option requires an argument -- '" + std::string(1, static_cast<char>(optopt)) + "'";
    }
    if (code == '?') return Complaint(table, word, optopt);
    for (size_t i = 0; i < table.size(); ++i) {
      if (long_options[i].val != code) continue;
      std::string error = table[i].take(optarg != nullptr ? optarg : "");
      if (!error.empty()) return error;
      break;
    }
  }
  for (int i = optind; i < argc; ++i) operands->emplace_back(argv[i]);
  return std::nullopt;
}

std::optional<std::string> ParseToolCommandLine(int argc, char** argv,
                                                std::span<const OptionRow> table,
                                                std::string* operand) {
  std::vector<std::string> operands;
  if (std::optional<std::string> error = ParseCommandLine(argc, argv, table, &operands)) {
    return error;
  }
  const size_t allowed = operand != nullptr ? 1 : 0;
  if (operands.size() > allowed) return "extra operand '" + operands[allowed] + "'";
  if (!operands.empty()) *operand = std::move(operands[0]);
  return std::nullopt;
}

std::string FormatOptionHelp(std::span<const OptionRow> table) {
  std::vector<std::string> heads;
  size_t width = 0;
  for (const OptionRow& row : table) {
    std::string head = row.short_name != 0 ? std::string("  -") + row.short_name + ", " : "      ";
    head.append("--").append(row.long_name);
    if (!row.argument.empty()) head.append(" ").append(row.argument);
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  std::string text;
  for (size_t i = 0; i < table.size(); ++i) {
    text += heads[i];
    text.append(width + 2 - heads[i].size(), ' ');
    for (char c : table[i].help) {
      text += c;
      if (c == '\n') text.append(width + 2, ' ');
    }
    text += '\n';
  }
  return text;
}

void PrintUsageError(std::FILE* err, std::string_view program, std::string_view message) {
  const std::string name(program);
  std::fprintf(err, "%s: %.*s\nTry '%s --help' for more information.\n", name.c_str(),
               static_cast<int>(message.size()), message.data(), name.c_str());
}

}  // namespace platform
