#include "mavren/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/error.h"
#include "platform/run_scope.h"

namespace mavren {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mavren-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern + "/";
  }
  void TearDown() override { fs::remove_all(folder_); }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ + name, std::ios::binary) << bytes;
  }
  std::optional<std::string> ReadBack(const std::string& name) {
    std::ifstream in(folder_ + name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string ErrorOf(const std::function<void()>& run) {
    try {
      run();
    } catch (const platform::Error& error) {
      std::string message = error.what();
      return message.rfind(folder_, 0) == 0 ? message.substr(folder_.size()) : message;
    }
    return "no error";
  }

  std::string folder_;
};

TEST_F(FilesTest, ReadWholeFile) {
  const std::string bytes = std::string("\x02\x00\r\n\x1A", 5) + std::string(3 << 20, 'x');
  WriteFile("main.scm", bytes);
  EXPECT_EQ(ReadWholeFile(folder_ + "main.scm", "input file").text(), bytes);
  EXPECT_EQ(ReadWholeFile(folder_ + "MAIN.SCM", "input file").text(), bytes);  // case is matched
  WriteFile("empty.scm", "");
  EXPECT_EQ(ReadWholeFile(folder_ + "empty.scm", "input file").text(), "");
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile(folder_ + "missing.scm", "input file"); }),
            "missing.scm: unable to read the input file: No such file or directory");
}

// Only a regular file is read: a FIFO would hold the run until a writer came, and a device never
// ends. Each is refused before anything is read from it.
TEST_F(FilesTest, InputsMustBeRegularFiles) {
  fs::create_directory(folder_ + "folder.scm");
  ASSERT_EQ(mkfifo((folder_ + "pipe.scm").c_str(), 0600), 0);
  fs::create_symlink(folder_ + "pipe.scm", folder_ + "link.scm");
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {folder_ + "folder.scm", "folder.scm: unable to read the input file: Is a directory"},
      {folder_ + "pipe.scm", "pipe.scm: the input file is a FIFO, not a regular file"},
      {folder_ + "link.scm", "link.scm: the input file is a FIFO, not a regular file"},
      {"/dev/zero", "/dev/zero: the input file is a character device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ErrorOf([&] { ReadWholeFile(c.path, "input file"); }), c.message);
    EXPECT_EQ(ErrorOf([&] { ScriptFile file(c.path); }), c.message);
  }
}

// A compiled file larger than the disassembler can use is read in memory only as far as an
// instruction can begin; the rest is read where a walk leads, and reads the same.
TEST_F(FilesTest, ScriptFileReadsPastItsHeadOnDemand) {
  std::string bytes(3 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251 + 1);
  WriteFile("large.scm", bytes);
  ScriptFile file(folder_ + "large.scm");
  const ScriptImage image = file.image();
  EXPECT_EQ(image.size, static_cast<int64_t>(bytes.size()));
  EXPECT_LT(image.head.size(), size_t{800000});
  ByteReader reader(image, "large.scm");
  auto expect_text_at = [&](int64_t offset, int size) {
    SCOPED_TRACE(offset);
    reader.Seek(offset);
    EXPECT_EQ(reader.ReadText(size, "text"), bytes.substr(offset, size));
  };
  expect_text_at(static_cast<int64_t>(image.head.size()) - 3, 8);  // across the head's end
  expect_text_at(2 << 20, 24);
  expect_text_at(static_cast<int64_t>(bytes.size()) - 8, 8);
  // The text of one field stays valid while the next field loads another block.
  const int64_t block_end = (1 << 20) + static_cast<int64_t>(image.head.size() & ~4095);
  reader.Seek(block_end - 5);
  const std::string_view text = reader.ReadText(5, "text");
  reader.ReadText(8, "text");
  EXPECT_EQ(text, bytes.substr(block_end - 5, 5));
  reader.Seek(static_cast<int64_t>(bytes.size()) - 2);
  EXPECT_THROW(reader.ReadInt32("value"), platform::Error);

  // A file cut short while it is read reads as ending there.
  ASSERT_EQ(truncate((folder_ + "large.scm").c_str(), 1 << 20), 0);
  reader.Seek(static_cast<int64_t>(bytes.size()) - 100);
  EXPECT_THROW(reader.ReadInt32("value"), platform::Error);
}

