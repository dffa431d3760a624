// The diagnostics as an editor reads them: the real assembler runs on projects whose sources mark
// every fault with a backtick before the offending text; the marks are taken out of the files, and
// a parser of the form FILE:LINE:COLUMN: SEVERITY: MESSAGE must find each error at the line and
// column of its mark, and no error anywhere else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;

using Place = std::tuple<std::string, int, int>;  // file, line, column

constexpr char kMark = '`';

class MarkedProject {
 public:
  MarkedProject() {
    std::string pattern = (fs::temp_directory_path() / "diagnostic_locations.XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    Write("ops.ini",
          "[opcodes]\r\n0001=1,WAIT\r\n0002=1,GOTO\r\n0003=2,SET\r\n0005=0,NOP\r\n"
          "0006=-1,LIST\r\n0007=1,SHOW\r\n0008=1,LAUNCH\r\n");
    Write("game.ide", "40000, TOWER, x\r\n");
    fs::create_directory(folder_ + "/missions");
    Write("project.ini",
          "[script]\r\nmain_thread=main.gsr\r\noutput=out.scm\r\nmission_dir=missions\r\n");
  }
  ~MarkedProject() { fs::remove_all(folder_); }

  // Writes |marked| without its marks, remembering where they stood.
  void Source(const std::string& path, const std::string& marked) {
    std::string text;
    int line = 1;
    int column = 1;
    for (const char c : marked) {
      if (c == kMark) {
        marks_.insert({path, line, column});
        continue;
      }
      text += c;
      if (c == '\n') {
        ++line;
        column = 1;
      } else if (c != '\r') {
        ++column;
      }
    }
    Write(path, text);
  }

  // Runs the assembler; returns the places of the errors its standard error reports.
  std::set<Place> ErrorPlaces() {
    const std::string err = folder_ + "/stderr.txt";
    const std::string command = std::string("cd '") + folder_ + "' && '" + VORNAK_PATH +
                                "' -q --no-log --max-errors 0 --opcodes ops.ini --ide game.ide "
                                "project.ini 2>'" +
                                err + "'";
    EXPECT_NE(std::system(command.c_str()), 0);
    std::ifstream in(err);
    std::stringstream all;
    all << in.rdbuf();
    report_ = all.str();
    static const std::regex kDiagnostic(R"(^(.+?):(\d+):(\d+): (error|warning|note): (.*)$)");
    std::set<Place> places;
    std::istringstream lines(report_);
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (std::regex_match(line, match, kDiagnostic) && match[4] == "error") {
        places.insert({match[1], std::stoi(match[2]), std::stoi(match[3])});
      }
    }
    return places;
  }

  const std::set<Place>& marks() const { return marks_; }
  const std::string& report() const { return report_; }

 private:
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(folder_ + "/" + path, std::ios::binary) << text;
  }

  std::string folder_;
  std::set<Place> marks_;
  std::string report_;
};

TEST(DiagnosticLocationsTest, FindsEveryReadingFaultInEveryFile) {
  MarkedProject project;
  project.Source("main.gsr",
                 "; three files, faults in each\r\n#mission dock\r\n#mission `gone\r\n"
                 "\t`bogus 1\r\n  SET $a, 1, `2\r\n  SET `,2\r\n@`\r\n  `#define x\r\n"
                 "  SHOW `\"TOO LONG TEXT\"\r\n  `!8000\r\n");
  project.Source("missions/dock.gsr",
                 "NOP\r\n    WAIT 1, `2\r\n  SET `$b\r\n  LIST 1, 2, \"A,B\", 3\r\n");
  const std::set<Place> found = project.ErrorPlaces();
  EXPECT_EQ(found, project.marks()) << project.report();
}

TEST(DiagnosticLocationsTest, FindsEveryParameterThatSizingRefuses) {
  MarkedProject project;
  project.Source("main.gsr",
                 "#mission dock\r\n  WAIT `12x\r\n; a comment\r\n@label\r\n  LIST 1, `?, 3\r\n");
  project.Source("missions/dock.gsr", "\r\n\tNOP\r\n\tWAIT `%tower ; too large\r\n");
  EXPECT_EQ(project.ErrorPlaces(), project.marks()) << project.report();
}

TEST(DiagnosticLocationsTest, FindsEveryReferenceThatWritingCannotResolve) {
  MarkedProject project;
  project.Source("main.gsr",
                 "#mission dock\r\nNOP\r\n  GOTO `@nowhere\r\n  LAUNCH `&absent ; x\r\n"
                 "  SET `1.2.3, 1\r\n");
  project.Source("missions/dock.gsr", "@start\r\nNOP\r\n GOTO `@start\r\n GOTO `@away\r\n");
  EXPECT_EQ(project.ErrorPlaces(), project.marks()) << project.report();
}

}  // namespace
