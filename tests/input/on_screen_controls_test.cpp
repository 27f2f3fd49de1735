// On-screen stick and buttons driven by touches and the mouse.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/on_screen_controls.h"
#include "game/input/new_controls.h"
#include "input_test_support.h"

using namespace inputtest;
using fl::InputSystem;
using fl::Vec2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Feeds SDL finger and mouse events to on-screen controls and checks what the hero's actions
// report. A press landing on a control sets the device control named by its controlPath, which
// then reaches the actions through their ordinary bindings. The fixture builds two sets of
// controls, both inactive; a test activates the one it needs, queues events and calls
// InputSystem::Update before looking at the log. Finger positions are divided by the screen size
// because SDL gives touches in the range 0 to 1.
SDL_Event Finger(Uint32 type, SDL_FingerID id, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = screen.x / fl::OnScreenControl::kScreenWidth;
    e.tfinger.y = screen.y / fl::OnScreenControl::kScreenHeight;
    return e;
}

// Mouse positions are whole window pixels, unlike the fractions of touches, so the point is passed
// on undivided.
SDL_Event MouseButton(Uint32 type, Uint8 button, Vec2 screen) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = static_cast<int>(screen.x);
    e.button.y = static_cast<int>(screen.y);
    return e;
}

class OnScreenControlsTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Window coordinates are the game screen's here (no window in tests).
        InputSystem::SetPointerMapper([](int x, int y, Uint32) { return Vec2{float(x), float(y)}; });
        stickControls = world.CreateEntity("StickControls");
        buttonControls = world.CreateEntity("ButtonControls");
        // The parents are switched off before children are added, so controlPath, center and size
        // are filled in before a control becomes active. The path is checked on activation, as
        // DerivedControlPathIsRejected shows.
        stickControls->SetActive(false);
        buttonControls->SetActive(false);
        stick = world.CreateEntity("Stick", stickControls)->AddComponent<fl::OnScreenStick>();
        stick->controlPath = "<Gamepad>/leftStick";
        stick->center = {60, 210};
        stick->movementRange = 30;
        jump = Button(stickControls, "<Gamepad>/buttonSouth", {400, 220});
        throwButton = Button(stickControls, "<Keyboard>/leftCtrl", {440, 180});
        left = Button(buttonControls, "<Gamepad>/dpad/left", {40, 230});
        right = Button(buttonControls, "<Gamepad>/dpad/right", {100, 230});
        down = Button(buttonControls, "<Gamepad>/dpad/down", {400, 150});
        controls.CharacterControls().Enable();
        log.Watch(controls.CharacterControls().Move(), true);
        log.Watch(controls.CharacterControls().Jump(), true);
        log.Watch(controls.CharacterControls().Throw(), true);
        log.Watch(controls.CharacterControls().JumpDown(), true);
    }
    fl::OnScreenButton* Button(fl::Entity* parent, const char* path, Vec2 center) {
        auto* b = world.CreateEntity(path, parent)->AddComponent<fl::OnScreenButton>();
        b->controlPath = path;
        b->center = center;
        b->size = {30, 30};
        return b;
    }
    void Send(const SDL_Event& e) { InputSystem::QueueEvent(e); }

    fl::World world;
    fl::Entity* stickControls = nullptr;
    fl::Entity* buttonControls = nullptr;
    fl::OnScreenStick* stick = nullptr;
    fl::OnScreenButton *jump = nullptr, *throwButton = nullptr, *left = nullptr, *right = nullptr, *down = nullptr;
    frost::NewControls controls;
    // Declared last and so destroyed first, while the watched actions in controls still exist.
    ActionLog log;
};