TEST_F(FilesTest, FinishedPartsStayAndTheOneBeingWrittenIsRemoved) {
  WriteFile("second.gsr", "an earlier run");
  {
    PartFiles files(nullptr);
    files.Start(100, {folder_ + "first.gsr", folder_ + "second.gsr"});
    files.BeginPart(folder_ + "first.gsr");
    files.Write("one\r\n");
    files.Write("two\r\n");
    files.EndPart(50);
    files.BeginPart(folder_ + "SECOND.gsr");  // replaces second.gsr
    files.Write("three\r\n");
  }  // the run stopped
  EXPECT_EQ(ReadBack("first.gsr"), "one\r\ntwo\r\n");
  EXPECT_EQ(ReadBack("second.gsr"), std::nullopt);
  EXPECT_EQ(ReadBack("SECOND.gsr"), std::nullopt);
}

// A part file is always a new file: a link standing at its path is replaced, not written through,
// so neither the file a symbolic link leads to nor a hard link's twin changes, even when the run
// stops while writing; a dangling link creates nothing where it points.
TEST_F(FilesTest, LinksAtAPartPathAreReplaced) {
  fs::create_directory(folder_ + "out");
  WriteFile("outside.txt", "outside");
  WriteFile("twin.txt", "twin");
  fs::create_symlink(folder_ + "outside.txt", folder_ + "out/soft.gsr");
  fs::create_hard_link(folder_ + "twin.txt", folder_ + "out/hard.gsr");
  fs::create_symlink(folder_ + "nowhere.txt", folder_ + "out/dangling.gsr");
  {
    PartFiles files(nullptr);
    for (const char* name : {"soft.gsr", "hard.gsr", "dangling.gsr"}) {
      files.Start(0, {folder_ + "out/" + name});
      files.BeginPart(folder_ + "out/" + name);
      files.Write(std::string(name) + "\r\n");
      files.EndPart(0);
    }
    files.BeginPart(folder_ + "out/soft.gsr");
    files.Write("cut short");
  }
  EXPECT_EQ(ReadBack("outside.txt"), "outside");
  EXPECT_EQ(ReadBack("twin.txt"), "twin");
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ + "nowhere.txt")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ + "out/soft.gsr")));
  EXPECT_EQ(ReadBack("out/hard.gsr"), "hard.gsr\r\n");
  EXPECT_EQ(ReadBack("out/dangling.gsr"), "dangling.gsr\r\n");
  EXPECT_FALSE(fs::is_symlink(folder_ + "out/dangling.gsr"));
}

TEST_F(FilesTest, SpecialFilesAndInputsAtAPartPathStop) {
  platform::RunScope scope;
  fs::create_directory(folder_ + "taken.gsr");
  ASSERT_EQ(mkfifo((folder_ + "pipe.gsr").c_str(), 0600), 0);
  WriteFile("input.gsr", "read by the run");
  ReadWholeFile(folder_ + "input.gsr", "input file");
  fs::create_hard_link(folder_ + "input.gsr", folder_ + "twin.gsr");
  PartFiles files(nullptr);
  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"taken.gsr", "taken.gsr: a folder stands at the part file's path"},
      {"pipe.gsr", "pipe.gsr: a FIFO stands at the part file's path"},
      {"INPUT.gsr",
       "Output " + folder_ + "INPUT.gsr is also an input of this run (" + folder_ + "input.gsr)"},
      {"twin.gsr",
       "Output " + folder_ + "twin.gsr is also an input of this run (" + folder_ + "input.gsr)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = [&] { files.Start(0, {folder_ + "other.gsr", folder_ + c.name}); };
    EXPECT_EQ(ErrorOf(start), c.message);
    EXPECT_EQ(ErrorOf([&] { files.BeginPart(folder_ + c.name); }), c.message);
  }
  EXPECT_EQ(ReadBack("input.gsr"), "read by the run");
  EXPECT_TRUE(fs::is_fifo(folder_ + "pipe.gsr"));
}

TEST_F(FilesTest, CreateAndWriteFailuresStop) {
  PartFiles files(nullptr);
  EXPECT_EQ(ErrorOf([&] { files.BeginPart(folder_ + "no/such/folder/main.gsr"); }),
            "no/such/folder/main.gsr: unable to create the file: No such file or directory");
  // A write the system refuses (here past a file size limit) stops the run, and the file goes.
  struct rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlim_t earlier = limit.rlim_cur;
  limit.rlim_cur = 1000;
  const auto earlier_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  files.BeginPart(folder_ + "full.gsr");
  const std::string error = ErrorOf([&] { files.Write(std::string(1 << 16, 'x')); });
  limit.rlim_cur = earlier;
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, earlier_handler);
  EXPECT_EQ(error, "full.gsr: unable to write the file: File too large");
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ + "full.gsr")));
}

}  // namespace
}  // namespace mavren
