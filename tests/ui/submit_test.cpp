// Submit clicks the selected button once; buttons that cannot be used ignore it.
#include <nlohmann/json.hpp>

#include "ui_test_support.h"

using namespace fl;
using uitest::Key;
using uitest::Mouse;
using uitest::PadButton;

namespace {

// Two usable buttons and no initial selection, so each test selects the one it needs first.
class Submit : public uitest::UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        Menu(Json::array({uitest::ButtonNode("Play", 20, 20), uitest::ButtonNode("Shop", 20, 60)}));
    }
};

TEST_F(Submit, EnterSpaceKeypadEnterAndPadSouthClickTheSelectedButtonOnce) {
    struct Source {
        const char* what;
        SDL_Event down, up;
    };
    const Source sources[] = {
        {"Enter", Key(SDLK_RETURN), Key(SDLK_RETURN, false)},
        {"keypad Enter", Key(SDLK_KP_ENTER), Key(SDLK_KP_ENTER, false)},
        {"Space", Key(SDLK_SPACE), Key(SDLK_SPACE, false)},
        {"pad south", PadButton(SDL_CONTROLLER_BUTTON_A), PadButton(SDL_CONTROLLER_BUTTON_A, false)},
    };
    Button* play = ButtonNamed("Play");
    int listener = 0;
    // The counter's address doubles as the key under which the listener is added.
    play->clicked.Add(&listener, [&] { ++listener; });
    play->Select();
    for (const Source& s : sources) {
        // Play stays selected through the whole loop, so all three records are emptied to count
        // each source on its own.
        Clicks().clear();
        anyClicks.clear();
        listener = 0;
        Send(s.down);
        EXPECT_EQ(Clicks(), (std::vector<std::string>{"Play"})) << s.what << ": the authored call ran once";
        EXPECT_EQ(listener, 1) << s.what;
        EXPECT_EQ(anyClicks, (std::vector<std::string>{"Play"})) << s.what << ": the sound hook ran once";
        EXPECT_EQ(play->State(), BUTTONSTATE::PRESSED) << s.what << ": pressed while held";
        Send(s.up);
        EXPECT_EQ(play->State(), BUTTONSTATE::SELECTED) << s.what;
        EXPECT_EQ(Clicks().size(), 1u) << s.what << ": releasing does not click again";
    }
}

TEST_F(Submit, AHeldKeyRepeatingDoesNotClickAgain) {
    ButtonNamed("Play")->Select();
    Send(Key(SDLK_RETURN));
    // The third argument marks an auto-repeat, which arrives as another key-down with no key-up
    // between. Only the first press may count.
    Send(Key(SDLK_RETURN, true, true));
    Send(Key(SDLK_RETURN, true, true));
    EXPECT_EQ(Clicks().size(), 1u);
}

TEST_F(Submit, ANonInteractableButtonIgnoresSubmitAndClicks) {
    Button* shop = ButtonNamed("Shop");
    shop->SetInteractable(false);
    shop->Select();  // menus may still focus it; it only shows the focus
    EXPECT_TRUE(shop->IsSelected());
    EXPECT_EQ(shop->State(), BUTTONSTATE::DISABLED);
    Send(Key(SDLK_RETURN));
    Send(PadButton(SDL_CONTROLLER_BUTTON_A));
    // Direct calls are refused as well, and the false result tells the caller that nothing was
    // clicked.
    EXPECT_FALSE(ui->Submit());
    EXPECT_FALSE(shop->Click());
    // Aims the mouse at the middle of the disabled button, so a miss cannot explain the empty
    // click log.
    Box r = UIRect::RectOf(shop->GetEntity());
    Send(Mouse(SDL_MOUSEBUTTONDOWN, int(r.center.x), int(r.center.y)));
    Send(Mouse(SDL_MOUSEBUTTONUP, int(r.center.x), int(r.center.y)));
    EXPECT_TRUE(Clicks().empty());
    EXPECT_TRUE(anyClicks.empty()) << "no click sound for a refused click";

    // Shop kept the selection while disabled, so Enter works again without another Select.
    shop->SetInteractable(true);
    Send(Key(SDLK_RETURN));
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Shop"}));
}

TEST_F(Submit, AHiddenSelectedButtonIgnoresSubmit) {
    Button* play = ButtonNamed("Play");
    play->Select();
    // Hidden after being selected: the check has to happen when Enter arrives, not when the
    // selection is made.
    play->GetEntity()->SetActive(false);
    Send(Key(SDLK_RETURN));
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(Submit, NothingSelectedMeansNothingClicked) {
    Send(Key(SDLK_RETURN));
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(Submit, AClickThatHidesItsMenuIsSafe) {
    // Menus close themselves from their own buttons: the button goes inactive mid-click.
    Button* play = ButtonNamed("Play");
    // The menu is only deactivated, not destroyed, so play and the click log can still be read
    // afterwards.
    play->clicked.Add(&play, [this] { menu->SetActive(false); });
    play->Select();
    Send(Key(SDLK_RETURN));
    Send(Key(SDLK_RETURN, false));
    EXPECT_EQ(Clicks().size(), 1u);
    EXPECT_FALSE(play->IsPressed());
    // The selection outlives the hiding, and the button comes back selected rather than stuck in
    // its pressed look.
    menu->SetActive(true);
    EXPECT_EQ(play->State(), BUTTONSTATE::SELECTED);
}

}  // namespace
