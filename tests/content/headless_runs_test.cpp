// The shipped binary run headless, as a player's machine would run it: the replays that
// start at the main menu win the first level, a level reached through the map plays as when
// started by itself, and a level started by itself records its Story win in the progress
// file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/registry.h"
#include "support/run_game.h"
#include "support/temp_dir.h"

namespace {

using testsupport::RunGame;

// One presses Enter on the menus' buttons, the other clicks them with the pointer.
TEST(HeadlessRuns, TheMainMenuReplaysPressIntoTheForestAndWinIt) {
    for (const char* replay : {"MenuToForest", "MenuPointerToForest"}) {
        SCOPED_TRACE(replay);
        testsupport::TempDir dir;
        std::string out = RunGame("--headless --frames 2400 --data-dir " + dir.path.string() + " --replay " +
                                  fl::Assets::Path(std::string("replays/") + replay + ".replay"));
        fl::Json summary = fl::Json::parse(out, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << out;
        EXPECT_EQ(summary["scene"], "Forest");
        EXPECT_EQ(summary["events"]["OnPlayerSpawn"], 1);
        EXPECT_EQ(summary["events"]["OnCollectCoin"], 3);
        EXPECT_EQ(summary["events"]["OnPlayerFinish"], 1);
        EXPECT_EQ(summary["log"]["error"], 0);
    }
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// A replay's input lines (comments, the header and the end line left out).
std::vector<std::string> Inputs(const std::string& path) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(path))
        if (line[0] >= '0' && line[0] <= '9') out.push_back(line);
    return out;
}

// The menus play for a while before the level loads (their own frames, routines and draws);
// from then on the forest must run exactly as `--level Forest` runs it: the same hero in the
// same place and state in every frame, the level's replay pressed the same frames later.
TEST(HeadlessRuns, TheForestReachedThroughTheMapPlaysFrameForFrameAsStartedByItself) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path / "a");
    std::filesystem::create_directories(dir.path / "b");
    std::filesystem::create_directories(dir.path / "c");
    const std::string forest = fl::Assets::Path("replays/Forest.replay");

    // The two presses that open the map and start its first level, alone: when does the level begin?
    std::vector<std::string> menu;
    for (const std::string& line : Inputs(fl::Assets::Path("replays/MenuToForest.replay")))
        if (line.find("enter") != std::string::npos) menu.push_back(line);
    ASSERT_EQ(menu.size(), 4u);
    {
        std::ofstream out(dir / "menu.replay");
        out << "frostleaf-replay 1\n";
        for (const std::string& line : menu) out << line << "\n";
        out << "end 200\n";
    }
    RunGame("--headless --frames 200 --data-dir " + (dir / "a") + " --replay " + (dir / "menu.replay") +
            " --trace-hero " + (dir / "menu.trace"));
    const std::vector<std::string> entry = Lines(dir / "menu.trace");
    ASSERT_FALSE(entry.empty()) << "the menu presses reach the forest";
    const int shift = std::stoi(entry.front());

    // Those presses, then the forest's replay from the frame the level began.
    {
        std::ofstream out(dir / "through_map.replay");
        out << "frostleaf-replay 1\n";
        for (const std::string& line : menu) out << line << "\n";
        for (const std::string& line : Inputs(forest)) {
            std::istringstream in(line);
            int frame = 0;
            std::string rest;
            in >> frame;
            std::getline(in, rest);
            out << frame + shift << rest << "\n";
        }
    }
    RunGame("--headless --frames " + std::to_string(shift + 2200) + " --data-dir " + (dir / "b") + " --replay " +
            (dir / "through_map.replay") + " --trace-hero " + (dir / "map.trace"));
    RunGame("--headless --frames 2200 --level Forest --data-dir " + (dir / "c") + " --replay " + forest +
            " --trace-hero " + (dir / "level.trace"));
    const std::vector<std::string> viaMap = Lines(dir / "map.trace"), byItself = Lines(dir / "level.trace");
    ASSERT_GT(byItself.size(), 1000u);
    ASSERT_EQ(viaMap.size(), byItself.size());
    for (size_t i = 0; i < byItself.size(); ++i) {
        // "frame x y state": the frames count from the start of each run.
        const std::string a = byItself[i].substr(byItself[i].find(' '));
        const std::string b = viaMap[i].substr(viaMap[i].find(' '));
        ASSERT_EQ(std::stoi(viaMap[i]), std::stoi(byItself[i]) + shift);
        ASSERT_EQ(a, b) << "the runs part " << i << " frames into the level";
    }
}

TEST(HeadlessRuns, ALevelStartedByItselfRecordsItsStoryWinForHeroZero) {
    testsupport::TempDir dir;
    std::string data = " --data-dir " + dir.path.string();
    RunGame("--headless --frames 2200 --level Forest --replay " + fl::Assets::Path("replays/Forest.replay") + data);
    fl::Json progress = fl::Json::parse(RunGame("--print-progress" + data), nullptr, false);
    ASSERT_TRUE(progress.is_object());
    const fl::Json& forest = progress["levelsList"][0];
    EXPECT_EQ(forest["levelSceneName"], "Forest");
    EXPECT_GT(forest["levelTimeStoryMode"][0].get<float>(), 10.0f);
    EXPECT_EQ(forest["levelTimeStoryMode"][1].get<float>(), 0.0f);
    EXPECT_GE(forest["fruitsCollected"].get<int>(), 10);
    EXPECT_EQ(progress["openedLevels"], 2);
}

}  // namespace
