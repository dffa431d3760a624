// File URIs, as the protocol names documents: "file://", an empty host (or "localhost"), and the
// absolute path with every byte outside the unreserved characters and "/" written as "%XX":
// file:///home/ana/my%20scripts/main.gsr. Clients differ in what they escape, so documents are
// known by their decoded path, and a URI is made only for a file the client has not named.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lsp {

// The absolute path a file URI names; none for another scheme, a host other than localhost, a
// bad escape, a NUL byte or a relative path.
std::optional<std::string> PathFromUri(std::string_view uri);

// The file URI of the absolute path |path|.
std::string UriFromPath(std::string_view path);

}  // namespace lsp
