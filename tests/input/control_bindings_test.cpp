// The player's own bindings: conflicts swapped within a map, defaults restored, pads kept
// by model, the file read back with bad entries skipped, and the bindings put on the actions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/input/scripted_device.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "game/input/control_bindings.h"
#include "game/input/new_controls.h"
#include "input_test_support.h"
#include "support/hostile_files.h"
#include "support/temp_dir.h"

using frost::BINDINGDEVICE;
using frost::ControlBindings;
using ::testing::HasSubstr;

namespace {

constexpr auto KEY = BINDINGDEVICE::KEYBOARD;
constexpr auto PAD = BINDINGDEVICE::GAMEPAD;

class Bindings : public inputtest::InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        previous = fl::DataFolder::Path();
        fl::DataFolder::SetPath(dir.path.string());
        ControlBindings::Load();
    }
    void TearDown() override {
        fl::DataFolder::SetPath(previous);
        InputTest::TearDown();
    }
    static int Slot(const std::string& key) {
        for (int i = 0; i < ControlBindings::SlotCount(); ++i)
            if (ControlBindings::Slots()[i].Key() == key) return i;
        ADD_FAILURE() << "no slot " << key;
        return -1;
    }
    std::string File() const {
        std::string text;
        fl::AtomicFile::Read(ControlBindings::FilePath(), text);
        return text;
    }
    testsupport::TempDir dir;
    std::string previous;
};

TEST_F(Bindings, EverySlotHasAKeyboardAndAGamepadDefault) {
    for (int i = 0; i < ControlBindings::SlotCount(); ++i) {
        EXPECT_THAT(ControlBindings::DefaultPath(i, KEY), HasSubstr("<Keyboard>/")) << ControlBindings::Slots()[i].Key();
        EXPECT_THAT(ControlBindings::DefaultPath(i, PAD), HasSubstr("<Gamepad>/")) << ControlBindings::Slots()[i].Key();
    }
    EXPECT_EQ(ControlBindings::DefaultPath(Slot("CharacterControls/Move/up"), KEY), "<Keyboard>/w");
    EXPECT_EQ(ControlBindings::DefaultPath(Slot("CharacterControls/Move/up"), PAD), "<Gamepad>/dpad/up");
    EXPECT_EQ(ControlBindings::DefaultPath(Slot("Menu/HeroChange/positive"), PAD), "<Gamepad>/rightTrigger");
}

