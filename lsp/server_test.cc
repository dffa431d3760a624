/*
 * Drives the server through a test client over a temporary project and checks what it publishes
 * and answers. Published diagnostics, hover text, completion labels, definition and reference
 * locations, and symbol lists are checked against the test project's known contents. Column units,
 * project discovery and the session's life cycle are checked as well. Most tests start from
 * ServerTest's session, where main.gsr is open and has been built once. Edits then go through
 * Change with a higher version, followed by Idle to publish.
 */
#include "lsp/server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "lsp/test_support.h"

namespace lsp {
namespace {

// Relative paths, resolved by initialize against the workspace root.
Json Options() { return {{"opcodes", "data/opcodes.ini"}, {"ide", "data/objects.ide"}}; }

// Reads the file's bytes unchanged, so texts sent to the server match what is on disk.
std::string Text(const TempFolder& folder, const std::string& relative) {
  std::ifstream file(folder.path() + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A session on the test project with main.gsr open.
class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteTestProject(folder_);
    client_.Initialize(folder_, Options());
    main_ = folder_.Uri("src/main.gsr");
    dock_ = folder_.Uri("src/missions/dock.gsr");
    client_.Open(main_, Text(folder_, "src/main.gsr"));
    // Building once here means each test's first TakeDiagnostics sees the clean project.
    client_.Idle();
  }

  Json Result(std::string_view method, Json params) {
    Json response = client_.Request(method, std::move(params));
    EXPECT_FALSE(response.contains("error")) << response.dump();
    return response["result"];
  }

  TempFolder folder_;
  TestClient client_;
  std::string main_;
  std::string dock_;
};

TEST_F(ServerTest, PublishesAnErrorAtItsRangeAndClearsItWhenFixed) {
  EXPECT_EQ(client_.TakeDiagnostics(main_), Json::array());
  client_.Change(main_, "#mission dock\n@start\n  SET_VAR $shift\n  GOTO @start\n", 2);
  client_.Idle();
  const Json diagnostics = client_.TakeDiagnostics(main_);
  ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
  EXPECT_EQ(diagnostics[0]["message"], "Expected 2 parameters. But only found 1");
  EXPECT_EQ(diagnostics[0]["severity"], 1);
  // The range covers "$shift": two spaces and SET_VAR with a space put '$' at byte 10, and the
  // five letters end at 16, which are also the UTF-16 columns for this plain line.
  EXPECT_EQ(diagnostics[0]["range"], Json::parse(R"({"start":{"line":2,"character":10},
                                                     "end":{"line":2,"character":16}})"));

  client_.Change(main_, "#mission dock\n@start\n  SET_VAR $shift, 1\n  GOTO @start\n", 3);
  client_.Idle();
  EXPECT_EQ(client_.TakeDiagnostics(main_), Json::array());
}

// A change in one file of the project is seen in the others: here a variable used once in the
// main part is warned about until the mission uses it too.
TEST_F(ServerTest, AChangeInOneFileRefreshesTheOthers) {
  // Appending a use of $tide makes it a variable used once in the whole project.
  client_.Change(main_, Text(folder_, "src/main.gsr") + "  SET_VAR $tide, 3\n", 2);
  client_.Idle();
  const Json warned = client_.TakeDiagnostics(main_);
  ASSERT_EQ(warned.size(), 1u) << warned.dump();
  EXPECT_EQ(warned[0]["severity"], 2);
  EXPECT_EQ(warned[0]["code"], "single-use-variable");

  // Opening dock.gsr with a second use clears the warning in main.gsr, which did not change
  // itself.
  client_.Open(dock_, Text(folder_, "src/missions/dock.gsr") + "  SET_VAR $tide, 4\n");
  client_.Idle();
  EXPECT_EQ(client_.TakeDiagnostics(main_), Json::array());
  EXPECT_EQ(client_.TakeDiagnostics(dock_), Json::array());
}

// A note that moves with an edit elsewhere is published again with its file's diagnostics, though
// the diagnostic itself stays where it was: here the first naming of a mission moves down a line.
TEST_F(ServerTest, ANoteThatMovesIsPublishedAgain) {
  const std::string extra = folder_.Uri("src/missions/extra.gsr");
  folder_.Write("src/missions/extra.gsr", "#mission dock\n  WAIT_FRAMES 1\n");
  const std::string main_text = "#mission dock\n#mission extra\n  WAIT_FRAMES 0\n";
  client_.Change(main_, main_text, 2);
  client_.Open(extra, Text(folder_, "src/missions/extra.gsr"));
  client_.Idle();
  const Json before = client_.TakeDiagnostics(extra);
  ASSERT_EQ(before.size(), 1u) << before.dump();
  EXPECT_EQ(before[0]["code"], "duplicate-mission");
  EXPECT_EQ(before[0]["relatedInformation"][0]["location"]["range"]["start"]["line"], 0);

  client_.Change(main_, "\n" + main_text, 3);
  client_.Idle();
  const Json after = client_.TakeDiagnostics(extra);
  ASSERT_EQ(after.size(), 1u) << after.dump();
  EXPECT_EQ(after[0]["range"], before[0]["range"]);
  EXPECT_EQ(after[0]["relatedInformation"][0]["location"]["range"]["start"]["line"], 1);
}

TEST_F(ServerTest, DiagnosticsOfAFileNotOpenAreTheFilesOnDisk) {
  // dock.gsr is not open, so its new text is read from disk when the change to main.gsr causes a
  // rebuild.
  folder_.Write("src/missions/dock.gsr", "  BOGUS 1\n");
  client_.Change(main_, Text(folder_, "src/main.gsr"), 2);
  client_.Idle();
  const Json diagnostics = client_.TakeDiagnostics(dock_);
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0]["message"], "BOGUS is not a valid instruction or label");
}

