// A session of the server: messages read from the client's stream one after another, each handed
// to the server, and the server's answers written back. Between messages, when no further input
// is waiting, the server builds what the messages changed, so that a burst of edits is built
// once, after its last edit. The session ends with "exit" or when the input ends.
#pragma once

#include <functional>
#include <string_view>

#include "lsp/server.h"
#include "lsp/transport.h"

namespace lsp {

// Returns the process's exit status (see Server::exit_status).
int RunSession(MessageReader& input, const std::function<bool(std::string_view)>& write,
               ServerContext context);

}  // namespace lsp
