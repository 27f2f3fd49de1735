// Scene loading through the level loader: checks, warnings and the wrap to the menu.
#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "game/progress/level_loader.h"

using frost::LevelLoader;

namespace {

// Invalid indexes and invalid names have different texts. The tests count exact matches, so any
// change of wording in the loader has to be repeated here.
const char* kIndexWarning = "LEVELLOADER LoadLevel Error: invalid scene specified!";
const char* kNameWarning = "GAMEMANAGER LoadLevel Error: invalid scene specified!";

class LevelLoaderTest : public ::testing::Test {
protected:
    // The content root is static state, so the old value is kept for TearDown to restore;
    // otherwise later tests would look for assets in this fixture's folder. The build list fixes
    // the indexes used below: Menu 0, Forest 1, Swamp 2.
    void SetUp() override {
        previousRoot = fl::Assets::ContentRoot();
        fl::Assets::SetContentRoot(std::string(FROSTLEAF_TEST_FIXTURES) + "/progress/scenes_content");
        world = std::make_unique<fl::World>();
        world->Scenes().SetBuildList({"Menu", "Forest", "Swamp"});
        ASSERT_TRUE(world->Scenes().LoadSceneNow("Menu"));
    }
    void TearDown() override {
        world.reset();
        fl::Assets::SetContentRoot(previousRoot);
    }
    fl::SceneManager& Scenes() { return world->Scenes(); }
    // A load request is only recorded, and the active scene changes when the pending load is
    // performed. Tests call this between a request and a check of the scene.
    void FinishFrame() { Scenes().PerformPendingLoad(); }

    std::string previousRoot;
    std::unique_ptr<fl::World> world;
};

}  // namespace

TEST_F(LevelLoaderTest, LoadsByNameAndByIndex) {
    LevelLoader::LoadLevel("Swamp");
    FinishFrame();
    EXPECT_EQ(Scenes().ActiveSceneName(), "Swamp");

    LevelLoader::LoadLevel(1);
    FinishFrame();
    EXPECT_EQ(Scenes().ActiveSceneName(), "Forest");

    LevelLoader::ReloadLevel();
    // Forest is active before and after the reload, so only the pending flag proves that a load
    // was requested.
    EXPECT_TRUE(Scenes().LoadPending());
    FinishFrame();
    EXPECT_EQ(Scenes().ActiveSceneName(), "Forest");

    LevelLoader::LoadMainMenuLevel();
    FinishFrame();
    EXPECT_EQ(Scenes().ActiveSceneIndex(), 0);
}

TEST_F(LevelLoaderTest, InvalidScenesWarnAndLoadNothing) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* warning;
    } cases[] = {
        {"index -1", [] { LevelLoader::LoadLevel(-1); }, kIndexWarning},
        {"index = count", [] { LevelLoader::LoadLevel(3); }, kIndexWarning},
        {"empty name", [] { LevelLoader::LoadLevel(std::string()); }, kNameWarning},
        {"unknown name", [] { LevelLoader::LoadLevel(std::string("Volcano")); }, kNameWarning},
    };
    // With three scenes the valid indexes are 0 to 2, so -1 and 3 are the nearest values outside.
    // A new capture for each case keeps the line counts separate.
    for (const Case& c : cases) {
        fl::LogCapture log;
        c.call();
        EXPECT_EQ(log.CountExact(c.warning), 1) << c.what;
        ASSERT_EQ(log.Lines().size(), 1u) << c.what;
        EXPECT_EQ(log.Lines()[0].level, fl::LogLevel::WARNING);
        EXPECT_FALSE(Scenes().LoadPending()) << c.what;
    }
    EXPECT_EQ(Scenes().ActiveSceneName(), "Menu");
}

TEST_F(LevelLoaderTest, NextLevelFollowsBuildOrderAndWrapsToTheMenu) {
    LevelLoader::LoadNextLevel();
    FinishFrame();
    EXPECT_EQ(Scenes().ActiveSceneIndex(), 1);

    // From the last scene, 2 + 1 equals the scene count, so the next level is index 0.
    LevelLoader::LoadLevel(2);
    FinishFrame();
    LevelLoader::LoadNextLevel();
    FinishFrame();
    EXPECT_EQ(Scenes().ActiveSceneIndex(), 0);
    EXPECT_EQ(Scenes().ActiveSceneName(), "Menu");
}

TEST_F(LevelLoaderTest, DesignerButtonsReachTheLoaderByName) {
    fl::Entity* button = world->CreateEntity("Button");
    button->AddComponent<LevelLoader>();
    // The method is found by its text name, so renaming it in code would break this call without a
    // compile error. The result 1 is for the single component on the button.
    EXPECT_EQ(fl::Registry::SendOp(*button, "LoadNextLevel"), 1);
    FinishFrame();
    EXPECT_EQ(Scenes().ActiveSceneName(), "Forest");
}