TEST_F(ServerTest, HoverTellsWhatTheBuildKnows) {
  const auto hover = [&](int line, int character) {
    const Json result = Result("textDocument/hover", At(main_, line, character));
    return result.is_null() ? std::string() : result["contents"]["value"].get<std::string>();
  };
  EXPECT_NE(hover(2, 4).find("opcode `0003` · 2 parameters"), std::string::npos) << hover(2, 4);
  EXPECT_NE(hover(4, 4).find("**Mission reference**"), std::string::npos);
  EXPECT_NE(hover(2, 12).find("offset 8 (0x8), written `$var8`"), std::string::npos);
  EXPECT_NE(hover(3, 17).find("model number `1200`"), std::string::npos);
  EXPECT_NE(hover(3, 27).find("number `-1`"), std::string::npos);
  // The main part starts after the header: 8 + 4 (one variable), 36 + 24 (one object), 24.
  EXPECT_NE(hover(5, 9).find("Address 96 (0x60): absolute"), std::string::npos) << hover(5, 9);
  EXPECT_NE(hover(4, 18).find("mission number `0`"), std::string::npos);
  EXPECT_EQ(hover(0, 0), "");
}

// A source that pins a variable or lists the object table places them so; hover says where.
TEST_F(ServerTest, HoverFollowsAnExactSourcesHeader) {
  client_.Change(main_,
                 "#variable $tide 100\n#object \"Buoy light\"\n  SET_VAR $tide, 1\n"
                 "  PLACE_OBJECT %buoy light, %lamp\n  REMOVE_OBJECT %lamp\n",
                 2);
  const auto hover = [&](int line, int character) {
    return Result("textDocument/hover", At(main_, line, character))["contents"]["value"]
        .get<std::string>();
  };
  // Pinned at 100, the variable is reported at that offset instead of one assigned by the build.
  EXPECT_NE(hover(2, 12).find("offset 100 (0x64)"), std::string::npos) << hover(2, 12);
  EXPECT_NE(hover(3, 17).find("entry 1 of the object table"), std::string::npos) << hover(3, 17);
  EXPECT_NE(hover(3, 30).find("number `-2`"), std::string::npos) << hover(3, 30);
}

TEST_F(ServerTest, HoverOnAMissionLabelGivesTheValueItsJumpsStore) {
  client_.Open(dock_, "  SET_VAR $shift, 2\n@loop\n  GOTO @loop\n");
  const Json result = Result("textDocument/hover", At(dock_, 2, 8));
  const std::string text = result["contents"]["value"];
  EXPECT_NE(text.find("7 into its mission"), std::string::npos) << text;
  EXPECT_NE(text.find("store it as `-7`"), std::string::npos) << text;
}

TEST_F(ServerTest, CompletesEachKindOfName) {
  client_.Change(main_,
                 Text(folder_, "src/main.gsr") + "  SET_VAR $s\n  GOTO @\n  PL\n#mission d\n", 2);
  const auto labels = [&](int line, int character) {
    std::vector<std::string> found;
    const Json result = Result("textDocument/completion", At(main_, line, character));
    if (result.is_null()) return found;
    for (const Json& item : result["items"]) found.push_back(item["label"]);
    return found;
  };
  // Column 12 sits after "$s", so the completion is asked for the variable prefix.
  EXPECT_EQ(labels(6, 12), (std::vector<std::string>{"s", "shift"}));
  EXPECT_EQ(labels(7, 8), (std::vector<std::string>{"START"}));
  const std::vector<std::string> words = labels(8, 4);
  EXPECT_NE(std::find(words.begin(), words.end(), "PLACE_OBJECT"), words.end());
  EXPECT_EQ(words.size(), 9u);
  EXPECT_EQ(labels(9, 10), (std::vector<std::string>{"dock"}));
  EXPECT_EQ(labels(3, 17), (std::vector<std::string>{"CRATE_A", "BUOY", "LAMP"}));
  EXPECT_EQ(labels(6, 1).size(), 9u);  // in the indentation: instruction words

  // The edit replaces what has been typed of the name.
  const Json item = Result("textDocument/completion", At(main_, 6, 12))["items"][0];
  // The edit spans only "s" at 11 to 12 and leaves '$' in place, so newText is the bare name.
  EXPECT_EQ(item["textEdit"]["range"], Json::parse(R"({"start":{"line":6,"character":11},
                                                      "end":{"line":6,"character":12}})"));
}

