/*
 * Compiles an in-memory project for tests: LoadedState fills a fresh BuildState from the opcode
 * and IDE texts, then Compile runs CompileProject on the project's files with a captured console,
 * recording success, a thrown platform::Error's message and the printed text. DescribeDiagnostics
 * and Hex render results as strings that tests compare literally.
 */
#include "vornak/core/test_project.h"

#include <cstdlib>

#include "platform/error.h"
#include "platform/line_reader.h"
#include "vornak/core/pipeline.h"

namespace vornak {

// console_ is built from file_, so file_ must stay declared before console_, members being
// initialised in declaration order.
CapturedConsole::CapturedConsole() : file_(open_memstream(&buffer_, &size_)), console_(file_) {}

CapturedConsole::~CapturedConsole() {
  std::fclose(file_);
  std::free(buffer_);
}

// Flushing first matters because buffer_ and size_ hold the text only as of the last flush.
std::string CapturedConsole::Text() {
  std::fflush(file_);
  return std::string(buffer_, size_);
}

BuildState LoadedState(const TestProject& project) {
  BuildState state;
  platform::LineReader ide = platform::LineReader::FromMemory(project.ide);
  state.models.Load(ide);
  platform::LineReader opcodes = platform::LineReader::FromMemory(project.opcodes);
  state.opcodes.Load(opcodes, "opcodes.ini");
  state.mission_folder = project.mission_folder;
  state.part_list = {project.main_file};
  return state;
}

TestBuild Compile(const TestProject& project) {
  TestBuild build;
  build.state = LoadedState(project);
  CapturedConsole console;
  try {
    build.ok = CompileProject(&build.state, MemorySources(&project.files), console.console());
  } catch (const platform::Error& error) {
    build.error = error.what();
  }
  build.console = console.Text();
  return build;
}

TestBuild CompileMain(const std::string& main_source) {
  TestProject project;
  project.files["main.gsr"] = main_source;
  return Compile(project);
}

std::vector<std::string> DescribeDiagnostics(const Diagnostics& diagnostics) {
  // Indexed by the Severity's value, so the names must follow the enum's order.
  static constexpr const char* kSeverities[] = {"error", "warning", "note"};
  std::vector<std::string> lines;
  for (const Diagnostic& d : diagnostics.list()) {
    std::string line = d.location.file + ":" + std::to_string(d.location.line) + ":" +
                       std::to_string(d.location.column) + "+" + std::to_string(d.location.length) +
                       " " + kSeverities[static_cast<int>(d.severity)] + ": " + d.message;
    if (d.warning) line += " [" + std::string(WarningName(*d.warning)) + "]";
    lines.push_back(line);
  }
  return lines;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const char byte : bytes) {
    if (!text.empty()) text += ' ';
    // High half then low half: byte 0x7F gives "7F".
    text += kDigits[static_cast<uint8_t>(byte) >> 4];
    text += kDigits[static_cast<uint8_t>(byte) & 0xF];
  }
  return text;
}

}  // namespace vornak
