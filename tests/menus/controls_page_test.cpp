// The controls page of the settings: a click waits for the next key, the key becomes the
// binding (the menu does not act on it), Escape cancels without leaving the menu, a conflict
// is told, and the saved bindings drive the hero in a level started afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/scripted_device.h"
#include "engine/platform/atomic_file.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"
#include "game/input/control_bindings.h"
#include "game/menus/controls_page.h"
#include "game/menus/game_menu_pc.h"
#include "game/menus/menu_manager.h"
#include "game/menus/settings_menu.h"
#include "game/units/unit_state.h"
#include "menus_test_support.h"

using namespace frost;

namespace {

constexpr int kJump = 12;  // CharacterControls/Jump
constexpr int kThrow = 13;

struct ControlsScreen : menustest::Game {
    SettingsMenuPC* settings = nullptr;
    ControlsPage* page = nullptr;
    ControlsScreen() : Game("Menu") {
        Frames(1);
        settings = dynamic_cast<SettingsMenuPC*>(SettingsMenu::Instance());
        SettingsMenu::Open();
        Frames(1);
        settings->ChangePage(2);
        Frames(1);
        page = world->FindObjectOfType<ControlsPage>();
    }
    std::string Shown(int slot, BINDINGDEVICE d) const {
        return page->Cell(slot, d)->GetEntity()->GetComponentInChildren<fl::Text>()->GetText();
    }
};

TEST(ControlsPage, AClickedCellTakesTheNextKeyAndTheMenuIgnoresIt) {
    ControlsScreen screen;
    ASSERT_NE(screen.page, nullptr) << "the controls page is page 2 of the settings";
    ASSERT_EQ(ControlBindings::Slots()[kJump].Key(), "CharacterControls/Jump");
    EXPECT_EQ(screen.Shown(kJump, BINDINGDEVICE::KEYBOARD), "SPACE");
    EXPECT_EQ(screen.Shown(kJump, BINDINGDEVICE::GAMEPAD), "A");

    fl::ScriptedDevice keys("Keyboard");
    const int clicks = menustest::Played("event:/ui/click");
    ASSERT_TRUE(screen.page->Cell(kJump, BINDINGDEVICE::KEYBOARD)->Click());
    EXPECT_TRUE(screen.page->Capturing());
    EXPECT_EQ(menustest::Played("event:/ui/click"), clicks + 1);
    keys.Press("escape");  // cancels the wait, and the settings menu stays open
    screen.Frames(2);
    EXPECT_FALSE(screen.page->Capturing());
    EXPECT_EQ(MenuManager::Instance()->Top(), SettingsMenu::Instance());
    keys.Release("escape");
    screen.Frames(1);

    screen.page->Cell(kJump, BINDINGDEVICE::KEYBOARD)->Click();
    keys.Press("c");  // the page-change key: binds, the page stays
    screen.Frames(2);
    EXPECT_FALSE(screen.page->Capturing());
    EXPECT_EQ(screen.settings->CurrentPageNum(), 2);
    EXPECT_EQ(screen.Shown(kJump, BINDINGDEVICE::KEYBOARD), "C");
    EXPECT_TRUE(screen.page->Cell(kJump, BINDINGDEVICE::KEYBOARD)->IsSelected()) << "the focus comes back";
    keys.Release("c");
    screen.Frames(1);

    // Throw's Ctrl taken for Jump: Throw gets C, and the status line says so.
    screen.page->Cell(kJump, BINDINGDEVICE::KEYBOARD)->Click();
    keys.Press("rightCtrl");
    screen.Frames(2);
    EXPECT_EQ(screen.Shown(kJump, BINDINGDEVICE::KEYBOARD), "RCTRL");
    EXPECT_EQ(screen.Shown(kThrow, BINDINGDEVICE::KEYBOARD), "C");
    EXPECT_EQ(screen.page->status->GetText(), "RCTRL WAS ON THROW: SWAPPED");
    keys.Release("rightCtrl");
    screen.Frames(1);

    // A pad cell: select backs out, a stick pushed up binds the direction.
    fl::ScriptedDevice pad("Gamepad");
    screen.page->Cell(kJump, BINDINGDEVICE::GAMEPAD)->Click();
    pad.Press("select");
    screen.Frames(2);
    EXPECT_FALSE(screen.page->Capturing());
    pad.Release("select");
    screen.Frames(1);
    screen.page->Cell(kJump, BINDINGDEVICE::GAMEPAD)->Click();
    pad.Set("rightStick", fl::Vec2{0, 0.9f});
    screen.Frames(2);
    EXPECT_EQ(screen.Shown(kJump, BINDINGDEVICE::GAMEPAD), "RS UP");
    pad.Set("rightStick", fl::Vec2{});
    screen.Frames(1);

    screen.page->ResetToDefaults();
    EXPECT_EQ(screen.Shown(kJump, BINDINGDEVICE::KEYBOARD), "SPACE");
    EXPECT_EQ(screen.Shown(kThrow, BINDINGDEVICE::KEYBOARD), "CTRL");
    EXPECT_EQ(screen.Shown(kJump, BINDINGDEVICE::GAMEPAD), "A");
}

// With no pad nothing but Escape could end a pad cell's wait: the page says so and stays
// in the menu; a pad plugged in waits as ever, and pulled out ends the wait.
TEST(ControlsPage, APadCellWithoutAPadSaysSoAndDoesNotWait) {
    ControlsScreen screen;
    ASSERT_NE(screen.page, nullptr);
    fl::Button* cell = screen.page->Cell(kJump, BINDINGDEVICE::GAMEPAD);
    cell->Select();
    ASSERT_TRUE(cell->Click());
    EXPECT_FALSE(screen.page->Capturing());
    EXPECT_EQ(screen.page->status->GetText(), "NO PAD CONNECTED");
    EXPECT_TRUE(cell->IsSelected()) << "the focus stays where it was";
    fl::ScriptedDevice keys("Keyboard");
    keys.Press("escape");  // the menu hears its keys: Escape leaves the settings
    screen.Frames(2);
    EXPECT_NE(MenuManager::Instance()->Top(), SettingsMenu::Instance());
    keys.Release("escape");
    screen.Frames(1);

    SettingsMenu::Open();
    screen.Frames(1);
    screen.settings->ChangePage(2);
    screen.Frames(1);
    {
        fl::ScriptedDevice pad("Gamepad");
        screen.Frames(1);
        screen.page->Cell(kJump, BINDINGDEVICE::GAMEPAD)->Click();
        screen.Frames(2);
        EXPECT_TRUE(screen.page->Capturing()) << "a pad is there: the cell waits for its button";
    }
    screen.Frames(3);
    EXPECT_FALSE(screen.page->Capturing()) << "the pad went";
    EXPECT_EQ(screen.page->status->GetText(), "NO PAD CONNECTED");
    EXPECT_EQ(screen.Shown(kJump, BINDINGDEVICE::GAMEPAD), "A");
}

// Bound on the page, kept in the file, read again at the next start and used by the hero.
TEST(ControlsPage, ARebindingIsSavedReloadedAtStartAndUsedInALevel) {
    std::string saved;
    {
        ControlsScreen screen;
        screen.page->Cell(kJump, BINDINGDEVICE::KEYBOARD)->Click();
        {
            fl::ScriptedDevice keys("Keyboard");
            keys.Press("k");
            screen.Frames(2);
        }
        ASSERT_TRUE(fl::AtomicFile::Read(ControlBindings::FilePath(), saved));
    }
    EXPECT_NE(saved.find("\"CharacterControls/Jump\": \"<Keyboard>/k\""), std::string::npos) << saved;

    menustest::Game game("Forest");
    std::ofstream(game.dir / ControlBindings::kFileName) << saved;
    ControlBindings::Load();  // what the start of a run does with the file it finds
    auto* menu = dynamic_cast<GameMenuPC*>(GameMenu::Instance());
    for (int i = 0; i < 200 && !menu->ActiveHero(); ++i) game.Frames(1);
    ASSERT_NE(menu->ActiveHero(), nullptr);
    game.Frames(30);
    auto* state = menu->ActiveHero()->GetComponent<UnitState>();
    fl::ScriptedDevice keys("Keyboard");
    keys.Press("space");
    game.Frames(10);
    EXPECT_EQ(state->CurrentState(), UNITSTATE::IDLE) << "space is not the jump any more";
    keys.Release("space");
    keys.Press("k");
    bool jumped = false;
    for (int i = 0; i < 20; ++i) {
        game.Frames(1);
        jumped = jumped || state->CurrentState() == UNITSTATE::JUMP;
    }
    EXPECT_TRUE(jumped);
}

}  // namespace
