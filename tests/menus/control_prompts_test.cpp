// Control hints follow the device in hand: keyboard keys until a pad is used, then the
// pad's buttons by its kind (letters on Xbox-style pads, shapes on PlayStation-style ones),
// back to keys when a key is pressed; a rebound control changes its hint.
#include <gtest/gtest.h>

#include "engine/input/scripted_device.h"
#include "engine/ui/pixel_font.h"
#include "engine/ui/text.h"
#include "game/input/control_bindings.h"
#include "game/input/control_prompts.h"
#include "game/menus/levels_menu_pc.h"
#include "menus_test_support.h"

using namespace frost;

namespace {

TEST(ControlPrompts, TheMapHintSwitchesWithTheLastDeviceUsed) {
    menustest::Game game("Menu");
    game.Frames(1);
    LevelsMenu::Open();
    game.Frames(1);
    fl::Text* hint = game.Find("LevelsMenu")->FindChild("Hint")->GetComponent<fl::Text>();
    ASSERT_NE(hint, nullptr);
    const std::string keys = "A / D: LEVEL    Q / E: HERO    ESC: BACK";
    EXPECT_EQ(hint->GetText(), keys);

    const std::string circle(1, fl::PixelFont::kCircle);
    struct Step {
        const char* layout;
        const char* name;
        const char* control;
        std::string shown;
    };
    const Step steps[] = {
        {"Gamepad", "Xbox Wireless Controller", "buttonNorth", "D-LEFT / D-RIGHT: LEVEL    LT / RT: HERO    B: BACK"},
        {"Keyboard", "", "f", keys},
        {"Gamepad", "DualSense Wireless Controller", "buttonNorth", "D-LEFT / D-RIGHT: LEVEL    L2 / R2: HERO    " + circle + ": BACK"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        fl::ScriptedDevice device(s.layout, s.name);
        device.Press(s.control);
        game.Frames(2);
        EXPECT_EQ(hint->GetText(), s.shown);
    }
    // A stick resting a hair off centre is no use of the pad.
    {
        fl::ScriptedDevice keyboard("Keyboard");
        keyboard.Press("f");
        game.Frames(1);
        fl::ScriptedDevice pad("Gamepad", "Xbox Wireless Controller");
        pad.Set("leftStick", fl::Vec2{0.1f, 0.05f});
        game.Frames(2);
        EXPECT_EQ(hint->GetText(), keys);
    }
}

TEST(ControlPrompts, ARebindingShowsInTheHint) {
    menustest::Game game("Menu");
    game.Frames(1);
    int back = -1;
    for (int i = 0; i < ControlBindings::SlotCount(); ++i)
        if (ControlBindings::Slots()[i].Key() == "Menu/Back") back = i;
    ASSERT_GE(back, 0);
    ControlBindings::Assign(back, BINDINGDEVICE::KEYBOARD, "<Keyboard>/backspace");
    EXPECT_EQ(ControlPrompts::Expand("{Menu/Back}: BACK", PROMPTSET::KEYBOARD), "BKSP: BACK");
    EXPECT_EQ(ControlPrompts::Expand("{Submit}: SKIP  {ARROWS|D-PAD}  {Nope}", PROMPTSET::XBOX), "A: SKIP  D-PAD  {Nope}");
}

}  // namespace
