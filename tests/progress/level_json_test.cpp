// JSON text of the level assets: member names and order, exact floats, overwrite rules.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/assets.h"
#include "game/progress/level_json.h"
#include "game/progress/string_stream.h"

using namespace frost;

namespace {

// Reads the whole file in one go through its stream buffer. If the file can't be opened the result
// is an empty string and nothing fails here, so a wrong name shows up only when the text is
// parsed.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(FROSTLEAF_TEST_FIXTURES) + "/progress/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

LevelsPC FullLevels() {
    LevelsPC levels;
    // Rejecting unknown members makes a misspelt name in the fixture throw. Otherwise that field
    // would quietly keep its default, and the tests built on this record would compare less than
    // they appear to.
    OverwriteFromJsonText(Fixture("levels_pc_full.json"), levels, "levels_pc_full.json", UNKNOWNMEMBERS::REJECT);
    return levels;
}

// Gives the member names in the order the object iterates them. The order checks below need
// LevelJson to keep the order of the text: a container sorted by name would put
// "currentFruitArcadeMode" first, not "levelsList".
std::vector<std::string> Keys(const LevelJson& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Copies the bytes, which is the defined way to see a float's representation; a pointer cast would
// break the aliasing rules. Comparing bits is stricter than ==: 0.0f and -0.0f are equal as floats
// but differ here in the top bit.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

TEST(LevelJson, TextNamesEveryFieldInDeclarationOrderBaseFirst) {
    std::string text = ToJsonText(FullLevels());
    LevelJson j = LevelJson::parse(text);
    // The names must match letter for letter, because they are also the names looked up on
    // reading. A renamed member would make the value in an already saved file an unknown field,
    // which the overwrite ignores by default.
    EXPECT_EQ(Keys(j), (std::vector<std::string>{
                           "levelsList", "openedLevels", "gameModesOpened", "startHealthArcade",
                           "fruitsToContinueArcade", "currentLevelArcadeMode", "currentFruitArcadeMode",
                           "timeRecordArcadeMode", "timeCurrentArcadeMode", "startHealthDescent",
                           "fruitsToContinueDescent", "currentLevelDescentMode", "currentFruitlDescentMode",
                           "timeRecordDescentMode", "timeCurrentDescentMode"}));
    ASSERT_EQ(j["levelsList"].size(), 2u);
    EXPECT_EQ(Keys(j["levelsList"][0]),
              (std::vector<std::string>{"underConstructon", "levelName", "levelSceneName", "fruitsMax",
                                        "fruitsCollected", "noDamadge", "levelTimeStoryMode"}));
    // Kinds: booleans, integers and floats as JSON booleans, integers and numbers.
    EXPECT_TRUE(j["levelsList"][0]["noDamadge"].is_boolean());
    EXPECT_TRUE(j["openedLevels"].is_number_integer());
    // The parser takes the kind from the text: 2 is read as an integer and 2.0 as a float. A float
    // field therefore has to be written with a fraction or exponent even when its value is whole.
    EXPECT_TRUE(j["timeRecordArcadeMode"].is_number_float());
    EXPECT_TRUE(j["gameModesOpened"].is_array());
    // Pretty printed: one member per line, indented.
    EXPECT_NE(text.find("\n    \"openedLevels\": 2,\n"), std::string::npos) << text;
}

TEST(LevelJson, EveryFieldSurvivesTheStreamExactly) {
    LevelsPC written = FullLevels();
    std::string text, error;
    // The text goes through the stream encoding as well as JSON, so a loss in either layer shows
    // up in the comparisons that follow.
    ASSERT_TRUE(StringStream::Decode(StringStream::Encode(ToJsonText(written)), text, error)) << error;

    LevelsPC read;  // a fresh asset: nothing of it may survive the overwrite
    OverwriteFromJsonText(text, read, "round trip");
    EXPECT_EQ(read, written);

    const auto& times = written.LevelsList()[1].LevelTimeStoryMode();
    const auto& back = read.LevelsList()[1].LevelTimeStoryMode();
    // Has to stop the test on a mismatch, since the loop indexes both lists by the size of the
    // first.
    ASSERT_EQ(back.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(Bits(back[i]), Bits(times[i])) << i;
    EXPECT_EQ(Bits(read.TimeRecordDescentMode()), Bits(1e-7f));
    EXPECT_EQ(read.LevelsList()[0].LevelName(), "Frozen Forest \u00e9");
    // The lowest 32-bit integer. Its magnitude, 2147483648, is one more than the largest positive
    // value, so reading the digits into an int before applying the sign would not work.
    EXPECT_EQ(read.StartHealthDescent(), -2147483648);
    // Shortest form: a float written as it was authored, not as its double expansion.
    EXPECT_NE(text.find("0.1,"), std::string::npos) << text;
}

TEST(LevelJson, OverwriteReplacesPresentKeepsAbsentIgnoresUnknown) {
    LevelsPC levels = FullLevels();
    // No mode is passed, so unknown members are skipped both at the top level and inside a list
    // element.
    OverwriteFromJsonText(R"({
        "openedLevels": 5,
        "futureField": {"anything": [1, 2]},
        "levelsList": [{"levelSceneName": "Desert", "fruitsMax": 9, "unknownInside": true}]
    })", levels, "partial");

    EXPECT_EQ(levels.OpenedLevels(), 5);
    EXPECT_EQ(levels.TimeRecordDescentMode(), 1e-7f);  // absent: kept
    EXPECT_EQ(levels.StartHealthArcade(), 4);
    // A list present replaces the whole list; its new elements start from a fresh record.
    ASSERT_EQ(levels.LevelsList().size(), 1u);
    const LevelPC& only = levels.LevelsList()[0];
    EXPECT_EQ(only.LevelSceneName(), "Desert");
    EXPECT_EQ(only.FruitsMax(), 9);
    EXPECT_EQ(only.FruitsCollected(), 0);
    EXPECT_TRUE(only.LevelTimeStoryMode().empty());
}

TEST(LevelJson, JsonLackingTimeRecordDescentModeLeavesIt) {
    LevelsPC levels;
    // 42.5 differs from the 1e-7 in the fixture, so the final check can tell a kept value from an
    // overwritten one.
    levels.SetTimeRecordDescentMode(42.5f);
    LevelJson j = LevelJson::parse(ToJsonText(FullLevels()));
    j.erase("timeRecordDescentMode");
    OverwriteFromJsonText(j.dump(), levels, "no descent record");
    EXPECT_EQ(levels.TimeRecordDescentMode(), 42.5f);
    // Shows that the rest of the text was applied; without this, an overwrite that did nothing
    // would pass.
    EXPECT_EQ(levels.TimeCurrentDescentMode(), 59.999f);
}

TEST(LevelJson, BadTextChangesNothingAndNamesTheField) {
    // Each case pairs a bad text with a part of the message it must produce. 3000000000 is above
    // the int limit of 2147483647, and 1e39 is above the largest float, about 3.4e38. The case
    // with openedLevels 3 puts a valid member before the bad one, to show that nothing is applied
    // until the whole text has been accepted.
    struct Case {
        const char* json;
        const char* mentions;
    } cases[] = {
        {"{\"openedLevels\": 3,", "not valid JSON"},
        {"[1, 2, 3]", "(root)"},
        {"{\"openedLevels\": \"three\"}", "openedLevels"},
        {"{\"openedLevels\": 2.5}", "openedLevels"},
        {"{\"openedLevels\": 3000000000}", "openedLevels"},
        {"{\"gameModesOpened\": true}", "gameModesOpened"},
        {"{\"gameModesOpened\": [true, 1, true]}", "gameModesOpened[1]"},
        {"{\"timeRecordArcadeMode\": 1e39}", "number overflow"},
        {"{\"openedLevels\": 3, \"levelsList\": [{}, {\"fruitsMax\": null}]}", "levelsList[1].fruitsMax"},
        {"{\"levelsList\": [{\"levelTimeStoryMode\": [1, \"x\"]}]}", "levelsList[0].levelTimeStoryMode[1]"},
    };
    for (const Case& c : cases) {
        LevelsPC levels = FullLevels();
        try {
            OverwriteFromJsonText(c.json, levels, "bad.json");
            // Does not end the test, so the remaining cases still run. An exception of another
            // type would escape the handler and fail the test.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const fl::LoadError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("bad.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        }
        // The fixture has openedLevels 2, so a half-applied text would leave 3 here.
        EXPECT_EQ(levels, FullLevels()) << c.json;
    }
}

TEST(LevelJson, AuthoredContentRejectsUnknownFields) {
    LevelsMobile levels;
    try {
        // Under the default mode this text would load and the level would silently keep its
        // default cost. The message must give the file, the list index and the member, so that the
        // author can find the slip.
        OverwriteFromJsonText(R"({"levelsList": [{"levelCots": 5}]})", levels, "LevelsMobile.json",
                              UNKNOWNMEMBERS::REJECT);
        FAIL() << "misspelt field accepted";
    } catch (const fl::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("LevelsMobile.json: field levelsList[0].levelCots: unknown field"),
                  std::string::npos)
            << e.what();
    }
}

TEST(LevelRecords, NewRecordsHaveTheirDefaults) {
    LevelsPC pc;
    EXPECT_EQ(pc.OpenedLevels(), 1);
    EXPECT_EQ(pc.GameModesOpened(), (std::array<bool, 3>{true, true, false}));
    LevelMobile mobile;
    EXPECT_EQ(mobile.FruitsMax(), 50);
    EXPECT_EQ(mobile.LevelCost(), 10);
    EXPECT_EQ(mobile.SecondsRecord(), 60);
    EXPECT_FALSE(mobile.NoDamadge());
}

// The setters keep the better mark: after 5, a 3 is dropped and a 6 is taken, and a true flag
// stays true. Lowering a mark therefore needs the record to be overwritten, not set.
TEST(LevelRecords, MarksOnlyEverImprove) {
    LevelPC level;
    level.SetFruitsCollected(5);
    level.SetFruitsCollected(3);
    EXPECT_EQ(level.FruitsCollected(), 5);
    level.SetFruitsCollected(6);
    EXPECT_EQ(level.FruitsCollected(), 6);

    level.SetNoDamadge(true);
    level.SetNoDamadge(false);
    EXPECT_TRUE(level.NoDamadge());
}

TEST(LevelAssets, ShippedAssetsLoad) {
    auto pc = fl::AssetLoader<LevelsPC>::Load("LevelsPC");
    ASSERT_FALSE(pc->LevelsList().empty());
    EXPECT_EQ(pc->LevelsList()[0].LevelSceneName(), "Forest");
    bool anyMode = false;
    for (bool open : pc->GameModesOpened()) anyMode = anyMode || open;
    EXPECT_TRUE(anyMode);
    for (const LevelPC& level : pc->LevelsList()) EXPECT_GE(level.LevelTimeStoryMode().size(), 3u) << level.LevelName();
    // Menus naming the same asset share one record set.
    EXPECT_EQ(fl::AssetLoader<LevelsPC>::Load("LevelsPC"), pc);

    auto mobile = fl::AssetLoader<LevelsMobile>::Load("LevelsMobile");
    EXPECT_FALSE(mobile->LevelsList().empty());
    EXPECT_THROW(fl::AssetLoader<LevelsMobile>::Load("NoSuchLevels"), fl::LoadError);

    // A pack authored in a menu names its levels asset.
    LevelPack pack;
    fl::LoadContext ctx;
    // The "levels" member holds only an asset name. Reading the record resolves it to the instance
    // that was loaded above.
    fl::ReadRecord(fl::Json{{"levelsPackName", "Pack 1"}, {"levels", "LevelsMobile"}}, pack, ctx, "pack");
    EXPECT_EQ(pack.LevelsPackName(), "Pack 1");
    EXPECT_EQ(pack.Levels(), mobile);
}