TEST_F(ServerTest, NavigatesToDefinitionsAndReferences) {
  // Reduces each location to file name, line and column for comparison.
  const auto lines_of = [](const Json& locations) {
    std::vector<std::string> found;
    for (const Json& location : locations) {
      const std::string uri = location["uri"];
      found.push_back(uri.substr(uri.rfind('/') + 1) + ":" +
                      std::to_string(location["range"]["start"]["line"].get<int>()) + ":" +
                      std::to_string(location["range"]["start"]["character"].get<int>()));
    }
    return found;
  };
  EXPECT_EQ(lines_of(Result("textDocument/definition", At(main_, 5, 9))),
            (std::vector<std::string>{"main.gsr:1:0"}));
  EXPECT_EQ(lines_of(Result("textDocument/definition", At(main_, 4, 19))),
            (std::vector<std::string>{"dock.gsr:0:0"}));
  EXPECT_EQ(lines_of(Result("textDocument/definition", At(main_, 0, 10))),
            (std::vector<std::string>{"dock.gsr:0:0"}));
  // Variables and local objects: their first use.
  EXPECT_EQ(lines_of(Result("textDocument/definition", At(main_, 3, 28))),
            (std::vector<std::string>{"main.gsr:3:25"}));

  Json params = At(main_, 1, 2);
  params["context"] = {{"includeDeclaration", true}};
  // With the declaration included, the label's definition in main.gsr comes first, then its uses
  // in both files.
  EXPECT_EQ(lines_of(Result("textDocument/references", params)),
            (std::vector<std::string>{"main.gsr:1:0", "main.gsr:5:7", "dock.gsr:4:7"}));
  params = At(main_, 2, 12);
  params["context"] = {{"includeDeclaration", false}};
  EXPECT_EQ(lines_of(Result("textDocument/references", params)),
            (std::vector<std::string>{"main.gsr:2:10", "dock.gsr:0:10"}));
}

TEST_F(ServerTest, ListsSymbols) {
  const Json outline = Result("textDocument/documentSymbol", {{"textDocument", {{"uri", main_}}}});
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_EQ(outline[0]["name"], "#mission dock");
  EXPECT_EQ(outline[1]["name"], "@START");
  // workspace/symbol is matched against labels of every project; "oo" matches only dock.gsr's
  // @LOOP.
  const Json labels = Result("workspace/symbol", {{"query", "oo"}});
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]["name"], "@LOOP");
  EXPECT_EQ(labels[0]["location"]["uri"], dock_);
}

// Columns count UTF-16 units unless the client takes UTF-8.
TEST(ServerEncodingTest, CountsColumnsInTheAgreedUnits) {
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8);
    TempFolder folder;
    WriteTestProject(folder);
    TestClient client;
    Json capabilities = Json::object();
    if (utf8) capabilities = {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}};
    const Json response = client.Initialize(folder, Options(), capabilities);
    EXPECT_EQ(response["result"]["capabilities"]["positionEncoding"], utf8 ? "utf-8" : "utf-16");
    const std::string uri = folder.Uri("src/main.gsr");
    // BOGUS starts after ten bytes of indentation and instruction, a quote, the quoted text, a
    // quote, a comma and a space.
    client.Open(uri, "  SET_VAR \"\xC3\xA9t\xF0\x9F\x8C\x8A\", BOGUS\n");
    client.Idle();
    const Json diagnostics = client.TakeDiagnostics(uri);
    ASSERT_FALSE(diagnostics.empty());
    // "é" is 2 bytes and 1 unit, the wave 4 bytes and 2 units.
    EXPECT_EQ(diagnostics.back()["range"]["start"]["character"], utf8 ? 21 : 18)
        << diagnostics.dump();
  }
}

