/*
 * Loads scenes from real JSON files: the fixture writes a two-scene build list to a scratch
 * directory and points the content root at it, and each test then builds a World, reads the list
 * and loads by name or index. LoadSceneNow takes effect at once, while LoadScene only queues the
 * change for the end of the next frame, which the tests drive with world.Frame. The content root
 * outlives a test, so it is saved and put back each time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core_test_support.h"
#include "engine/core/assets.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

using namespace fl;
namespace fs = std::filesystem;

namespace {

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("frostleaf_scene_test_" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        Write("build.json", R"({"scenes": ["Menu", "Forest"]})");
        Write("scenes/Menu.json", R"({"entities": [
            {"name": "Manager", "keep": true, "components": [{"type": "Recorder", "value": 1}]},
            {"name": "MenuOnly"}]})");
        // Sign refers to Leaf, a child of a different root entity, so the reference resolves only
        // if the whole scene is searched.
        Write("scenes/Forest.json", R"({"entities": [{"name": "Tree", "children": [{"name": "Leaf"}]},
            {"name": "Sign", "components": [{"type": "Recorder", "other": "/Leaf"}]}]})");
        oldRoot = Assets::ContentRoot();
        Assets::SetContentRoot(dir.string());
    }
    void TearDown() override {
        Assets::SetContentRoot(oldRoot);
        fs::remove_all(dir);
    }
    // The stream creates no directories, so scenes/ has to exist first; the temporary closes at
    // the end of the statement, before anything reads the file.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }

    fs::path dir;
    std::string oldRoot;
};

TEST_F(Scenes, LoadHappensAtTheEndOfTheFrameAndKeepsOnlyMarkedEntities) {
    World world;
    SceneManager& sm = world.Scenes();
    sm.LoadBuildList();
    ASSERT_EQ(sm.SceneCount(), 2);
    ASSERT_TRUE(sm.LoadSceneNow("Menu"));
    Entity* manager = world.FindByName("Manager");
    ASSERT_NE(manager, nullptr);
    // 99 differs from the 1 in Menu.json, so a Manager built anew from the file would show.
    manager->GetComponent<coretest::Recorder>()->value = 99;

    std::vector<std::string> loaded;
    int key = 0;
    // The event is static and the handler captures locals by reference, so it must be removed, by
    // the same key, before they go out of scope.
    SceneManager::OnSceneLoaded.Add(&key, [&](const std::string& n, int i) { loaded.push_back(n + "#" + std::to_string(i)); });
    EXPECT_TRUE(sm.LoadScene(1));
    EXPECT_NE(world.FindByName("MenuOnly"), nullptr) << "nothing changes before the frame ends";
    world.Frame(0.01f);
    SceneManager::OnSceneLoaded.Remove(&key);

    EXPECT_EQ(loaded, std::vector<std::string>({"Forest#1"}));
    EXPECT_EQ(sm.ActiveSceneName(), "Forest");
    EXPECT_EQ(sm.ActiveSceneIndex(), 1);
    EXPECT_EQ(world.FindByName("MenuOnly"), nullptr);
    EXPECT_EQ(world.FindByName("Manager"), manager);
    EXPECT_EQ(manager->GetComponent<coretest::Recorder>()->value, 99) << "kept entities keep their state";
    Entity* sign = world.FindByName("Sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetComponent<coretest::Recorder>()->other, world.FindByName("Leaf"));
}

Routine WaitOneSecond(bool& woke) {
    co_await WaitSeconds(1.0f);
    woke = true;
}

// A level starts at game time 0 however long the menus ran before it, and a kept routine
// keeps what is left of its wait in game time.
TEST_F(Scenes, ALoadRestartsTheGameClockAndKeptWaitsKeepTheirRest) {
    World world;
    SceneManager& sm = world.Scenes();
    sm.LoadBuildList();
    ASSERT_TRUE(sm.LoadSceneNow("Menu"));
    auto* kept = world.FindByName("Manager")->GetComponent<coretest::Recorder>();
    world.Frame(0.01f);
    bool woke = false;
    world.Routines().Start(kept, WaitOneSecond(woke));
    for (int i = 0; i < 60; ++i) world.Frame(0.01f);
    sm.LoadScene("Forest");
    world.Frame(0.01f);  // the load comes at the end of this frame
    EXPECT_FLOAT_EQ(Time::GameTime(), 0);
    // 60 frames before the load, the load's own frame and these 38 make 99 frames of 0.01 s.
    for (int i = 0; i < 38; ++i) world.Frame(0.01f);
    EXPECT_FALSE(woke) << "0.99 s of the second waited";
    for (int i = 0; i < 2; ++i) world.Frame(0.01f);
    EXPECT_TRUE(woke);
}

TEST_F(Scenes, RefusesNamesOutsideTheBuildListOrWithoutAFile) {
    World world;
    SceneManager& sm = world.Scenes();
    sm.LoadBuildList();
    EXPECT_TRUE(sm.CanLoad("Forest"));
    EXPECT_FALSE(sm.CanLoad("Swamp"));
    EXPECT_FALSE(sm.CanLoad(""));
    EXPECT_FALSE(sm.CanLoad("../Forest"));
    EXPECT_FALSE(sm.LoadScene(2));
    EXPECT_FALSE(sm.LoadScene(-1));
    EXPECT_FALSE(sm.LoadPending());
}

TEST_F(Scenes, ABrokenSceneFileLogsAnErrorNamingTheFileAndLoadsNothing) {
    // A boolean where Menu.json has a number fails the load after entity A has been named, so a
    // count of 0 below also shows that nothing half-built stays.
    Write("scenes/Forest.json", R"({"entities": [{"name": "A", "components": [{"type": "Recorder", "value": true}]}]})");
    World world;
    world.Scenes().LoadBuildList();
    LogCapture log;
    EXPECT_FALSE(world.Scenes().LoadSceneNow("Forest"));
    EXPECT_TRUE(log.ContainsSubstring("Forest.json"));
    EXPECT_EQ(world.EntityCount(), 0);
}

}  // namespace
