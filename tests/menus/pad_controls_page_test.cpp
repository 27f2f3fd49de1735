// The controls page worked with a pad alone, as a replay of pad presses drives the whole
// game: into the settings, over to the controls page, into a key cell's wait, back out of
// it with the pad, and out of the menu with the pad's back button.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_event_system.h"
#include "game/input/control_bindings.h"
#include "game/menus/controls_page.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_manager.h"
#include "game/menus/settings_menu.h"
#include "menus_test_support.h"

using namespace frost;

namespace {

// Writes a replay script of pad presses, starts the whole game on it and looks at the menus
// between the presses. A script line holds a frame, a control and its value, 1 for down and 0 for
// up. framesTo runs the game until the replay has played the given number of frames, so each check
// falls after a release and before the next press. The steps build on one another, so those that
// lead to the key cell are asserted and stop the test at the first miss.
TEST(PadControlsPage, APadAloneBacksOutOfAKeyCellsWaitAndLeavesThePage) {
    // Declared before the game and so destroyed after it: the script's folder outlives the replay.
    testsupport::TempDir files;
    const std::string replay = files / "pad.replay";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(replay) << R"(frostleaf-replay 1
# main menu: down to SETTINGS and in
10 <Gamepad>/dpad/down 1
12 <Gamepad>/dpad/down 0
20 <Gamepad>/buttonSouth 1
22 <Gamepad>/buttonSouth 0
# two pages on to the controls, up from BACK into the cells, left to a key cell, and in
30 <Gamepad>/rightShoulder 1
32 <Gamepad>/rightShoulder 0
40 <Gamepad>/rightShoulder 1
42 <Gamepad>/rightShoulder 0
50 <Gamepad>/dpad/up 1
52 <Gamepad>/dpad/up 0
55 <Gamepad>/dpad/left 1
57 <Gamepad>/dpad/left 0
60 <Gamepad>/buttonSouth 1
62 <Gamepad>/buttonSouth 0
# select backs out of the wait for a key
70 <Gamepad>/select 1
72 <Gamepad>/select 0
# and the pad's back button leaves the settings
80 <Gamepad>/buttonEast 1
82 <Gamepad>/buttonEast 0
end 90
)";
    menustest::Game game("Menu", replay);
    auto* ui = fl::UIEventSystem::Of(game.world);
    ASSERT_NE(ui, nullptr);
    auto framesTo = [&](int frame) {
        // The cap of 200 frames keeps a replay that stops advancing from hanging the test.
        for (int i = 0; i < 200 && fl::InputSystem::ReplayFramesPlayed() < frame; ++i) game.Frames(1);
    };
    auto keys = [] {
        // Collects the keyboard path of every slot, so comparing two lists shows whether the pad
        // press was taken as a binding.
        std::vector<std::string> paths;
        for (int slot = 0; slot < ControlBindings::SlotCount(); ++slot)
            paths.push_back(ControlBindings::Path(slot, BINDINGDEVICE::KEYBOARD));
        return paths;
    };
    const std::vector<std::string> before = keys();

    framesTo(45);
    ASSERT_EQ(MenuManager::Instance()->Top(), SettingsMenu::Instance());
    auto* page = game.world->FindObjectOfType<ControlsPage>();
    ASSERT_NE(page, nullptr) << "the shoulders turned to the controls page";

    framesTo(58);
    fl::Button* cell = ui->Selected();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetEntity()->Name(), "Key") << "the d-pad reached a key cell";

    framesTo(65);
    ASSERT_TRUE(page->Capturing()) << "south clicked it: the page waits for a key";

    framesTo(75);
    EXPECT_FALSE(page->Capturing()) << "the pad's select ended the wait";
    EXPECT_EQ(ui->Selected(), cell) << "the focus is back on the cell";
    EXPECT_EQ(MenuManager::Instance()->Top(), SettingsMenu::Instance());
    EXPECT_EQ(keys(), before) << "nothing was bound";

    framesTo(88);
    EXPECT_EQ(MenuManager::Instance()->Top(), MainMenu::Instance()) << "east is Back again once the wait is over";
}

}  // namespace
