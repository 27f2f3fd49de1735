// Game controllers through SDL: a virtual joystick, mapped as a game controller, plugged in,
// steered and pulled out.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/app_events.h"
#include "game/input/new_controls.h"
#include "input_test_support.h"

using namespace inputtest;
using fl::InputSystem;
using ::testing::ElementsAre;

namespace {

// Feeds a virtual SDL joystick through SDL's own events and controller mapping, and checks what
// the game's actions report. PlugIn has to come before any write to the joystick. What a test sets
// on it reaches the actions in the next Frame, which pumps the events first and then updates the
// input system. PullOut resets both handles, so TearDown releases only what is still attached. The
// mappings file test shares the setup but needs no joystick.
class GamepadTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        InputSystem::InitDevices();
    }
    void TearDown() override {
        // The joystick is still attached here when a test ends plugged in or stops half way. It is
        // closed before its device is detached, and both happen while SDL is still running.
        if (joystick) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        InputSystem::ShutdownDevices();
        SDL_Quit();
        InputTest::TearDown();
    }
    void Frame() {
        fl::AppEvents::Pump();
        InputSystem::Update();
    }
    // Attaches the virtual pad and gives SDL a mapping for it (button and axis numbers in
    // SDL's game-controller order).
    void PlugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        // Buttons count from 0 and the d-pad's right is number 14, so this gives 15 buttons, b0 to
        // b14 in the mapping below.
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.vendor_id = 0x1209;
        desc.product_id = 0x0f1f;
        desc.name = "Frostleaf Test Pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        // SDL looks mappings up by GUID, so the string can only be built once the device is
        // attached and its GUID can be read.
        std::string mapping = std::string(guid) +
                              ",Frostleaf Test Pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
                              "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,"
                              "dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
        // SDL returns 1 for a new mapping and 0 for an updated one, so plugging the same pad in a
        // second time passes too.
        ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
    }
    void PullOut() {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        SDL_JoystickDetachVirtual(index);
        index = -1;
    }

    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadTest, VirtualControllerDrivesMoveAndJumpUntilUnplugged) {
    frost::NewControls controls;
    auto cc = controls.CharacterControls();
    cc.Enable();
    ActionLog log;
    log.Watch(cc.Move(), true);
    log.Watch(cc.Jump(), true);

    PlugIn();
    Frame();
    ASSERT_EQ(InputSystem::Gamepads().size(), 1u);
    EXPECT_TRUE(InputSystem::Gamepads()[0]->IsGameController());

    // Stick pushed fully up (SDL's y grows downwards), then the south button pressed and released.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    Frame();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Frame();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 0);
    Frame();
    // Let go; a stick resting just off centre is inside the dead zone.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    Frame();
    // 2000 of 32767 is about 0.06 of the full push, so Move stays at rest and adds no line to the
    // log.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 2000);
    Frame();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Move performed (0,1)", "CharacterControls/Jump performed 1",
                                        "CharacterControls/Jump performed 0"));
    EXPECT_EQ(cc.Move()->phase(), fl::InputActionPhase::WAITING);

    // Unplugging while the d-pad is held lets go of everything it held.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    Frame();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Move performed (-1,0)"));
    // The d-pad button is never released by the test, so the zero read below can only come from
    // the device going away.
    PullOut();
    Frame();
    EXPECT_TRUE(InputSystem::Gamepads().empty());
    EXPECT_EQ(cc.Move()->ReadValue<fl::Vec2>(), (fl::Vec2{0, 0}));
    EXPECT_EQ(cc.Move()->phase(), fl::InputActionPhase::WAITING);

    // Plugged in again: a new device, working as before.
    PlugIn();
    Frame();
    ASSERT_EQ(InputSystem::Gamepads().size(), 1u);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    Frame();
    // The log and the actions are the ones from before the unplugging: their handlers still work
    // with the new device.
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Jump performed 1"));
}

TEST_F(GamepadTest, MappingsFileIsLoadedWhenPresent) {
    std::string path = std::string(FROSTLEAF_BINARY_DIR) + "/input_test_gamecontrollerdb.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("# test mappings\n"
               "03000000091200001f0f000000000000,Frostleaf File Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n",
               f);
    std::fclose(f);
    // The result is the number of mappings taken: the # line does not count, and a file that is
    // not there gives -1 instead of 0.
    EXPECT_EQ(InputSystem::LoadControllerMappings(path), 1);
    EXPECT_EQ(InputSystem::LoadControllerMappings(path + ".missing"), -1);
    std::remove(path.c_str());
}

}  // namespace