// A control taken from another slot of the same map moves that slot to the old control;
// other maps and slots sharing a default by design are left alone.
TEST_F(Bindings, AConflictInTheSameMapIsResolvedBySwapping) {
    struct Case {
        const char* slot;
        BINDINGDEVICE device;
        const char* path;
        const char* swappedWith;  // "" = no conflict
    };
    const Case cases[] = {
        {"CharacterControls/Jump", KEY, "<Keyboard>/leftCtrl", "CharacterControls/Throw"},  // Throw reads either ctrl
        {"CharacterControls/Jump", PAD, "<Gamepad>/buttonEast", "CharacterControls/Throw"},
        {"Menu/Pause", KEY, "<Keyboard>/z", "Menu/PageChange/negative"},
        {"CharacterControls/Jump", KEY, "<Keyboard>/z", ""},  // z is PageChange's, in the Menu map
        {"CharacterControls/JumpDown", KEY, "<Keyboard>/s", "CharacterControls/Move/down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " <- " + c.path);
        ControlBindings::ResetToDefaults();
        const int slot = Slot(c.slot);
        const std::string old = ControlBindings::Path(slot, c.device);
        const int swapped = ControlBindings::Assign(slot, c.device, c.path);
        EXPECT_EQ(ControlBindings::Path(slot, c.device), c.path);
        if (*c.swappedWith) {
            ASSERT_EQ(swapped, Slot(c.swappedWith));
            EXPECT_EQ(ControlBindings::Path(swapped, c.device), old);
        } else {
            EXPECT_EQ(swapped, -1);
        }
    }
    // Pause and Back share Escape by design: giving Back the key Pause moved to is no conflict.
    ControlBindings::ResetToDefaults();
    ControlBindings::Assign(Slot("Menu/Pause"), KEY, "<Keyboard>/p");
    EXPECT_EQ(ControlBindings::Assign(Slot("Menu/Back"), KEY, "<Keyboard>/p"), -1);
    EXPECT_EQ(ControlBindings::Path(Slot("Menu/Pause"), KEY), "<Keyboard>/p");

    // The directions of one stick are separate controls.
    ControlBindings::ResetToDefaults();
    ControlBindings::Assign(Slot("CharacterControls/Move/up"), PAD, "<Gamepad>/leftStick/up");
    EXPECT_EQ(ControlBindings::Assign(Slot("CharacterControls/Move/down"), PAD, "<Gamepad>/leftStick/down"), -1);
    EXPECT_EQ(ControlBindings::Path(Slot("CharacterControls/Move/up"), PAD), "<Gamepad>/leftStick/up");

    // A control of the other device is refused and changes nothing.
    ControlBindings::ResetToDefaults();
    EXPECT_EQ(ControlBindings::Assign(Slot("CharacterControls/Jump"), KEY, "<Gamepad>/buttonWest"), -1);
    EXPECT_EQ(ControlBindings::Path(Slot("CharacterControls/Jump"), KEY), "<Keyboard>/space");
}

TEST_F(Bindings, ChangesAreSavedReadBackAndResetToTheDefaults) {
    const int jump = Slot("CharacterControls/Jump");
    ControlBindings::Assign(jump, KEY, "<Keyboard>/k");
    ControlBindings::Assign(jump, PAD, "<Gamepad>/buttonNorth");
    const fl::Json saved = fl::Json::parse(File());
    EXPECT_EQ(saved["keyboard"]["CharacterControls/Jump"], "<Keyboard>/k");
    EXPECT_EQ(saved["gamepads"]["any"]["CharacterControls/Jump"], "<Gamepad>/buttonNorth");
    EXPECT_EQ(saved["keyboard"].size(), 1u) << "only the changes are kept";

    ControlBindings::Load();
    EXPECT_EQ(ControlBindings::Path(jump, KEY), "<Keyboard>/k");
    EXPECT_EQ(ControlBindings::Path(jump, PAD), "<Gamepad>/buttonNorth");

    ControlBindings::ResetToDefaults();
    EXPECT_EQ(ControlBindings::Path(jump, KEY), "<Keyboard>/space");
    EXPECT_EQ(ControlBindings::Path(jump, PAD), "<Gamepad>/buttonSouth");
    EXPECT_TRUE(fl::Json::parse(File())["keyboard"].empty());

    // Set back to its default by hand, a binding is no change either: it follows the default.
    ControlBindings::Assign(jump, KEY, "<Keyboard>/k");
    ControlBindings::Assign(jump, KEY, "<Keyboard>/space");
    EXPECT_TRUE(fl::Json::parse(File())["keyboard"].empty());
}

// A pad with a GUID gets bindings of its own, starting from the ones of pads without any.
TEST_F(Bindings, APluggedPadKeepsItsOwnBindingsByModel) {
    const int jump = Slot("CharacterControls/Jump"), thrw = Slot("CharacterControls/Throw");
    ControlBindings::Assign(jump, PAD, "<Gamepad>/buttonWest");  // no pad: every pad's binding
    ControlBindings::Assign(thrw, PAD, "<Gamepad>/rightShoulder");
    fl::InputDevice* pad = fl::InputSystem::AddDevice("Gamepad", "Test pad");
    pad->guid = "03000000de2800000112000001000000";
    EXPECT_EQ(ControlBindings::GamepadProfile(), pad->guid);
    EXPECT_EQ(ControlBindings::Path(jump, PAD), "<Gamepad>/buttonWest");
    ControlBindings::Assign(jump, PAD, "<Gamepad>/buttonNorth");
    EXPECT_EQ(fl::Json::parse(File())["gamepads"][pad->guid]["CharacterControls/Jump"], "<Gamepad>/buttonNorth");
    EXPECT_EQ(ControlBindings::Path(thrw, PAD), "<Gamepad>/rightShoulder") << "the other pads' bindings carried over";
    ControlBindings::ResetToDefaults();  // this pad back to the defaults, not to the others' bindings
    EXPECT_EQ(ControlBindings::Path(jump, PAD), "<Gamepad>/buttonSouth");
    fl::InputSystem::RemoveDevice(pad->Id());
    fl::InputSystem::Update();
    EXPECT_EQ(ControlBindings::Path(jump, PAD), "<Gamepad>/buttonWest") << "back to the pads without their own";
}

TEST_F(Bindings, ABadFileIsSetAsideAndBadEntriesAreSkippedNamingTheField) {
    const int jump = Slot("CharacterControls/Jump");
    {
        std::ofstream(ControlBindings::FilePath()) << "[1, 2";
        fl::LogCapture log;
        ControlBindings::Load();
        EXPECT_TRUE(log.ContainsSubstring("is not a JSON object"));
        EXPECT_EQ(ControlBindings::Path(jump, KEY), "<Keyboard>/space");
        EXPECT_TRUE(std::filesystem::exists(ControlBindings::FilePath() + ".corrupt"));
    }
    std::ofstream(ControlBindings::FilePath())
        << R"({"keyboard": {"CharacterControls/Jump": "<Keyboard>/k", "CharacterControls/Fly": "<Keyboard>/f",
                            "CharacterControls/Throw": "<Gamepad>/buttonWest", "Menu/Pause": 3}})";
    fl::LogCapture log;
    ControlBindings::Load();
    EXPECT_EQ(ControlBindings::Path(jump, KEY), "<Keyboard>/k");
    EXPECT_TRUE(log.ContainsSubstring("keyboard.CharacterControls/Fly: no such action"));
    EXPECT_TRUE(log.ContainsSubstring("keyboard.CharacterControls/Throw: not a Keyboard control"));
    EXPECT_TRUE(log.ContainsSubstring("keyboard.Menu/Pause: expected a control path"));
    EXPECT_EQ(ControlBindings::Path(Slot("CharacterControls/Throw"), KEY), "<Keyboard>/ctrl");
}

