/*
 * Checks ReadMessage against a table of bodies, each either read as a kind with its id or refused
 * with a code and the id to answer with. Further tests check that Serialize replaces bytes that
 * are no UTF-8 and that the accessors throw kInvalidParams.
 */
#include "lsp/protocol.h"

#include <gtest/gtest.h>

namespace lsp {
namespace {

TEST(ProtocolTest, ReadsMessagesAndNamesWhatIsWrong) {
  // A byte 0xFF alone inside a string is no UTF-8 and is refused like broken JSON. 100 brackets
  // exceed kMaxNesting. A body without jsonrpc still echoes its id, while an array id is answered
  // with null.
  const struct {
    std::string body;
    std::optional<Message::Kind> kind;  // none: refused with |code|
    int code;
    Json id;
  } cases[] = {
      {R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})", Message::Kind::kRequest, 0, 1},
      {R"({"jsonrpc":"2.0","id":"a","method":"x","params":null})", Message::Kind::kRequest, 0, "a"},
      {R"({"jsonrpc":"2.0","method":"exit"})", Message::Kind::kNotification, 0, nullptr},
      {R"({"jsonrpc":"2.0","id":3,"result":null})", Message::Kind::kResponse, 0, 3},
      {"{", std::nullopt, -32700, nullptr},
      {"\"\xFF\"", std::nullopt, -32700, nullptr},
      {std::string(100, '[') + std::string(100, ']'), std::nullopt, -32700, nullptr},
      {"[]", std::nullopt, -32600, nullptr},
      {R"({"id":4,"method":"x"})", std::nullopt, -32600, 4},
      {R"({"jsonrpc":"2.0","id":5})", std::nullopt, -32600, 5},
      {R"({"jsonrpc":"2.0","id":6,"method":7})", std::nullopt, -32600, 6},
      {R"({"jsonrpc":"2.0","id":7,"method":"x","params":"text"})", std::nullopt, -32600, 7},
      {R"({"jsonrpc":"2.0","id":[1],"method":"x"})", std::nullopt, -32600, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 60));
    const ReadResult read = ReadMessage(c.body);
    if (c.kind) {
      ASSERT_TRUE(read.message);
      EXPECT_EQ(read.message->kind, *c.kind);
      // Json compares by value, so 1 and "a" match the ids read.
      EXPECT_EQ(read.message->id, c.id);
    } else {
      ASSERT_TRUE(read.failure);
      EXPECT_EQ(static_cast<int>(read.failure->code), c.code);
      EXPECT_EQ(read.failure->id, c.id);
    }
  }
}

TEST(ProtocolTest, WritesTextThatIsNoUtf8WithReplacements) {
  const std::string text = Serialize(NotificationMessage("m", {{"message", "bad \xE9 byte"}}));
  // 0xE9 alone is no UTF-8; EF BF BD is the UTF-8 encoding of U+FFFD.
  EXPECT_NE(text.find("bad \xEF\xBF\xBD byte"), std::string::npos) << text;
}

TEST(ProtocolTest, AccessorsRefuseMissingAndMistypedMembers) {
  const Json params = Json::parse(R"({"textDocument":{"uri":"file:///a.gsr"},
                                      "position":{"line":2,"character":5},
                                      "range":{"start":{"line":3,"character":0},
                                               "end":{"line":2,"character":0}}})");
  const DocumentPosition at = ReadDocumentPosition(params);
  EXPECT_EQ(at.uri, "file:///a.gsr");
  EXPECT_EQ(at.position.line, 2);
  EXPECT_EQ(at.position.character, 5);
  // Runs a reader and returns the code of the RequestError it throws, or 0 when it returns
  // normally.
  const auto code = [](auto read) {
    try {
      read();
    } catch (const RequestError& error) {
      return static_cast<int>(error.code);
    }
    return 0;
  };
  EXPECT_EQ(code([&] { ReadRange(params["range"]); }), -32602);  // ends before it starts
  EXPECT_EQ(code([&] { StringMember(params, "missing"); }), -32602);
  // uri is a string and 1.5 is a float, so both fail the integer check.
  EXPECT_EQ(code([&] { IntegerMember(params["textDocument"], "uri"); }), -32602);
  EXPECT_EQ(code([&] { IntegerMember(Json::parse(R"({"n":1.5})"), "n"); }), -32602);
  // Member on a non-object throws instead of returning.
  EXPECT_EQ(code([&] { Member(Json::array(), "x"); }), -32602);
}

}  // namespace
}  // namespace lsp
