// Reading controls through resolved paths: base and derived controls, the largest value over
// the devices of a layout, a device filter, and devices that go away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_controls.h"
#include "engine/input/input_system.h"
#include "input_test_support.h"

using fl::InputSystem;
using fl::Vec2;

namespace {

// Puts known values on a few devices and compares what each path reads with a table. Queued
// changes take effect at InputSystem::Update, so the reads come after one. Each table path is read
// twice, once through the parser and once assembled by hand, and both must agree. The filter, the
// release and the removal are then checked in turn on the state the table used.
class ControlRead : public inputtest::InputTest {
protected:
    // A path that doesn't parse records a failure with its text and reads as zero, so an empty
    // result isn't dereferenced.
    Vec2 Read(const std::string& path, const std::vector<int>* only = nullptr) {
        auto p = fl::InputControls::Parse(path);
        EXPECT_TRUE(p) << path;
        return p ? InputSystem::ReadControl(*p, only) : Vec2{};
    }
};

TEST_F(ControlRead, ResolvedPathsReadWhatTheDevicesHold) {
    int padA = InputSystem::AddDevice("Gamepad", "Pad A")->Id();
    int padB = InputSystem::AddDevice("Gamepad", "Pad B")->Id();
    int keyboard = InputSystem::Keyboard()->Id();
    InputSystem::QueueChange(keyboard, "space", {1, 0});
    InputSystem::QueueChange(keyboard, "rightCtrl", {1, 0});
    InputSystem::QueueChange(padA, "leftStick", {0.3f, -0.6f});
    InputSystem::QueueChange(padB, "leftStick", {0.1f, 0.2f});
    InputSystem::QueueChange(padB, "dpad/up", {1, 0});
    InputSystem::QueueChange(padB, "dpad/left", {1, 0});
    InputSystem::QueueChange(InputSystem::Pointer()->Id(), "position", {120, 40});
    InputSystem::Update();

    struct Case {
        const char* path;
        Vec2 expected;
    };
    // Single values sit in x with y at 0. The pad is chosen by the whole stick before a direction
    // is taken from it: pad A is pushed about 0.67 against pad B's 0.22, so leftStick/up is 0
    // although B alone gives 0.2.
    const Case cases[] = {
        {"<Keyboard>/space", {1, 0}},
        {"<Keyboard>/enter", {0, 0}},
        {"<Keyboard>/ctrl", {1, 0}},   // either side
        {"<Keyboard>/shift", {0, 0}},
        {"<Gamepad>/leftStick", {0.3f, -0.6f}},  // the pad pushed further
        {"<Gamepad>/leftStick/down", {0.6f, 0}},
        {"<Gamepad>/leftStick/up", {0, 0}},
        {"<Gamepad>/leftStick/x", {0.3f, 0}},
        {"<Gamepad>/leftStick/y", {-0.6f, 0}},
        {"<Gamepad>/rightStick/left", {0, 0}},
        {"<Gamepad>/dpad", {-1, 1}},
        {"<Gamepad>/dpad/x", {-1, 0}},
        {"<Gamepad>/dpad/y", {1, 0}},
        {"<Gamepad>/dpad/right", {0, 0}},
        {"<Pointer>/position", {120, 40}},
        {"<Mouse>/position", {0, 0}},
    };
    for (const Case& c : cases) {
        Vec2 v = Read(c.path);
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.path;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.path;
        // A path put together by hand reads the same as the parsed one.
        fl::ControlPath byHand;
        std::string path = c.path;
        // In "<Gamepad>/dpad/x" the '>' is at 8, so the layout is substr(1, 7) and the control
        // starts two characters on, past the '/'.
        byHand.layout = path.substr(1, path.find('>') - 1);
        byHand.control = path.substr(path.find('>') + 2);
        Vec2 h = InputSystem::ReadControl(byHand);
        EXPECT_FLOAT_EQ(h.x, c.expected.x) << c.path << " by hand";
        EXPECT_FLOAT_EQ(h.y, c.expected.y) << c.path << " by hand";
    }

    const std::vector<int> onlyB = {padB};
    EXPECT_FLOAT_EQ(Read("<Gamepad>/leftStick", &onlyB).y, 0.2f);
    EXPECT_FLOAT_EQ(Read("<Gamepad>/leftStick/up", &onlyB).x, 0.2f);

    // A released control and a removed device read as nothing.
    InputSystem::QueueChange(keyboard, "space", {0, 0});
    // With pad A gone, pad B decides: y turns from -0.6 to 0.2, and down falls from 0.6 to 0.
    InputSystem::RemoveDevice(padA);
    InputSystem::Update();
    EXPECT_FLOAT_EQ(Read("<Keyboard>/space").x, 0);
    EXPECT_FLOAT_EQ(Read("<Gamepad>/leftStick").y, 0.2f);
    EXPECT_FLOAT_EQ(Read("<Gamepad>/leftStick/down").x, 0);
}

}  // namespace
