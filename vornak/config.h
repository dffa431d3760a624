// Start-up of a build. The tool configuration ([paths] op, ide) names the opcode definition file
// and the game's IDE file; the project file named on the command line ([script] main_thread,
// output, mission_dir) names the main source file, the compiled file to write and the folder of
// the mission files. Options may stand in for each of these, and a main source file may be built
// without a project file. Relative paths are taken from the current directory. Every path is
// checked before anything is compiled, and each failed check ends the start-up with its own
// message.
#pragma once

#include <string>

#include "vornak/core/build_state.h"
#include "vornak/options.h"

namespace vornak {

inline constexpr size_t kMaxPathLength = 255;  // a longer configured path is cut to this length

// Checks the tool configuration at |tool_config_path| and the two files it names, then loads the
// IDE file into state->models and the opcode file into state->opcodes. options.opcodes and
// options.ide stand in for the configuration's paths; with both given it is not read at all.
// Throws platform::Error with the check's message; the failure is recorded in state->diagnostics
// too, at the line of the configuration that names the file where there is one, in plainer words
// where the check's message misleads.
void InitialiseAssembler(const std::string& tool_config_path, const Options& options,
                         BuildState* state);

// Reads the project file options.operand, checks its paths, creates the temporary file that will
// replace the output file (not for a check), and makes the main source file PartList entry 0. An
// operand ending in ".gsr" is the main source file itself: its missions lie in its folder and the
// output is its path with ".scm". options.output and options.mission_dir stand in for either.
// Throws platform::Error, recorded as InitialiseAssembler records it.
void OpenProject(const Options& options, BuildState* state);

}  // namespace vornak
