/*
 * Turns JSON-RPC message bodies into Message values and builds outgoing messages, all as
 * nlohmann::json. ReadMessage bounds the nesting, parses without exceptions and checks the
 * envelope. On failure it returns a ReadFailure with the error code and, when one could be read,
 * the id to answer with. The member accessors and position readers serve handlers: on a missing,
 * mistyped, too large, negative or reversed value they throw RequestError with kInvalidParams. A
 * handler's caller can therefore answer a bad request with an error instead of reading on.
 */
#include "lsp/protocol.h"

namespace lsp {
namespace {

// Being noreturn, it serves callers such as Member as a guard, so they can go on to use the value
// unconditionally.
[[noreturn]] void InvalidParams(std::string message) {
  throw RequestError{ErrorCode::kInvalidParams, std::move(message)};
}

// The deepest nesting of arrays and objects in |text|, outside strings; counting stops past
// |limit|. Parsing and destroying a value are recursive, so depth is bounded before either.
int Nesting(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  // Scanning stops once deepest passes limit, so 100 opening brackets with a limit of 64 are read
  // only up to the 65th. A backslash skips the next character, so an escaped quote does not end a
  // string. Brackets inside strings are not counted.
  for (size_t i = 0; i < text.size() && deepest <= limit; ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      // Unbalanced closers only lower depth here; the parser refuses such text afterwards.
      --depth;
    }
  }
  return deepest;
}

// Only integers and strings qualify, so 1.5 or [1] is no id. Null is judged by each caller.
bool IsId(const Json& id) { return id.is_number_integer() || id.is_string(); }

int64_t NonNegative(const Json& object, std::string_view name) {
  const int64_t value = IntegerMember(object, name);
  if (value < 0) InvalidParams("'" + std::string(name) + "' is negative");
  return value;
}

}  // namespace

ReadResult ReadMessage(std::string_view body) {
  // This is checked before parsing, because parsing recurses once per level.
  if (Nesting(body, kMaxNesting) > kMaxNesting) {
    return {std::nullopt,
            ReadFailure{ErrorCode::kParseError,
                        "message nested deeper than " + std::to_string(kMaxNesting), nullptr}};
  }
  // Without exceptions, bad JSON yields a discarded value. That includes strings that are not
  // valid UTF-8.
  Json json = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    return {std::nullopt,
            ReadFailure{ErrorCode::kParseError, "message is not valid JSON", nullptr}};
  }
  const auto invalid = [](std::string message, Json id) {
    return ReadResult{std::nullopt,
                      ReadFailure{ErrorCode::kInvalidRequest, std::move(message), std::move(id)}};
  };
  if (!json.is_object()) return invalid("message is not an object", nullptr);
  Json id = nullptr;
  const auto id_member = json.find("id");
  const bool has_id = id_member != json.end();
  if (has_id) {
    // An id that cannot be echoed is replaced by null in the failure. A null id is kept for now,
    // so that a response or notification can still be judged.
    if (!IsId(*id_member) && !id_member->is_null())
      return invalid("id is no number or string", nullptr);
    id = *id_member;
  }
  const auto version = json.find("jsonrpc");
  // From here on every failure carries the id read above, so the reply can name the request.
  if (version == json.end() || *version != "2.0") return invalid("jsonrpc is not \"2.0\"", id);

  Message message;
  message.id = id;
  const auto method = json.find("method");
  if (method == json.end()) {
    // Without a method the message is a response only if it has an id and either a result or an
    // error. Anything else is refused.
    if (!has_id || (json.find("result") == json.end() && json.find("error") == json.end())) {
      return invalid("message has no method", id);
    }
    message.kind = Message::Kind::kResponse;
    return {std::move(message), std::nullopt};
  }
  if (!method->is_string()) return invalid("method is not a string", id);
  message.method = method->get<std::string>();
  // Any id member, even null, makes a request. A null request id is then refused with a null id in
  // the failure.
  message.kind = has_id ? Message::Kind::kRequest : Message::Kind::kNotification;
  if (has_id && id.is_null()) return invalid("a request's id is null", nullptr);
  if (const auto params = json.find("params"); params != json.end()) {
    // Some clients send null for no parameters.
    if (!params->is_object() && !params->is_array() && !params->is_null()) {
      return invalid("params is neither an object nor an array", id);
    }
    // When params is absent, message.params stays null, as the header promises.
    message.params = std::move(*params);
  }
  return {std::move(message), std::nullopt};
}

Json ResponseMessage(const Json& id, Json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

Json ErrorMessage(const Json& id, ErrorCode code, std::string_view message) {
  return {{"jsonrpc", "2.0"},
          {"id", id},
          {"error", {{"code", static_cast<int>(code)}, {"message", message}}}};
}

Json NotificationMessage(std::string_view method, Json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

Json RequestMessage(const Json& id, std::string_view method, Json params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

std::string Serialize(const Json& message) {
  // The text is written compact, with non-ASCII left unescaped. Bad UTF-8 bytes become U+FFFD
  // instead of throwing.
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json& Member(const Json& object, std::string_view name) {
  if (!object.is_object()) InvalidParams("expected an object holding '" + std::string(name) + "'");
  const auto found = object.find(name);
  if (found == object.end()) InvalidParams("'" + std::string(name) + "' is missing");
  return *found;
}

const Json* OptionalMember(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  // A null member counts as absent, as does any member of a non-object.
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::string StringMember(const Json& object, std::string_view name) {
  const Json& value = Member(object, name);
  if (!value.is_string()) InvalidParams("'" + std::string(name) + "' is not a string");
  return value.get<std::string>();
}

int64_t IntegerMember(const Json& object, std::string_view name) {
  const Json& value = Member(object, name);
  if (!value.is_number_integer()) InvalidParams("'" + std::string(name) + "' is not an integer");
  // A large positive integer is stored as unsigned, and above INT64_MAX it would not fit int64_t,
  // so it is refused.
  if (value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX) {
    InvalidParams("'" + std::string(name) + "' is too large");
  }
  return value.get<int64_t>();
}

Position ReadPosition(const Json& value) {
  // Each field goes through NonNegative, so -1 is refused naming the member.
  return {NonNegative(value, "line"), NonNegative(value, "character")};
}

Range ReadRange(const Json& value) {
  Range range{ReadPosition(Member(value, "start")), ReadPosition(Member(value, "end"))};
  const Position& a = range.start;
  const Position& b = range.end;
  // Positions are ordered by line, then character: start (3,0) with end (2,0) is refused. Equal
  // positions are accepted as an empty range.
  if (b.line < a.line || (b.line == a.line && b.character < a.character)) {
    InvalidParams("the range ends before it starts");
  }
  return range;
}

Json ToJson(const Position& position) {
  return {{"line", position.line}, {"character", position.character}};
}

Json ToJson(const Range& range) {
  return {{"start", ToJson(range.start)}, {"end", ToJson(range.end)}};
}

Json LocationJson(std::string_view uri, const Range& range) {
  return {{"uri", uri}, {"range", ToJson(range)}};
}

std::string DocumentUri(const Json& params) {
  return StringMember(Member(params, "textDocument"), "uri");
}

DocumentPosition ReadDocumentPosition(const Json& params) {
  return {DocumentUri(params), ReadPosition(Member(params, "position"))};
}

std::string_view EncodingName(PositionEncoding encoding) {
  // Any value other than kUtf8 is named utf-16.
  return encoding == PositionEncoding::kUtf8 ? "utf-8" : "utf-16";
}

}  // namespace lsp
