/*
 * Tests for the framed message reader and writer. The table-driven test reads each input from
 * memory to its end through ReadAll, which turns every outcome into a string so that one
 * comparison checks a whole session. Other tests cover a body over the size limit, frames that
 * cross a pipe from another thread, and a write to a pipe whose reading end is closed.
 */
#include "lsp/transport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace lsp {
namespace {

// Every outcome of reading |input| to its end: the bodies, and "bad" for each frame skipped.
std::vector<std::string> ReadAll(MessageReader reader) {
  // The reader is taken by value, so a reader on a pipe has to be moved in.
  std::vector<std::string> outcomes;
  std::string body;
  std::string problem;
  // Only kEnd stops the loop, so the frames after a skipped one still show up; the problem text is
  // not checked.
  for (;;) {
    switch (reader.Next(&body, &problem)) {
      case MessageReader::Status::kMessage:
        outcomes.push_back(body);
        break;
      case MessageReader::Status::kBad:
        outcomes.push_back("bad");
        break;
      case MessageReader::Status::kEnd:
        return outcomes;
    }
  }
}

TEST(TransportTest, ReadsFramesAndSkipsThoseWithoutALength) {
  // Ten bytes over the limit. The expected {"{}"} shows that an overlong line is passed over
  // without making its block bad.
  const std::string long_line(kMaxHeaderLine + 10, 'x');
  const struct {
    std::string input;
    std::vector<std::string> outcomes;
  } cases[] = {
      {"Content-Length: 2\r\n\r\n{}", {"{}"}},
      {"Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]", {"{}", "[1]"}},
      {"content-length:2\nContent-Type: application/vscode-jsonrpc; charset=utf-8\n\n{}", {"{}"}},
      {"\r\n\r\nContent-Length: 2\r\n\r\n{}", {"{}"}},  // blank lines between frames
      {"X: 1\r\n\r\nContent-Length: 2\r\n\r\n{}", {"bad", "{}"}},
      {"Content-Length: two\r\n\r\nContent-Length: 2\r\n\r\n{}", {"bad", "{}"}},
      {"Content-Length: 99999999999999999999\r\n\r\n{}", {"bad"}},
      {"garbage without a colon\r\nContent-Length: 2\r\n\r\n{}", {"{}"}},
      {long_line + "\r\nContent-Length: 2\r\n\r\n{}", {"{}"}},
      {"Content-Length: 10\r\n\r\n{}", {}},  // the input ends inside the body
      {"Content-Length: 2\r\n", {}},         // and inside the header
      {"", {}},
  };
  // In the expected lists, a length too large for size_t (twenty digits) gives "bad", and its "{}"
  // is then read as a header line that the input ends inside, so nothing more follows. Input that
  // ends inside a header or a body gives no outcome at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 60));
    EXPECT_EQ(ReadAll(MessageReader::FromMemory(c.input)), c.outcomes);
  }
}

// With a limit of 100, the 101-byte body is skipped as bad, and reading goes on right after its
// 101 bytes, so the next body, exactly 100 bytes, is read.
TEST(TransportTest, SkipsABodyLargerThanTheLimit) {
  const std::string input = "Content-Length: 101\r\n\r\n" + std::string(101, ' ') +
                            "Content-Length: 100\r\n\r\n" + std::string(100, ' ');
  EXPECT_EQ(ReadAll(MessageReader::FromMemory(input, 100)),
            (std::vector<std::string>{"bad", std::string(100, ' ')}));
}

// Through a pipe, frames arrive in pieces; the writer's frames read back as written.
TEST(TransportTest, WritesAndReadsThroughAPipe) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  MessageReader reader(ends[0]);
  // Nothing has been written yet, so the first byte would block.
  EXPECT_FALSE(reader.Ready());
  // A pipe holds a limited number of bytes, so 200000 of them written from this thread before any
  // reading could block forever; the writer runs beside ReadAll instead.
  std::thread writer([&ends] {
    MessageWriter out(ends[1]);
    const std::string big(200000, 'a');
    out.Write("{\"a\":1}");
    out.Write("\"" + big + "\"");
    // Closing the writing end is what makes Next return kEnd, so that ReadAll returns.
    close(ends[1]);
  });
  const std::vector<std::string> outcomes = ReadAll(std::move(reader));
  writer.join();
  close(ends[0]);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0], "{\"a\":1}");
  // The 200000 bytes plus the two quotes around them.
  EXPECT_EQ(outcomes[1].size(), 200002u);
}

TEST(TransportTest, AWriteToAClosedOutputFails) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // With no reader left, a write on the pipe fails with EPIPE.
  close(ends[0]);
  // Otherwise SIGPIPE would end the test process before Write could return false.
  signal(SIGPIPE, SIG_IGN);
  EXPECT_FALSE(MessageWriter(ends[1]).Write("{}"));
  close(ends[1]);
}

}  // namespace
}  // namespace lsp
