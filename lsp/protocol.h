// The protocol's messages and types as JSON: JSON-RPC 2.0 requests, notifications and responses,
// and the Language Server Protocol's positions, ranges and locations. Reading a message checks
// what the server relies on and reports the rest as the protocol's error codes; a handler reads
// its parameters through the accessors here, which throw RequestError for a missing or mistyped
// member, so that a malformed request gets an error reply and never reaches the analysis.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "lsp/text_lines.h"

namespace lsp {

using Json = nlohmann::json;

// JSON-RPC and protocol error codes.
enum class ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

// A request that cannot be answered; the server replies with the code and message.
struct RequestError {
  ErrorCode code;
  std::string message;
};

// Messages nested deeper than this are refused as a parse error.
inline constexpr int kMaxNesting = 64;

struct Message {
  enum class Kind { kRequest, kNotification, kResponse };
  Kind kind;
  Json id;  // a request's or response's id: a number or a string
  std::string method;
  Json params;  // null when absent
};

// Reads one message body. On failure returns the error and, where the body showed one, the id to
// answer with (null otherwise, as the protocol says for a message whose id cannot be read).
struct ReadFailure {
  ErrorCode code;
  std::string message;
  Json id;
};
struct ReadResult {
  std::optional<Message> message;
  std::optional<ReadFailure> failure;
};
ReadResult ReadMessage(std::string_view body);

Json ResponseMessage(const Json& id, Json result);
Json ErrorMessage(const Json& id, ErrorCode code, std::string_view message);
Json NotificationMessage(std::string_view method, Json params);
Json RequestMessage(const Json& id, std::string_view method, Json params);

// The text of a message. Text that is no valid UTF-8 (an 8-bit source line in a message) is
// written with U+FFFD in place of each bad byte, never refused.
std::string Serialize(const Json& message);

// Member accessors for handlers: each throws RequestError kInvalidParams naming the member.
const Json& Member(const Json& object, std::string_view name);
const Json* OptionalMember(const Json& object, std::string_view name);
std::string StringMember(const Json& object, std::string_view name);
int64_t IntegerMember(const Json& object, std::string_view name);

struct Position {
  int64_t line = 0;
  int64_t character = 0;
};
struct Range {
  Position start;
  Position end;
};

Position ReadPosition(const Json& value);
Range ReadRange(const Json& value);
Json ToJson(const Position& position);
Json ToJson(const Range& range);
Json LocationJson(std::string_view uri, const Range& range);

// textDocument/... parameters: the document's URI and, where asked, the position.
struct DocumentPosition {
  std::string uri;
  Position position;
};
std::string DocumentUri(const Json& params);
DocumentPosition ReadDocumentPosition(const Json& params);

// "utf-8" or "utf-16".
std::string_view EncodingName(PositionEncoding encoding);

}  // namespace lsp
