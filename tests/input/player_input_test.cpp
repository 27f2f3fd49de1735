// The player-input component: actions of its map arrive as On<Action>(value) calls on the
// components of its entity.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/player_input.h"
#include "engine/input/scripted_device.h"
#include "input_test_support.h"

using namespace inputtest;
using fl::ScriptedDevice;
using fl::Vec2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands in for the hero's movement, jump and throw components.
class InputReceiver : public fl::Component {
    FL_COMPONENT(InputReceiver)
public:
    // One text per call in order of arrival, so tests can check order and values together.
    std::vector<std::string> calls;
    void OnMove(Vec2 v) { calls.push_back("OnMove (" + Num(v.x) + "," + Num(v.y) + ")"); }
    void OnJump(float v) { calls.push_back("OnJump " + Num(v)); }
    void OnThrow(float v) { calls.push_back("OnThrow " + Num(v)); }
    void OnJumpDown(float v) { calls.push_back("OnJumpDown " + Num(v)); }
};

// Publishes the handlers under their On<Action> names. Move takes a Vec2 and the buttons a float,
// matching the kind of value each action delivers.
FL_DESCRIBE(InputReceiver) {
    type.Op("OnMove", &InputReceiver::OnMove)
        .Op("OnJump", &InputReceiver::OnJump)
        .Op("OnThrow", &InputReceiver::OnThrow)
        .Op("OnJumpDown", &InputReceiver::OnJumpDown);
}

namespace {

class PlayerInputTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        keys = std::make_unique<ScriptedDevice>("Keyboard");
        hero = world.CreateEntity("Hero");
        // The entity stays inactive until the asset and map names are set, because activation is
        // what reads them.
        hero->SetActive(false);
        input = hero->AddComponent<fl::PlayerInput>();
        input->actions = "NewControls";
        input->defaultActionMap = "CharacterControls";
        receiver = hero->AddComponent<InputReceiver>();
        hero->SetActive(true);
    }
    void Frame() { fl::InputSystem::Update(); }

    fl::World world;
    fl::Entity* hero = nullptr;
    fl::PlayerInput* input = nullptr;
    InputReceiver* receiver = nullptr;
    std::unique_ptr<ScriptedDevice> keys;  // made after the input system is reset
};

// Jump is delivered on release too, with 0, unlike Throw and JumpDown.
TEST_F(PlayerInputTest, SpacePressThenReleaseDeliversOneThenZero) {
    keys->Press("space");
    Frame();
    keys->Release("space");
    Frame();
    EXPECT_THAT(receiver->calls, ElementsAre("OnJump 1", "OnJump 0"));
}

TEST_F(PlayerInputTest, MoveArrivesAsAVectorAndGoesBackToZero) {
    keys->Press("w");
    keys->Press("d");
    Frame();
    keys->Release("w");
    keys->Release("d");
    Frame();
    // Every key change gives its own call even within one frame: w, then w and d, then d alone,
    // then nothing.
    EXPECT_THAT(receiver->calls, ElementsAre("OnMove (0,1)", "OnMove (1,1)", "OnMove (1,0)", "OnMove (0,0)"));
}

TEST_F(PlayerInputTest, ButtonsArriveOnPressOnly) {
    keys->Press("downArrow");
    keys->Press("leftCtrl");
    Frame();
    keys->Release("downArrow");
    keys->Release("leftCtrl");
    Frame();
    // The down arrow feeds both Move and JumpDown. On release only Move reports again, with zero.
    EXPECT_THAT(receiver->calls, ElementsAre("OnMove (0,-1)", "OnJumpDown 1", "OnThrow 1", "OnMove (0,0)"));
}

TEST_F(PlayerInputTest, DisabledComponentStopsTheHeroAndDeliversNothing) {
    keys->Press("d");
    Frame();
    input->SetEnabled(false);
    // Checked without another Frame: disabling sends the zero Move at once, so the hero does not
    // keep walking on the last value.
    EXPECT_THAT(receiver->calls, ElementsAre("OnMove (1,0)", "OnMove (0,0)"));
    receiver->calls.clear();
    keys->Press("space");
    Frame();
    EXPECT_THAT(receiver->calls, IsEmpty());
    // Re-enabled (the pause menu resuming): the held key is reported at once.
    input->SetEnabled(true);
    Frame();
    // Space is still down as well, yet no OnJump is expected: a button held since before the
    // enabling does not count as a new press.
    EXPECT_THAT(receiver->calls, ElementsAre("OnMove (1,0)"));
}

TEST_F(PlayerInputTest, OnlyTheDefaultMapIsActive) {
    keys->Press("escape");
    Frame();
    EXPECT_THAT(receiver->calls, IsEmpty());
    // Must hold before the next line dereferences the map.
    ASSERT_NE(input->CurrentActionMap(), nullptr);
    EXPECT_EQ(input->CurrentActionMap()->name(), "CharacterControls");
    EXPECT_FALSE(input->Actions()->FindActionMap("Menu")->enabled());
}

// Uses no fixture, so it resets the input system itself.
TEST(PlayerInputLoad, UnknownAssetIsLoggedAndTheEntityKeepsRunning) {
    fl::InputSystem::Reset();
    fl::World world;
    fl::LogCapture capture;
    fl::Entity* e = world.CreateEntity("Hero");
    e->SetActive(false);
    auto* input = e->AddComponent<fl::PlayerInput>();
    input->actions = "NoSuchControls";
    e->SetActive(true);
    EXPECT_EQ(input->Actions(), nullptr);
    EXPECT_TRUE(capture.ContainsSubstring("PlayerInput on Hero"));
    EXPECT_TRUE(capture.ContainsSubstring("NoSuchControls"));
    // A frame must still run without trouble when the component has no actions.
    fl::InputSystem::Update();
}

}  // namespace