TEST(ServerDiscoveryTest, FindsTheProjectThatReadsTheFileElseBuildsItAlone) {
  TempFolder folder;
  WriteTestProject(folder);
  // unused.gsr is not named by the project, so it gets no project analysis.
  folder.Write("src/missions/unused.gsr", "  GOTO @nowhere\n");
  folder.Write("src/missions/other.ini", "[paths]\nop=x\n");
  TestClient client;
  client.Initialize(folder, Options());
  const std::string dock = folder.Uri("src/missions/dock.gsr");
  const std::string unused = folder.Uri("src/missions/unused.gsr");
  client.Open(dock, Text(folder, "src/missions/dock.gsr"));
  client.Open(unused, Text(folder, "src/missions/unused.gsr"));
  client.Idle();
  // dock.gsr jumps to the main part's label: found only as a mission of the project.
  EXPECT_EQ(client.TakeDiagnostics(dock), Json::array());
  const Json alone = client.TakeDiagnostics(unused);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0]["message"], "Target label @NOWHERE does not exist");
}

TEST(ServerDiscoveryTest, SurvivesTheProjectFileGoingAway) {
  TempFolder folder;
  WriteTestProject(folder);
  TestClient client;
  client.Initialize(folder, Options());
  const std::string dock = folder.Uri("src/missions/dock.gsr");
  client.Open(dock, Text(folder, "src/missions/dock.gsr"));
  client.Idle();
  EXPECT_EQ(client.TakeDiagnostics(dock), Json::array());
  // With project.ini gone, the next change must rebuild dock.gsr without its project.
  folder.Remove("project.ini");
  client.Change(dock, Text(folder, "src/missions/dock.gsr"), 2);
  client.Idle();
  // Alone, the mission's jump to the main part's label finds nothing.
  const Json diagnostics = client.TakeDiagnostics(dock);
  ASSERT_EQ(diagnostics.size(), 2u) << diagnostics.dump();
  EXPECT_EQ(diagnostics[1]["message"], "Target label @START does not exist");
}

TEST(ServerLifecycleTest, AnswersMalformedAndUntimelyRequestsWithErrors) {
  TempFolder folder;
  WriteTestProject(folder);
  TestClient client;
  const auto code = [](const Json& response) { return response["error"]["code"].get<int>(); };
  // Before initialize even a known method is refused with the not-initialized code.
  EXPECT_EQ(code(client.Request("textDocument/hover", At("file:///x.gsr", 0, 0))), -32002);
  client.Initialize(folder, Options());
  // A second initialize is an invalid request, and an unknown method gets method-not-found.
  EXPECT_EQ(code(client.Request("initialize", Json::object())), -32600);
  EXPECT_EQ(code(client.Request("textDocument/rename", Json::object())), -32601);
  // Parameters of the wrong shape, each answered and none ending the session.
  for (const char* params :
       {R"({})", R"({"textDocument":{"uri":5},"position":{}})",
        R"({"textDocument":{"uri":"file:///a.gsr"},"position":{"line":-1,"character":0}})",
        R"({"textDocument":{"uri":"http://host/a.gsr"},"position":{"line":0,"character":0}})",
        R"([1,2])"}) {
    SCOPED_TRACE(params);
    // Each case is answered with the invalid-params code, whether the problem is a missing member,
    // a wrong type, a negative line, a non-file URI or an array instead of an object.
    EXPECT_EQ(code(client.Request("textDocument/hover", Json::parse(params))), -32602);
  }
  // Cleared so that the next three raw messages are at indices 0 to 2.
  client.sent().clear();
  client.Raw("{not json");
  client.Raw(R"({"jsonrpc":"2.0","id":7})");
  client.Raw(R"({"jsonrpc":"1.0","id":8,"method":"shutdown"})");
  ASSERT_EQ(client.sent().size(), 3u);
  // Unparseable text gets the parse-error code with a null id, since no id could be read.
  EXPECT_EQ(code(client.sent()[0]), -32700);
  EXPECT_EQ(client.sent()[0]["id"], nullptr);
  // An id with no method is neither request nor response the server accepts, so it is an invalid
  // request.
  EXPECT_EQ(code(client.sent()[1]), -32600);
  // The reply to the wrong jsonrpc version still carries the id the client gave.
  EXPECT_EQ(client.sent()[2]["id"], 8);

  EXPECT_EQ(client.Request("shutdown", nullptr)["result"], nullptr);
  // After shutdown a request gets invalid-request, the first check in Request.
  EXPECT_EQ(code(client.Request("textDocument/hover", At("file:///x.gsr", 0, 0))), -32600);
  EXPECT_FALSE(client.server().exited());
  // Exit is honoured after shutdown, and only this combination gives status 0.
  client.Notify("exit", nullptr);
  EXPECT_TRUE(client.server().exited());
  EXPECT_EQ(client.server().exit_status(), 0);
}

TEST(ServerLifecycleTest, ExitWithoutShutdownFails) {
  TestClient client;
  // Exit needs no initialize, since Notification lets it through before everything else is
  // checked.
  client.Notify("exit", nullptr);
  EXPECT_TRUE(client.server().exited());
  EXPECT_EQ(client.server().exit_status(), 1);
}

}  // namespace
}  // namespace lsp
