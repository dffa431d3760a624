// How long vornak-lsp takes, after a change of a source, to publish that source's diagnostics: the
// time an editor waits from a keystroke to the error appearing or going away.
#pragma once

#include <filesystem>
#include <vector>

namespace bench {

struct Latency {
  double first_ms = 0;   // from opening the source to its first diagnostics: finding and
                         // building the project
  double median_ms = 0;  // of the changes
  double max_ms = 0;
  bool ok = false;  // every change was answered
};

// Starts |server| in |project| (a folder with project.ini and vornak.ini beside the server), opens
// the middle one of its mission files and changes it |changes| times, alternately adding and
// removing a mistyped instruction, timing each change until its diagnostics are published.
Latency MeasureLspLatency(const std::filesystem::path& server, const std::filesystem::path& project,
                          int changes);

}  // namespace bench
