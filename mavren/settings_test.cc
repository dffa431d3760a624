/*
 * Tests how settings text becomes a DisSettings, how setting keys are recognised and listed, and
 * where a configuration file is looked for. Read wraps ResolveSettings with a fixed settings path
 * and star folder, so the expected paths and error messages can be written out in full. The
 * ResolveSettings tests cover defaults, star expansion, lenient number reading, the 16-bit range,
 * value length, command-line overrides and line ends. The FindConfigFile test builds folders under
 * a temporary root and answers environment lookups from a map, then adds files one by one to check
 * the search order.
 */
#include "mavren/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/error.h"

namespace mavren {
namespace {

// Because of the fixed settings path and star folder, expected paths begin "/opt/tools/" and error
// messages begin with the settings path; overrides default to none.
DisSettings Read(std::string_view ini_text, const std::vector<SettingOverride>& overrides = {}) {
  return ResolveSettings(ini_text, "/opt/tools/mavren.ini", "/opt/tools/", overrides);
}

TEST(ResolveSettingsTest, DefaultsWithoutFileSectionOrKeys) {
  // An empty text, a section of another name and an empty settings section all leave every setting
  // at its default, and CR LF line ends are read like LF.
  for (const char* text : {"", "[other]\r\nnameopcodes=0\r\n", "[settings]\r\n"}) {
    SCOPED_TRACE(text);
    const DisSettings settings = Read(text);
    EXPECT_EQ(settings.input_file, "");
    EXPECT_EQ(settings.output_dir, "");
    EXPECT_EQ(settings.name_opcodes, 1);
    EXPECT_EQ(settings.name_variables, 0);
    EXPECT_EQ(settings.name_labels, 0);
    EXPECT_EQ(settings.default_indent, 4);
    EXPECT_EQ(settings.if_block_indent, 2);
    EXPECT_EQ(settings.par_distance, 25);
    EXPECT_EQ(settings.pad_variables, 0);
    EXPECT_EQ(settings.line_end, "\r\n");
  }
}

TEST(ResolveSettingsTest, StarStandsForTheGivenFolder) {
  struct Case {
    const char* value;
    const char* path;
  } cases[] = {
      {"*main.scm", "/opt/tools/main.scm"},
      {"D:\\x\\*main.scm", "/opt/tools/main.scm"},  // what stands before the "*" is dropped
      {"*", "/opt/tools/"},
      {"*out\\*x", "/opt/tools/out\\*x"},  // later stars stay
      {"D:\\out\\", "D:\\out\\"},
      {"../data/main.scm", "../data/main.scm"},
  };
  // Both inputfile and outputdir get the same value, which shows the two keys expand the star
  // alike; a value without a star, relative or ending in a backslash, passes unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const DisSettings settings =
        Read(std::string("[settings]\ninputfile=") + c.value + "\noutputdir=" + c.value + "\n");
    EXPECT_EQ(settings.input_file, c.path);
    EXPECT_EQ(settings.output_dir, c.path);
  }
}

TEST(ResolveSettingsTest, NumbersAreReadLeniently) {
  struct Case {
    const char* value;
    int16_t number;
  } cases[] = {
      {"6", 6},         {" 6 ", 6},         {"yes", 0},  {"", 0},      {"2.5", 2},   {"3.5", 4},
      {"-2", -2},       {"1 2", 12},        {"7abc", 7}, {"&H10", 16}, {"&O17", 15}, {"1e2", 100},
      {"32767", 32767}, {"-32768", -32768},
  };
  // The cases show the reading: spaces are dropped even between digits ("1 2" gives 12), reading
  // stops at the first non-number ("7abc" gives 7, "yes" and "" give 0), halves go to the even
  // number (2.5 gives 2, 3.5 gives 4), and "&H10" and "&O17" give 16 and 15.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const DisSettings settings = Read(std::string("[settings]\npardistance=") + c.value);
    EXPECT_EQ(settings.par_distance, c.number);
  }
  // Section and key names match whatever their case.
  const DisSettings all = Read(
      "[SETTINGS]\nNameOpcodes=0\nnamevariables=1\nnamelabels=1\ndefaultindent=0\n"
      "ifblockindent=8\npardistance=30\npadvariables=1\n");
  EXPECT_EQ(all.name_opcodes, 0);
  EXPECT_EQ(all.name_variables, 1);
  EXPECT_EQ(all.name_labels, 1);
  EXPECT_EQ(all.default_indent, 0);
  EXPECT_EQ(all.if_block_indent, 8);
  EXPECT_EQ(all.par_distance, 30);
  EXPECT_EQ(all.pad_variables, 1);
}

TEST(ResolveSettingsTest, NumberOutside16BitsStops) {
  // Each value lies just past or far past the 16-bit range; the message repeats the line as
  // written, after the settings path.
  for (const char* line : {"pardistance=32768", "defaultindent=-32769", "padvariables=1e9"}) {
    SCOPED_TRACE(line);
    try {
      Read(std::string("[settings]\n") + line);
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.what(), std::string("/opt/tools/mavren.ini: the setting ") + line +
                                  " is outside -32768 to 32767");
    }
  }
}

TEST(ResolveSettingsTest, ValueIsCutTo1023Characters) {
  const std::string name(1500, 'a');
  // The value "*" plus 1500 letters is cut to 1023 characters before the star is expanded, so only
  // 1022 letters follow the folder.
  const DisSettings settings = Read("[settings]\ninputfile=*" + name);
  EXPECT_EQ(settings.input_file, "/opt/tools/" + name.substr(0, 1022));
}

