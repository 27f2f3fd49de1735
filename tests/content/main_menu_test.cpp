// The game as it starts: the main menu's PLAY opens the level map, whose PLAY starts the
// first level with the in-level display on top.
#include <gtest/gtest.h>

#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event_system.h"
#include "game/menus/game_menu.h"
#include "game/menus/levels_menu.h"
#include "game/menus/menu_manager.h"
#include "support/temp_dir.h"

namespace {

// Walks the menus by submitting whatever the UI event system has selected, with no replay or input
// device involved. Each submit is followed by one frame, after which the top menu or the active
// scene must have changed. The selection has to move along with the menus, because the second
// submit acts on whatever is selected by then.
TEST(MainMenu, PlayIsSelectedFirstAndLeadsThroughTheMapIntoTheForest) {
    testsupport::TempDir dir;
    fl::LaunchOptions options;
    options.headless = true;
    // A temporary data directory keeps the run apart from preferences and progress saved on the
    // machine.
    options.dataDir = dir.path.string();
    fl::LogCapture log;
    {
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        ASSERT_EQ(world.Scenes().BuildList().front(), "Menu");
        ASSERT_TRUE(world.Scenes().LoadSceneNow("Menu"));
        world.Frame(1.0f / 60);

        auto* ui = fl::UIEventSystem::Of(&world);
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(ui->Selected(), nullptr);
        EXPECT_EQ(ui->Selected()->GetEntity()->Name(), "Play");
        EXPECT_TRUE(ui->Submit());
        world.Frame(1.0f / 60);
        EXPECT_EQ(frost::MenuManager::Instance()->Top(), frost::LevelsMenu::Instance());

        ASSERT_NE(ui->Selected(), nullptr);
        // The parent's name shows that the selection has moved to a button of the map and is not
        // still the main menu's.
        EXPECT_EQ(ui->Selected()->GetEntity()->Parent()->Name(), "LevelsMenu");
        EXPECT_TRUE(ui->Submit());
        world.Frame(1.0f / 60);
        EXPECT_EQ(world.Scenes().ActiveSceneName(), "Forest");
        EXPECT_EQ(frost::MenuManager::Instance()->Top(), frost::GameMenu::Instance());
        EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
    }
    fl::EngineModules::ShutdownAll();
}

}  // namespace