TEST_F(OnScreenControlsTest, StickAndButtonsProduceTheHeroActions) {
    stickControls->SetActive(true);
    // Finger 1 pulls the stick fully down, finger 2 taps jump, finger 3 taps throw.
    Send(Finger(SDL_FINGERDOWN, 1, {60, 240}));
    Send(Finger(SDL_FINGERDOWN, 2, {405, 225}));
    Send(Finger(SDL_FINGERUP, 2, {405, 225}));
    Send(Finger(SDL_FINGERDOWN, 3, {440, 180}));
    InputSystem::Update();
    // Lines follow the order of the queued events, and the tap's press and release both show up
    // within one Update.
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Move performed (0,-1)", "CharacterControls/JumpDown performed 1",
                                        "CharacterControls/Jump performed 1", "CharacterControls/Jump performed 0",
                                        "CharacterControls/Throw performed 1"));
    EXPECT_TRUE(stick->Pressed());
    EXPECT_TRUE(throwButton->Pressed());
    EXPECT_EQ(stick->KnobPosition(), (Vec2{60, 240}));

    // Dragged far past the rim to the right: a full push right, the knob stays on the rim.
    Send(Finger(SDL_FINGERMOTION, 1, {160, 210}));
    InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Move performed (1,0)"));
    EXPECT_EQ(stick->KnobPosition(), (Vec2{90, 210}));

    // Hiding the controls lets go of whatever they held.
    stickControls->SetActive(false);
    InputSystem::Update();
    EXPECT_THAT(log.Take(), IsEmpty());
    EXPECT_EQ(controls.CharacterControls().Move()->phase(), fl::InputActionPhase::WAITING);
    EXPECT_EQ(controls.CharacterControls().Throw()->phase(), fl::InputActionPhase::WAITING);
    EXPECT_FALSE(stick->Pressed());
    EXPECT_EQ(stick->KnobPosition(), stick->center);
}

TEST_F(OnScreenControlsTest, ButtonLayoutWithDropDownButton) {
    buttonControls->SetActive(true);
    Send(Finger(SDL_FINGERDOWN, 7, {100, 230}));  // right
    Send(Finger(SDL_FINGERDOWN, 8, {400, 150}));  // drop down
    Send(Finger(SDL_FINGERDOWN, 9, {250, 100}));  // nothing there
    InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Move performed (1,0)", "CharacterControls/Move performed (1,-1)",
                                        "CharacterControls/JumpDown performed 1"));
    // The right button keeps its finger even when it slides off.
    Send(Finger(SDL_FINGERMOTION, 7, {250, 100}));
    Send(Finger(SDL_FINGERUP, 8, {400, 150}));
    InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Move performed (1,0)"));
    EXPECT_TRUE(right->Pressed());
    EXPECT_FALSE(down->Pressed());
}

TEST_F(OnScreenControlsTest, FingersLandWhereTheLetterboxPutTheScreen) {
    // The game's screen drawn at half size in the middle of the window (a letterbox): a
    // finger over the picture of the right button presses it, wherever that is in the window.
    InputSystem::SetPointerMapper([](int x, int y, Uint32) { return Vec2{(x - 120.0f) * 2, (y - 67.5f) * 2}; });
    buttonControls->SetActive(true);
    // The window point is (170, 182.5), which maps back to x (170 - 120) * 2 = 100 and y 230. The
    // mapper takes whole pixels, so the half is lost and y lands about 1 off, well inside a button
    // 30 high.
    Send(Finger(SDL_FINGERDOWN, 4, {120 + 100 / 2.0f, 67.5f + 230 / 2.0f}));
    InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Move performed (1,0)"));
    EXPECT_TRUE(right->Pressed());
}

TEST_F(OnScreenControlsTest, MouseClicksOnControlsAreNotMouseButtons) {
    stickControls->SetActive(true);
    // The left mouse button is itself bound to Throw, so a log without Throw shows that the
    // control took the click.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, {400, 220}));
    Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, {400, 220}));
    InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Jump performed 1", "CharacterControls/Jump performed 0"));
    // On the desktop a click elsewhere is the mouse's own throw button.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, {250, 100}));
    Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, {250, 100}));
    InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Throw performed 1"));
    // On a handheld the mouse is a finger: elsewhere it does nothing.
    InputSystem::SetMouseIsTouch(true);
    // Left would be Throw and right would be Jump if they counted as mouse buttons. The last press
    // has no release, so a single Jump line is expected, from the on-screen button.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, {250, 100}));
    Send(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, {250, 100}));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, {250, 100}));
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, {400, 220}));
    InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Jump performed 1"));
}

TEST_F(OnScreenControlsTest, DerivedControlPathIsRejected) {
    fl::LogCapture capture;
    auto* e = world.CreateEntity("Bad");
    e->SetActive(false);
    auto* b = e->AddComponent<fl::OnScreenButton>();
    // ctrl stands for either Ctrl key, so it can be read but names no single control for a button
    // to drive. Activation logs the path, and the button stays out of the Active list.
    b->controlPath = "<Keyboard>/ctrl";
    e->SetActive(true);
    EXPECT_TRUE(capture.ContainsSubstring("controlPath \"<Keyboard>/ctrl\""));
    EXPECT_EQ(std::count(fl::OnScreenControl::Active().begin(), fl::OnScreenControl::Active().end(), b), 0);
}

}  // namespace
