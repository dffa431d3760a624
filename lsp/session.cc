/*
 * Drives one server over a message stream: each framed body read goes to the server, and the
 * server's outgoing messages are serialized through |write| until the first write that fails,
 * which ends the loop.
 */
#include "lsp/session.h"

namespace lsp {

int RunSession(MessageReader& input, const std::function<bool(std::string_view)>& write,
               ServerContext context) {
  std::FILE* const log = context.log;
  bool output_gone = false;
  Server server(std::move(context), [&](const Json& message) {
    if (!output_gone && !write(Serialize(message))) output_gone = true;
  });
  std::string body;
  std::string problem;
  while (!server.exited() && !output_gone) {
    // Idle runs only when nothing is buffered or waiting, so all of a burst of messages is
    // received before the server builds.
    if (!input.Ready()) server.Idle();
    const MessageReader::Status status = input.Next(&body, &problem);
    if (status == MessageReader::Status::kEnd) break;
    if (status == MessageReader::Status::kBad) {
      if (log != nullptr) std::fprintf(log, "vornak-lsp: %s\n", problem.c_str());
      continue;
    }
    server.Receive(body);
  }
  return server.exit_status();
}

}  // namespace lsp
