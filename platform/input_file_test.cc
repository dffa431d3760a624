/*
 * Tests InputFile::Open on each kind of thing a path can name, checking the fault, the descriptor,
 * the size and the reason text. It then checks both Failure wordings, the system's refusal seen by
 * a process without privileges, and that opened files are noted only while a RunScope is open.
 */
#include "platform/input_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/run_scope.h"
#include "platform/test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class InputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "input_file_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string root_;
};

TEST_F(InputFileTest, OnlyRegularFilesOpen) {
  std::ofstream(root_ + "/Main.gsr") << "NOP\r\n";
  fs::create_directory(root_ + "/folder");
  ASSERT_EQ(mkfifo((root_ + "/pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", root_ + "/pipe_link");
  fs::create_symlink("nowhere", root_ + "/dangling");
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = root_ + "/socket";
  // The address is zeroed and at most sun_path minus one bytes are copied, so the path stays
  // terminated. bind creates the socket file.
  socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  struct Case {
    std::string path;
    InputFile::Fault fault;
    std::string reason;
  };
  // A backslash and another case still find Main.gsr. A dangling link, a path through a file
  // (ENOTDIR) and a name with a zero byte all count as missing, the last even though the text
  // before the zero names a real file. A folder is unreadable with the system's EISDIR text. The
  // FIFO, the link to it, the socket and /dev/zero are refused by their kind.
  const Case cases[] = {
      {root_ + "\\MAIN.GSR", InputFile::Fault::kNone, ""},
      {root_ + "/missing.gsr", InputFile::Fault::kMissing, "No such file or directory"},
      {root_ + "/dangling", InputFile::Fault::kMissing, "No such file or directory"},
      {root_ + "/Main.gsr/inside", InputFile::Fault::kMissing, "Not a directory"},
      {root_ + "/folder", InputFile::Fault::kUnreadable, "Is a directory"},
      {root_ + "/pipe", InputFile::Fault::kNotRegular, "is a FIFO, not a regular file"},
      {root_ + "/pipe_link", InputFile::Fault::kNotRegular, "is a FIFO, not a regular file"},
      {socket_path, InputFile::Fault::kNotRegular, "is a socket, not a regular file"},
      {"/dev/zero", InputFile::Fault::kNotRegular, "is a character device, not a regular file"},
      {root_ + std::string("/Main.gsr\0junk", 14), InputFile::Fault::kMissing,
       "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const InputFile file = InputFile::Open(c.path);
    EXPECT_EQ(file.fault(), c.fault);
    if (c.fault == InputFile::Fault::kNone) {
      EXPECT_GE(file.fd(), 0);
      // Five bytes: N, O, P, CR and LF.
      EXPECT_EQ(file.size(), 5u);
    } else {
      EXPECT_EQ(file.fd(), -1);
      EXPECT_EQ(file.Reason(), c.reason);
    }
  }
  close(sock);
  EXPECT_EQ(std::string(InputFile::Open(root_ + "/pipe").Failure("pipe").what()),
            "pipe is a FIFO, not a regular file");
  EXPECT_EQ(std::string(InputFile::Open(root_ + "/folder").Failure("folder").what()),
            "Unable to read folder: Is a directory");
}

// The system's refusal is reported with its reason, for a file and for a folder on its path.
TEST_F(InputFileTest, UnreadableFilesGiveTheSystemsReason) {
  std::ofstream(root_ + "/secret.ini") << "[paths]\r\n";
  fs::create_directory(root_ + "/closed");
  std::ofstream(root_ + "/closed/inside.ini") << "[paths]\r\n";
  fs::permissions(root_, fs::perms(0755));
  fs::permissions(root_ + "/secret.ini", fs::perms::none);
  // To a process without privileges, secret.ini cannot be read and closed cannot be searched. The
  // refusal on the folder must count as unreadable, not missing.
  fs::permissions(root_ + "/closed", fs::perms(0700));
  for (const char* name : {"/secret.ini", "/closed/inside.ini"}) {
    SCOPED_TRACE(name);
    const std::string path = root_ + name;
    EXPECT_EXIT(
        {
          if (!testing::DropPrivileges()) std::_Exit(2);
          const InputFile file = InputFile::Open(path);
          std::cerr << file.Failure(path).what();
          std::_Exit(file.fault() == InputFile::Fault::kUnreadable ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Unable to read .*: Permission denied");
  }
}

TEST_F(InputFileTest, FilesOpenedAreInputsOfTheRun) {
  std::ofstream(root_ + "/project.ini") << "[script]\r\n";
  EXPECT_EQ(InputFile::Open(root_ + "/project.ini").fault(), InputFile::Fault::kNone);
  // Opened outside a RunScope, the file is not noted. Inside one, the lookup by another spelling
  // gives the text the file was opened by.
  EXPECT_EQ(InputNamedBy(root_ + "/project.ini"), std::nullopt);  // no run scope: not noted
  RunScope scope;
  EXPECT_EQ(InputFile::Open(root_ + "/PROJECT.INI").fault(), InputFile::Fault::kNone);
  EXPECT_EQ(InputNamedBy(root_ + "/project.ini"), root_ + "/PROJECT.INI");
}

}  // namespace
}  // namespace platform