TEST(ResolveSettingsTest, CommandLineValuesFollowTheFilesRulesAndWin) {
  // Overrides pass through the same reading as file lines: keys ignore case, a later override
  // replaces an earlier one, and "yes" reads as 0. The 1500-letter input name has no star, so it
  // is only cut to 1023 characters.
  const DisSettings settings = Read("[settings]\npardistance=30\ninputfile=*a.scm\n",
                                    {{"PARDISTANCE", " 12 "},
                                     {"pardistance", "\"2.5\""},
                                     {"outputdir", "*out/"},
                                     {"namelabels", "yes"},
                                     {"inputfile", std::string(1500, 'b')}});
  EXPECT_EQ(settings.par_distance, 2);  // the last value given, its quotes removed
  EXPECT_EQ(settings.output_dir, "/opt/tools/out/");
  EXPECT_EQ(settings.name_labels, 0);
  EXPECT_EQ(settings.input_file, std::string(1023, 'b'));
  // A key set by an override reports "--set"; any other key reports the settings file's name, even
  // when the file left it at its default.
  EXPECT_EQ(settings.OriginOf("pardistance"), "--set");
  EXPECT_EQ(settings.OriginOf("namelabels"), "--set");
  EXPECT_EQ(settings.OriginOf("defaultindent"), "mavren.ini");
}

TEST(ResolveSettingsTest, LineEnds) {
  EXPECT_EQ(Read("[settings]\nlineends=LF\n").line_end, "\n");
  // An override replaces the file's lineends, and both values are matched without regard to case.
  EXPECT_EQ(Read("[settings]\nlineends=lf\n", {{"lineends", "crlf"}}).line_end, "\r\n");
  struct Case {
    std::string text;
    std::vector<SettingOverride> overrides;
    const char* message;
  } cases[] = {
      {"[settings]\nlineends=cr\n",
       {},
       "/opt/tools/mavren.ini: the setting lineends=cr is neither crlf nor lf"},
      {"", {{"lineends", ""}}, "--set: the setting lineends= is neither crlf nor lf"},
      {"[settings]\npardistance=1\n",
       {{"pardistance", "40000"}},
       "--set: the setting pardistance=40000 is outside -32768 to 32767"},
  };
  // Each error names where the value came from: the settings path for a file line, or "--set" for
  // an override, even an empty one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      Read(c.text, c.overrides);
      ADD_FAILURE() << "no error";
    } catch (const platform::Error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

TEST(SettingKeysTest, KnowsEveryKeyIgnoringCase) {
  EXPECT_TRUE(IsSettingKey("inputfile"));
  EXPECT_TRUE(IsSettingKey("LineEnds"));
  EXPECT_FALSE(IsSettingKey("input"));
  // The keys come back in a fixed order, joined by ", ".
  EXPECT_EQ(SettingKeys(),
            "inputfile, outputdir, nameopcodes, namevariables, namelabels, defaultindent, "
            "ifblockindent, pardistance, padvariables, lineends, exact, showoffsets");
}

// The program folder first, then the user's and the system's folders; each file on its own.
TEST(FindConfigFileTest, TakesTheFirstPlaceThatHasTheFile) {
  // mkdtemp rewrites the X's in place, so the pattern has to be a writable array.
  char pattern[] = "/tmp/mavren_settings_XXXXXX";
  const std::string root = mkdtemp(pattern);
  for (const char* folder : {"/tools", "/user/mavren", "/sys1/mavren", "/sys2/mavren"}) {
    std::filesystem::create_directories(root + folder);
  }
  auto touch = [&](const std::string& path) { std::ofstream(root + path) << "[settings]\n"; };
  // The relative entry of XDG_CONFIG_DIRS is not among the places searched, and the trailing slash
  // of the last entry gives no doubled slash in its path.
  const std::map<std::string, std::string> variables = {
      {"XDG_CONFIG_HOME", root + "/user"},
      {"XDG_CONFIG_DIRS", "relative:" + root + "/sys1:" + root + "/sys2/"},
      {"HOME", root + "/home"}};
  const platform::Environment env = [&](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
  // With the file nowhere, the result is not found, yet its path is the first place, the program
  // folder, and searched lists every place in order.
  ConfigFile file = FindConfigFile("mavren.ini", root + "/tools/", env);
  EXPECT_FALSE(file.found);
  EXPECT_EQ(file.path, root + "/tools/mavren.ini");
  EXPECT_EQ(file.searched,
            (std::vector<std::string>{root + "/tools/mavren.ini", root + "/user/mavren/mavren.ini",
                                      root + "/sys1/mavren/mavren.ini",
                                      root + "/sys2/mavren/mavren.ini"}));
  touch("/sys2/mavren/mavren.ini");
  EXPECT_EQ(FindConfigFile("mavren.ini", root + "/tools/", env).path,
            root + "/sys2/mavren/mavren.ini");
  touch("/user/mavren/mavren.ini");
  // A file of another name in an earlier place does not change where mavren.ini is found, while
  // scm_asm.ini is found there.
  touch("/sys1/mavren/scm_asm.ini");
  EXPECT_EQ(FindConfigFile("mavren.ini", root + "/tools/", env).path,
            root + "/user/mavren/mavren.ini");
  EXPECT_EQ(FindConfigFile("scm_asm.ini", root + "/tools/", env).path,
            root + "/sys1/mavren/scm_asm.ini");
  // Once the program folder has the file, it wins over every other place.
  touch("/tools/mavren.ini");
  file = FindConfigFile("mavren.ini", root + "/tools/", env);
  EXPECT_TRUE(file.found);
  EXPECT_EQ(file.path, root + "/tools/mavren.ini");
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace mavren
