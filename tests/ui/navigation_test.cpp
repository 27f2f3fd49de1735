// Focus moves to the nearest usable button in the pressed direction, from every input.
#include <nlohmann/json.hpp>

#include "ui_test_support.h"

using namespace fl;
using uitest::Key;
using uitest::PadAxis;
using uitest::PadButton;

namespace {

// A (20,20)   B (100,20)            C (300,20)
// D (20,100)  E (100,110)
// F (20,200)
class Navigation : public uitest::UiWorld {
protected:
    // The base fixture is set up first, because Menu builds its entities in that fixture's world.
    // Coordinates are the buttons' top-left corners with y pointing down, so direction (0, 1)
    // means down the screen.
    void SetUp() override {
        UiWorld::SetUp();
        using uitest::ButtonNode;
        Menu(Json::array({ButtonNode("A", 20, 20), ButtonNode("B", 100, 20), ButtonNode("C", 300, 20),
                          ButtonNode("D", 20, 100), ButtonNode("E", 100, 110), ButtonNode("F", 20, 200)}));
    }
};

// When expected equals from, the move must find no target and leave the focus where it was.
struct Step {
    const char* from;
    Vec2 direction;
    const char* expected;
};

TEST_F(Navigation, MovesToTheNearestButtonInTheDirection) {
    const Step steps[] = {
        {"A", {1, 0}, "B"},   // the near one in the row, not the far one
        {"B", {1, 0}, "C"},
        {"A", {0, 1}, "D"},   // straight below beats the diagonal E
        {"B", {0, 1}, "E"},
        {"E", {-1, 0}, "D"},
        {"D", {0, -1}, "A"},
        {"F", {1, 0}, "E"},
        {"A", {0, -1}, "A"},  // nothing above: the focus stays
        {"C", {1, 0}, "C"},
    };
    for (const Step& s : steps) {
        // Selecting the start afresh makes every row independent of where the previous one ended.
        ButtonNamed(s.from)->Select();
        // A target needn't be in line with the start. From F nothing lies straight to the right,
        // so E, offset by (80, -90), is taken ahead of B at (80, -180).
        ui->Navigate(s.direction);
        EXPECT_EQ(SelectedName(), s.expected) << "from " << s.from << " towards " << s.direction.x << "," << s.direction.y;
    }
}

TEST_F(Navigation, SkipsHiddenDisabledAndNonInteractableButtons) {
    struct Case {
        const char* what;
        void (*apply)(Entity* b);
    };
    const Case cases[] = {
        {"inactive entity", [](Entity* b) { b->SetActive(false); }},
        {"inactive parent", [](Entity* b) { b->Parent()->SetActive(false); }},
        {"not interactable", [](Entity* b) { b->GetComponent<Button>()->SetInteractable(false); }},
        {"disabled component", [](Entity* b) { b->GetComponent<Button>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        // B sits in a group of its own so hiding its parent hides only B.
        World w;
        // Added before the menu is instantiated, so the system is there when the buttons come to
        // life.
        auto* sys = w.AddSystem<UIEventSystem>(w);
        Json group = {{"name", "Group"}, {"children", Json::array({uitest::ButtonNode("B", 100, 20)})}};
        Json root = {{"name", "Menu"},
                     {"components", Json::array({{{"type", "Canvas"}}, {{"type", "ClickLog"}}})},
                     {"children", Json::array({uitest::ButtonNode("A", 20, 20), group, uitest::ButtonNode("C", 300, 20)})}};
        Entity* m = w.Instantiate(*Template::FromJson("SkipMenu", root));
        c.apply(m->FindChild("Group/B"));
        m->FindChild("A")->GetComponent<Button>()->Select();
        // The returned button is checked because SelectedName belongs to the fixture's world, not
        // to this one. With B out of play, C is the only button left to the right of A.
        Button* next = sys->Navigate({1, 0});
        ASSERT_NE(next, nullptr) << c.what;
        EXPECT_EQ(next->GetEntity()->Name(), "C") << c.what;
    }
}

TEST_F(Navigation, WithoutASelectionTheTopLeftButtonIsTaken) {
    // Leaves nothing selected, so Navigate has no starting point. It then picks B for its place in
    // the top row, not because it lies in the direction given.
    ButtonNamed("A")->SetInteractable(false);
    EXPECT_EQ(ui->Selected(), nullptr);
    ui->Navigate({0, 1});
    EXPECT_EQ(SelectedName(), "B") << "the first usable one, top row first";
}

TEST_F(Navigation, ArrowsDPadAndStickAllMoveTheFocus) {
    // One row per input device. After right the focus must be on B and after down on E, whatever
    // the source. The stick goes back to zero on x before it is pushed on y, so that the second
    // push counts on its own.
    struct Source {
        const char* what;
        std::vector<SDL_Event> right, down, release;
    };
    const Source sources[] = {
        {"arrow keys", {Key(SDLK_RIGHT)}, {Key(SDLK_DOWN)}, {}},
        {"d-pad",
         {PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
         {PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
         {PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false)}},
        {"left stick",
         {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.8f)},
         {PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f), PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.9f)},
         {PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f)}},
    };
    for (const Source& s : sources) {
        ButtonNamed("A")->Select();
        for (auto& e : s.right) Send(e);
        EXPECT_EQ(SelectedName(), "B") << s.what;
        for (auto& e : s.down) Send(e);
        EXPECT_EQ(SelectedName(), "E") << s.what;
        // Lets go of whatever this source still holds, so that the next one starts from neutral
        // and its first push counts as new.
        for (auto& e : s.release) Send(e);
    }
}

TEST_F(Navigation, AStickHeldPastTheThresholdMovesOnceUntilItReturns) {
    ButtonNamed("A")->Select();
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.3f));
    EXPECT_EQ(SelectedName(), "A") << "inside the dead zone";
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.7f));
    // Still the same push, only further out. If it moved the focus again, C would be selected at
    // the check below instead of B.
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f));
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0.2f));  // drifting a little does not count as a new push
    EXPECT_EQ(SelectedName(), "B");
    // Back at zero the stick is ready for another push, so the next 0.9 moves from B to C.
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f));
    Send(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.9f));
    EXPECT_EQ(SelectedName(), "C");
}

TEST_F(Navigation, SelectionHooksRunOncePerChange) {
    int own = 0;
    // This hook sits on B alone, while anySelects gathers the selections of all the buttons.
    // Together they show that a change is reported both ways, and once each.
    ButtonNamed("B")->selected.Add(&own, [&] { ++own; });
    ButtonNamed("A")->Select();
    ButtonNamed("A")->Select();  // already selected: no hook
    Send(Key(SDLK_RIGHT));
    Send(Key(SDLK_UP));          // nothing above: no change, no hook
    // Compares the whole list, so a repeated entry or a wrong order fails too: A stands in it once
    // although Select is called on it twice.
    EXPECT_EQ(anySelects, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(own, 1);
}

}  // namespace
