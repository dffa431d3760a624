/*
 * URI tests: a table of URIs, each with the path it should give or none, and paths written as URIs
 * and read back unchanged.
 */
#include "lsp/uri.h"

#include <gtest/gtest.h>

namespace lsp {
namespace {

TEST(UriTest, ReadsFileUris) {
  const struct {
    const char* uri;
    std::optional<std::string> path;
  } cases[] = {
      {"file:///home/ana/main.gsr", "/home/ana/main.gsr"},
      {"file://localhost/home/ana/main.gsr", "/home/ana/main.gsr"},
      {"FILE:///a%20b/c%3A.gsr", "/a b/c:.gsr"},
      {"file:///a/%c3%a9.gsr", "/a/\xC3\xA9.gsr"},
      {"file:///a/b.gsr#frag", "/a/b.gsr"},
      {"file://server/a.gsr", std::nullopt},
      {"untitled:Untitled-1", std::nullopt},
      {"file:///a%2", std::nullopt},
      {"file:///a%zz", std::nullopt},
      {"file:///a%00b", std::nullopt},
      {"file://", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(PathFromUri(c.uri), c.path);
  }
}

TEST(UriTest, WritesWhatItReadsBack) {
  // The paths hold a space, '#', '?', '%' and non-ASCII bytes, all of which UriFromPath must
  // escape.
  for (const std::string path : {"/home/ana/main.gsr", "/a b/c:d#e?f%g", "/\xC3\xA9/x.gsr"}) {
    SCOPED_TRACE(path);
    const std::string uri = UriFromPath(path);
    // A raw '#' or '?' would be cut off as a fragment or query when the URI is read back.
    EXPECT_EQ(uri.find_first_of(" #?"), std::string::npos) << uri;
    EXPECT_EQ(PathFromUri(uri), path);
  }
  EXPECT_EQ(UriFromPath("/my scripts/main.gsr"), "file:///my%20scripts/main.gsr");
}

}  // namespace
}  // namespace lsp
