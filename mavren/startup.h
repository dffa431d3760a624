// The disassembler's run from start to end: the settings, the progress display on standard
// error, the opcode file, and the disassembly of the input file into part files.
#pragma once

#include <cstdio>
#include <string>

#include "mavren/options.h"
#include "platform/config_search.h"

namespace mavren {

// What a run needs from the process around it.
struct RunContext {
  std::string program_folder;  // ends in "/"; a tool folder's configuration lies in it
  platform::Environment environment = platform::ProcessEnvironment();
  std::FILE* out = stdout;  // the list of files written, with --verbose
  std::FILE* err = stderr;  // the progress display
};

// Runs the program: settings, opcode file, disassembly. Throws platform::Error on any stop; the
// part files finished before it stay, the one being written is removed.
void RunMavren(const Options& options, const RunContext& context);

}  // namespace mavren
