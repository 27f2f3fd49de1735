// The title screen that opens the game: PLAY starts the forest level.
#include <gtest/gtest.h>

#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event_system.h"

namespace {

// Goes through the real build list and scene files, so a renamed scene, a lost first selection or
// a PLAY button with no working action all fail here.
TEST(TitleMenu, PlayIsSelectedFirstAndStartsTheForest) {
    fl::LaunchOptions options;
    options.headless = true;
    fl::LogCapture log;
    fl::World world;
    fl::EngineModules::InstallAll(world, options);
    world.Scenes().LoadBuildList();
    ASSERT_EQ(world.Scenes().BuildList().front(), "Menu");
    ASSERT_TRUE(world.Scenes().LoadSceneNow("Menu"));
    // Start hooks wait for the first frame, so the selection is read only after one has run.
    world.Frame(1.0f / 60);

    auto* ui = fl::UIEventSystem::Of(&world);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->Selected(), nullptr);
    EXPECT_EQ(ui->Selected()->GetEntity()->Name(), "Play");
    EXPECT_TRUE(ui->Submit());
    // A requested scene replaces the old one as a frame ends, hence one more frame before the
    // check.
    world.Frame(1.0f / 60);
    EXPECT_EQ(world.Scenes().ActiveSceneName(), "Forest");
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
    fl::EngineModules::ShutdownAll();
}

}  // namespace