// A file too large or too deeply nested to parse is refused before it is parsed, at
// every start the same way: set aside, the defaults used.
TEST_F(Bindings, AnOversizedOrDeeplyNestedFileIsSetAsideBeforeItIsParsed) {
    const int jump = Slot("CharacterControls/Jump");
    const struct {
        const char* name;
        bool oversized;
        const char* warning;
    } cases[] = {{"oversized", true, "bytes, more than the"}, {"nested", false, "nested deeper than"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControlBindings::Assign(jump, KEY, "<Keyboard>/k");
        std::filesystem::remove(ControlBindings::FilePath() + ".corrupt");
        if (c.oversized)
            ASSERT_TRUE(testsupport::WriteOversized(ControlBindings::FilePath(), fl::DataFile::kMaxSettingsBytes + 1,
                                                    R"({"keyboard": {"CharacterControls/Jump": "<Keyboard>/j"}})"));
        else
            std::ofstream(ControlBindings::FilePath()) << R"({"keyboard": )" << testsupport::DeeplyNestedJson() << "}";
        fl::LogCapture log;
        ControlBindings::Load();
        EXPECT_TRUE(log.ContainsSubstring(c.warning));
        EXPECT_TRUE(log.ContainsSubstring(ControlBindings::FilePath()));
        EXPECT_EQ(ControlBindings::Path(jump, KEY), "<Keyboard>/space");
        EXPECT_TRUE(std::filesystem::exists(ControlBindings::FilePath() + ".corrupt"));
        EXPECT_FALSE(std::filesystem::exists(ControlBindings::FilePath()));
    }
}

// The action set takes the bindings: the new key performs, the old one no longer does, and
// the untouched second bindings (arrows, stick) still work.
TEST_F(Bindings, TheActionsFollowTheBindings) {
    ControlBindings::Assign(Slot("CharacterControls/Jump"), KEY, "<Keyboard>/k");
    ControlBindings::Assign(Slot("CharacterControls/Move/left"), KEY, "<Keyboard>/j");
    frost::NewControls controls;
    ControlBindings::ApplyTo(*controls.asset);
    controls.Enable();
    inputtest::ActionLog log;
    log.Watch(controls.CharacterControls().Jump(), true);
    fl::ScriptedDevice keys("Keyboard");
    keys.Press("space");
    fl::InputSystem::Update();
    EXPECT_TRUE(log.Take().empty());
    keys.Press("k");
    fl::InputSystem::Update();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"CharacterControls/Jump performed 1"}));
    keys.Press("j");
    fl::InputSystem::Update();
    EXPECT_FLOAT_EQ(controls.CharacterControls().Move()->ReadValue<fl::Vec2>().x, -1.0f);
    keys.Release("j");
    keys.Press("leftArrow");
    fl::InputSystem::Update();
    EXPECT_FLOAT_EQ(controls.CharacterControls().Move()->ReadValue<fl::Vec2>().x, -1.0f);

    // A change reaches an asset already in use.
    keys.Release("k");
    fl::InputSystem::Update();
    log.Take();
    ControlBindings::Assign(Slot("CharacterControls/Jump"), KEY, "<Keyboard>/l");
    keys.Press("l");
    fl::InputSystem::Update();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"CharacterControls/Jump performed 1"}));
}

}  // namespace
