// On-screen controls placed by their UI elements: the control's area follows its UIRect,
// the image looks pressed while a finger holds it, and a stick's knob follows the finger.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/on_screen_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_control_view.h"
#include "engine/ui/ui_rect.h"

using namespace fl;

namespace {

// Covers one press cycle for a button and a stick together: lay out, press, check, release, check.
// The view acts during a frame, so each group of checks comes after world.Frame.
TEST(OnScreenControlView, TheControlSitsWhereItsElementIsDrawnAndTheKnobFollowsTheFinger) {
    // Input state is static and outlives the test, so it is reset here and again at the end to
    // keep held fingers from leaking between tests.
    InputSystem::Reset();
    World world;
    auto t = Template::FromJson("Controls", Json::parse(R"({"name": "Controls", "children": [
        {"name": "Jump", "components": [
            {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [400, 200], "size": [50, 40]},
            {"type": "Image"},
            {"type": "OnScreenButton", "controlPath": "<Gamepad>/buttonSouth"},
            {"type": "OnScreenControlView"}]},
        {"name": "Stick", "components": [
            {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [10, 180], "size": [80, 80]},
            {"type": "Image"},
            {"type": "OnScreenStick", "controlPath": "<Gamepad>/leftStick"},
            {"type": "OnScreenControlView", "knob": "Stick/Knob"}],
         "children": [{"name": "Knob", "components": [
            {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5], "position": [0, 0], "size": [20, 20]}]}]}]})"));
    Entity* root = world.Instantiate(*t);
    world.Frame(1.0f / 60);
    auto* jump = root->FindChild("Jump")->GetComponent<OnScreenButton>();
    auto* stick = root->FindChild("Stick")->GetComponent<OnScreenStick>();
    // Anchors and pivot are zero, so the area starts at the authored position: 400 + 50/2 = 425
    // across, 200 + 40/2 = 220 down, and half the width is 25.
    EXPECT_FLOAT_EQ(jump->Bounds().center.x, 425.0f);
    EXPECT_FLOAT_EQ(jump->Bounds().center.y, 220.0f);
    EXPECT_FLOAT_EQ(jump->Bounds().half.x, 25.0f);
    // The template sets no range. It comes from the element, half of the stick's 80 pixels.
    EXPECT_FLOAT_EQ(stick->movementRange, 40.0f);

    // Ids 1 and 2 are separate fingers, so both controls are held at once.
    EXPECT_TRUE(OnScreenControl::PointerDown(1, {425, 220}));
    EXPECT_TRUE(OnScreenControl::PointerDown(2, {50 + 20, 220}));  // half a push to the right
    world.Frame(1.0f / 60);
    EXPECT_TRUE(jump->Pressed());
    Color tint = root->FindChild("Jump")->GetComponent<Image>()->DrawColor();
    EXPECT_LT(tint.r, 1.0f) << "held: the pressed look";
    UIRect* knob = root->FindChild("Stick/Knob")->GetComponent<UIRect>();
    // The knob's position counts from the stick's corner: centre 40 plus a push of 20 gives 60,
    // while the height stays at 40.
    EXPECT_FLOAT_EQ(knob->position.x, 60.0f);
    EXPECT_FLOAT_EQ(knob->position.y, 40.0f);
    EXPECT_NEAR(stick->Value().x, 0.5f, 1e-5);

    OnScreenControl::PointerUp(1, {425, 220});
    OnScreenControl::PointerUp(2, {70, 220});
    world.Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(knob->position.x, 40.0f) << "let go: back to the centre";
    EXPECT_FLOAT_EQ(root->FindChild("Jump")->GetComponent<Image>()->DrawColor().r, 1.0f);
    InputSystem::Reset();
}

}  // namespace
