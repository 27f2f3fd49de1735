// The game's action set: what each control does in each map, the wrapper's callbacks,
// and construction failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/input/scripted_device.h"
#include "game/input/new_controls.h"
#include "input_test_support.h"

using namespace inputtest;
using fl::ScriptedDevice;
using fl::Vec2;
using frost::NewControls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

// Drives NewControls through scripted devices and compares the callbacks its actions make with
// expected log lines. The usual path is to enable a map, watch its actions, change device
// controls, call InputSystem::Update and then Take the log, which also empties it. Device changes
// reach the actions during Update, while disabling a map reports at once. A table covers the
// bindings with both maps enabled; the other tests cover phases, changes within one frame, handler
// lifetime and replacement, broken assets and lookups.
class NewControlsTest : public InputTest {};

struct Row {
    const char* layout;
    const char* control;
    Vec2 value;
    // Entries are "Map/Action value", with the value as the log prints it; an empty list means the
    // control must perform nothing.
    std::vector<std::string> performed;  // both maps enabled
};

// Every binding of both maps, as the effect of one control.
const std::vector<Row>& Rows() {
    // The rows show how one control fans out: s steps the hero menu by -1, moves the hero by
    // (0,-1) and also performs JumpDown. The stick at 0.4 moves the hero but is too weak to step
    // LevelChange, which it does at 1. A binding added to a listed control needs its entry here,
    // since an unexpected callback fails the row.
    static const std::vector<Row> rows = {
        {"Keyboard", "escape", {1, 0}, {"Menu/Pause 1", "Menu/Back 1"}},
        {"Keyboard", "z", {1, 0}, {"Menu/PageChange -1"}},
        {"Keyboard", "c", {1, 0}, {"Menu/PageChange 1"}},
        {"Keyboard", "q", {1, 0}, {"Menu/HeroChange -1", "CharacterControls/ChangeCharacter -1"}},
        {"Keyboard", "e", {1, 0}, {"Menu/HeroChange 1", "CharacterControls/ChangeCharacter 1"}},
        {"Keyboard", "s", {1, 0}, {"Menu/HeroChange -1", "CharacterControls/Move (0,-1)", "CharacterControls/JumpDown 1"}},
        {"Keyboard", "w", {1, 0}, {"Menu/HeroChange 1", "CharacterControls/Move (0,1)"}},
        {"Keyboard", "downArrow", {1, 0},
         {"Menu/HeroChange -1", "CharacterControls/Move (0,-1)", "CharacterControls/JumpDown 1"}},
        {"Keyboard", "upArrow", {1, 0}, {"Menu/HeroChange 1", "CharacterControls/Move (0,1)"}},
        {"Keyboard", "a", {1, 0}, {"Menu/LevelChange -1", "CharacterControls/Move (-1,0)"}},
        {"Keyboard", "d", {1, 0}, {"Menu/LevelChange 1", "CharacterControls/Move (1,0)"}},
        {"Keyboard", "leftArrow", {1, 0}, {"Menu/LevelChange -1", "CharacterControls/Move (-1,0)"}},
        {"Keyboard", "rightArrow", {1, 0}, {"Menu/LevelChange 1", "CharacterControls/Move (1,0)"}},
        {"Keyboard", "space", {1, 0}, {"CharacterControls/Jump 1"}},
        {"Keyboard", "leftCtrl", {1, 0}, {"CharacterControls/Throw 1"}},
        {"Keyboard", "rightCtrl", {1, 0}, {"CharacterControls/Throw 1"}},
        {"Keyboard", "x", {1, 0}, {}},
        {"Keyboard", "enter", {1, 0}, {}},
        {"Gamepad", "start", {1, 0}, {"Menu/Pause 1"}},
        {"Gamepad", "buttonEast", {1, 0}, {"Menu/Back 1", "CharacterControls/Throw 1"}},
        {"Gamepad", "buttonSouth", {1, 0}, {"CharacterControls/Jump 1"}},
        {"Gamepad", "buttonWest", {1, 0}, {}},
        {"Gamepad", "leftShoulder", {1, 0}, {"Menu/PageChange -1"}},
        {"Gamepad", "rightShoulder", {1, 0}, {"Menu/PageChange 1"}},
        {"Gamepad", "leftTrigger", {1, 0}, {"Menu/HeroChange -1", "CharacterControls/ChangeCharacter -1"}},
        {"Gamepad", "rightTrigger", {1, 0}, {"Menu/HeroChange 1", "CharacterControls/ChangeCharacter 1"}},
        {"Gamepad", "dpad/down", {1, 0},
         {"Menu/HeroChange -1", "CharacterControls/Move (0,-1)", "CharacterControls/JumpDown 1"}},
        {"Gamepad", "dpad/up", {1, 0}, {"Menu/HeroChange 1", "CharacterControls/Move (0,1)"}},
        {"Gamepad", "dpad/left", {1, 0}, {"Menu/LevelChange -1", "CharacterControls/Move (-1,0)"}},
        {"Gamepad", "dpad/right", {1, 0}, {"Menu/LevelChange 1", "CharacterControls/Move (1,0)"}},
        {"Gamepad", "leftStick", {0, -1},
         {"Menu/HeroChange -1", "CharacterControls/Move (0,-1)", "CharacterControls/JumpDown 1"}},
        {"Gamepad", "leftStick", {0, 1}, {"Menu/HeroChange 1", "CharacterControls/Move (0,1)"}},
        {"Gamepad", "leftStick", {-1, 0}, {"Menu/LevelChange -1", "CharacterControls/Move (-1,0)"}},
        {"Gamepad", "leftStick", {1, 0}, {"Menu/LevelChange 1", "CharacterControls/Move (1,0)"}},
        // A stick pushed less than half way still steers by how far (the hero rounds it).
        {"Gamepad", "leftStick", {0.4f, 0}, {"CharacterControls/Move (0.4,0)"}},
        {"Gamepad", "rightStick", {1, 0}, {}},
        {"Mouse", "rightButton", {1, 0}, {"CharacterControls/Jump 1"}},
        {"Mouse", "leftButton", {1, 0}, {"CharacterControls/Throw 1"}},
    };
    return rows;
}

// "Menu/Pause 1" → "Menu/Pause performed 1", as the log writes it.
std::vector<std::string> Performed(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (auto& r : rows) out.push_back(r.substr(0, r.find(' ')) + " performed" + r.substr(r.find(' ')));
    return out;
}

TEST_F(NewControlsTest, EachControlPerformsTheActionsBoundToIt) {
    NewControls controls;
    controls.Enable();
    ActionLog log;
    log.WatchAll(controls, /*performedOnly=*/true);
    for (const Row& row : Rows()) {
        SCOPED_TRACE(std::string(row.layout) + "/" + row.control);
        // Each row gets its own device, and the control is set back to zero before the next row,
        // so nothing stays held from one row to another.
        ScriptedDevice device(row.layout);
        device.Set(row.control, row.value);
        fl::InputSystem::Update();
        EXPECT_THAT(log.Take(), UnorderedElementsAreArray(Performed(row.performed)));
        device.Set(row.control, Vec2{});
        fl::InputSystem::Update();
        // Only the press-and-release jump is performed again, with 0.
        std::vector<std::string> onRelease;
        // rfind with position 0 tests for a prefix. The space after Jump keeps JumpDown out:
        // "CharacterControls/JumpDown 1" doesn't match, so s, for example, expects nothing on
        // release.
        for (auto& p : row.performed)
            if (p.rfind("CharacterControls/Jump ", 0) == 0) onRelease.push_back("CharacterControls/Jump 0");
        EXPECT_THAT(log.Take(), UnorderedElementsAreArray(Performed(onRelease)));
    }
}

// Watches all phases, unlike the table test. The release performs the action a second time with 0
// before it is canceled, so a performed handler must look at the value to tell press from release.
TEST_F(NewControlsTest, JumpIsPerformedOnPressAndOnRelease) {
    NewControls controls;
    controls.CharacterControls().Enable();
    ActionLog log;
    log.Watch(controls.CharacterControls().Jump());
    ScriptedDevice keys("Keyboard");
    keys.Press("space");
    fl::InputSystem::Update();
    keys.Release("space");
    fl::InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Jump started 1", "CharacterControls/Jump performed 1",
                                        "CharacterControls/Jump performed 0", "CharacterControls/Jump canceled 0"));
}

// A trigger let back a little below its press point stays pressed: a shaking finger near
// the point switches heroes once, not over and over.
TEST_F(NewControlsTest, ATriggerReleasesWellBelowItsPressPoint) {
    NewControls controls;
    controls.CharacterControls().Enable();
    ActionLog log;
    log.Watch(controls.CharacterControls().ChangeCharacter());
    ScriptedDevice pad("Gamepad");
    // The first pull presses with its real value, 0.6 and not 1. Falling to 0.45 doesn't release,
    // so the second 0.6 isn't a new press, and four updates give a single started and performed.
    for (float pull : {0.6f, 0.45f, 0.6f, 0.45f}) {
        pad.Set("rightTrigger", pull);
        fl::InputSystem::Update();
    }
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/ChangeCharacter started 0.6",
                                        "CharacterControls/ChangeCharacter performed 0.6"));
    // The cancel carries the pull that caused it, 0.3, rather than 0.
    pad.Set("rightTrigger", 0.3f);
    fl::InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/ChangeCharacter canceled 0.3"));
}

TEST_F(NewControlsTest, PressAndReleaseWithinOneFrameAreBothSeen) {
    NewControls controls;
    controls.CharacterControls().Enable();
    ActionLog log;
    log.Watch(controls.CharacterControls().Jump(), true);
    ScriptedDevice keys("Keyboard");
    // Both changes are queued before a single Update. Reading just the final state of the key
    // would show it up and lose the jump, so the changes have to be handled one after another.
    keys.Press("space");
    keys.Release("space");
    fl::InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Jump performed 1", "CharacterControls/Jump performed 0"));
}

TEST_F(NewControlsTest, MoveCombinesKeysAndReturnsToZero) {
    NewControls controls;
    auto cc = controls.CharacterControls();
    cc.Enable();
    ActionLog log;
    log.Watch(cc.Move());
    ScriptedDevice keys("Keyboard");
    keys.Press("w");
    keys.Press("d");
    fl::InputSystem::Update();
    EXPECT_EQ(cc.Move()->ReadValue<Vec2>(), (Vec2{1, 1}));
    keys.Release("w");
    keys.Release("d");
    fl::InputSystem::Update();
    // The log wasn't taken after the first Update, so the lines span both. Pressing d on top of w
    // gives (1,1), which isn't scaled to length 1. Letting go of w leaves d alone at (1,0), and
    // letting go of d is a cancel with (0,0), not another performed.
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Move started (0,1)", "CharacterControls/Move performed (0,1)",
                                        "CharacterControls/Move performed (1,1)", "CharacterControls/Move performed (1,0)",
                                        "CharacterControls/Move canceled (0,0)"));
    // Opposite keys cancel out.
    keys.Press("a");
    keys.Press("d");
    fl::InputSystem::Update();
    EXPECT_EQ(cc.Move()->ReadValue<Vec2>(), (Vec2{0, 0}));
}

TEST_F(NewControlsTest, OppositeAxisKeysTogetherGiveNoStep) {
    NewControls controls;
    controls.Menu().Enable();
    ActionLog log;
    log.Watch(controls.Menu().HeroChange(), true);
    ScriptedDevice keys("Keyboard");
    keys.Press("q");
    keys.Press("e");  // neither side wins: the action is released
    // Releasing q leaves e alone, which counts as a fresh press. The moment with both keys down
    // performs nothing, so there is no 0 between -1 and 1.
    keys.Release("q");
    fl::InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("Menu/HeroChange performed -1", "Menu/HeroChange performed 1"));
}

TEST_F(NewControlsTest, HeldKeyIsReportedForMoveWhenTheMapIsEnabled) {
    ScriptedDevice keys("Keyboard");
    keys.Press("d");
    keys.Press("space");
    fl::InputSystem::Update();

    NewControls controls;
    auto cc = controls.CharacterControls();
    // The watches go on before Enable, so nothing reported on enabling or by the next Update is
    // missed. Both keys were pressed before the wrapper existed.
    ActionLog log;
    log.Watch(cc.Move(), true);
    log.Watch(cc.Jump(), true);
    cc.Enable();
    fl::InputSystem::Update();
    // Move reads its initial state; the held jump button waits for a new press.
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Move performed (1,0)"));
}

TEST_F(NewControlsTest, DisablingAMapCancelsWhatIsHeldAndSilencesIt) {
    NewControls controls;
    auto cc = controls.CharacterControls();
    cc.Enable();
    ActionLog log;
    log.Watch(cc.Move());
    ScriptedDevice keys("Keyboard");
    keys.Press("a");
    fl::InputSystem::Update();
    log.Take();
    // The cancel comes from inside Disable, with no Update in between, so a handler can run during
    // this call. Key changes after it leave no trace in the log.
    cc.Disable();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Move canceled (0,0)"));
    EXPECT_FALSE(cc.enabled());
    keys.Release("a");
    keys.Press("d");
    fl::InputSystem::Update();
    EXPECT_THAT(log.Take(), IsEmpty());
}

// Two wrappers built alike hold separate actions: one key press performs Pause in the enabled
// wrapper alone, and WasPerformedThisFrame differs between them as well.
TEST_F(NewControlsTest, EachWrapperHasItsOwnEnabledState) {
    NewControls pauseMenu, levelMenu;
    pauseMenu.Enable();
    ActionLog log;
    log.Watch(pauseMenu.Menu().Pause(), true);
    log.Watch(levelMenu.Menu().Pause(), true);
    ScriptedDevice keys("Keyboard");
    keys.Press("escape");
    fl::InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("Menu/Pause performed 1"));
    EXPECT_TRUE(pauseMenu.Menu().Pause()->WasPerformedThisFrame());
    EXPECT_FALSE(levelMenu.Menu().Pause()->WasPerformedThisFrame());
}

// A menu that closes on Back and throws its wrapper away while Escape is still being handled.
TEST_F(NewControlsTest, HandlerMayDisposeItsWrapper) {
    // Held by a unique_ptr so the callback can destroy it. Escape is also bound to Back, so the
    // wrapper disappears partway through handling a key that drives two actions.
    auto controls = std::make_unique<NewControls>();
    controls->Enable();
    int pauses = 0;
    controls->Menu().Pause()->performed.Add(&pauses, [&](const frost::CallbackContext&) {
        // Counted before the reset, because destroying the wrapper can take the callback and its
        // captures along. Both captured variables belong to the test and outlast it.
        ++pauses;
        controls.reset();
    });
    ScriptedDevice keys("Keyboard");
    keys.Press("escape");
    fl::InputSystem::Update();
    keys.Release("escape");
    fl::InputSystem::Update();
    EXPECT_EQ(pauses, 1);
}

struct RecordingMenu : NewControls::IMenuActions {
    std::vector<std::string> calls;
    void Add(const char* what, const frost::CallbackContext& c) {
        calls.push_back(std::string(what) + " " + PhaseText(c.phase) + " " + Num(c.value.x));
    }
    void OnPause(const frost::CallbackContext& c) override { Add("OnPause", c); }
    void OnBack(const frost::CallbackContext& c) override { Add("OnBack", c); }
    void OnPageChange(const frost::CallbackContext& c) override { Add("OnPageChange", c); }
    void OnHeroChange(const frost::CallbackContext& c) override { Add("OnHeroChange", c); }
    void OnLevelChange(const frost::CallbackContext& c) override { Add("OnLevelChange", c); }
};

struct RecordingHero : NewControls::ICharacterControlsActions {
    std::vector<std::string> calls;
    void OnMove(const frost::CallbackContext&) override { calls.push_back("OnMove"); }
    void OnJump(const frost::CallbackContext&) override { calls.push_back("OnJump"); }
    void OnThrow(const frost::CallbackContext&) override { calls.push_back("OnThrow"); }
    void OnJumpDown(const frost::CallbackContext&) override { calls.push_back("OnJumpDown"); }
    void OnChangeCharacter(const frost::CallbackContext&) override { calls.push_back("OnChangeCharacter"); }
};

TEST_F(NewControlsTest, SetCallbacksReplacesTheRegisteredInstance) {
    NewControls controls;
    auto menu = controls.Menu();
    menu.Enable();
    RecordingMenu first, second;
    ScriptedDevice keys("Keyboard");

    // SetCallbacks hooks one object to the phases of all the map's actions. Escape therefore gives
    // four calls, two for Pause and then two for Back.
    menu.SetCallbacks(&first);
    keys.Press("escape");
    fl::InputSystem::Update();
    EXPECT_THAT(first.calls, ElementsAre("OnPause started 1", "OnPause performed 1", "OnBack started 1",
                                         "OnBack performed 1"));

    // The handler is swapped while escape is still down. The second object hears the cancels of
    // actions whose start went to the first, so a handler must cope with a cancel it saw no start
    // for.
    menu.SetCallbacks(&second);
    keys.Release("escape");
    keys.Press("c");
    fl::InputSystem::Update();
    EXPECT_EQ(first.calls.size(), 4u);
    EXPECT_THAT(second.calls, ElementsAre("OnPause canceled 0", "OnBack canceled 0", "OnPageChange started 1",
                                          "OnPageChange performed 1"));

    // Null unhooks the current object and registers none. Releasing c would otherwise send it
    // OnPageChange canceled as a fifth call.
    menu.SetCallbacks(nullptr);
    keys.Release("c");
    fl::InputSystem::Update();
    EXPECT_EQ(second.calls.size(), 4u);
    EXPECT_EQ(menu.Pause()->performed.Count(), 0);

    // The hero's map the same way: a replaced handler hears nothing more, and once none is
    // registered no action of either map calls anyone.
    RecordingHero firstHero, secondHero;
    auto hero = controls.CharacterControls();
    hero.Enable();
    hero.SetCallbacks(&firstHero);
    hero.SetCallbacks(&secondHero);
    // Between them the keys reach the five hero actions: d Move, space Jump, leftCtrl Throw, s
    // JumpDown and e ChangeCharacter. A superset is asked for because names repeat, once for each
    // phase reported, and s changes Move as well.
    for (const char* key : {"d", "space", "leftCtrl", "s", "e"}) keys.Press(key);
    fl::InputSystem::Update();
    EXPECT_TRUE(firstHero.calls.empty());
    EXPECT_THAT(secondHero.calls, ::testing::IsSupersetOf({"OnMove", "OnJump", "OnThrow", "OnJumpDown", "OnChangeCharacter"}));
    hero.SetCallbacks(nullptr);
    for (fl::InputAction* a : controls.asset->allActions()) {
        SCOPED_TRACE(a->name());
        EXPECT_EQ(a->started.Count() + a->performed.Count() + a->canceled.Count(), 0);
    }
}

TEST_F(NewControlsTest, ConstructionFailsOnAMissingMapOrAction) {
    using nlohmann::json;
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        const char* message;
    };
    // Drops one action of a map together with every binding to it.
    auto withoutAction = [](size_t map, size_t index, std::string name) {
        // Captures by copy, since the returned edit runs after withoutAction has returned and its
        // parameters are gone.
        return [=](json& j) {
            auto& m = j["maps"][map];
            // The index picks the action and the name picks its bindings, so the two must agree
            // with the order in the asset: LevelChange is action 4 of map 0, JumpDown is action 3
            // of map 1.
            m["actions"].erase(index);
            // Bindings left behind would name an action that no longer exists, and construction
            // might fail over them instead of the missing action.
            json kept = json::array();
            for (auto& b : m["bindings"])
                if (b["action"] != name) kept.push_back(b);
            m["bindings"] = kept;
        };
    };
    const Case cases[] = {
        {"map Menu", [](json& j) { j["maps"].erase(0); }, "no action map \"Menu\""},
        {"map CharacterControls", [](json& j) { j["maps"].erase(1); }, "no action map \"CharacterControls\""},
        {"action LevelChange", withoutAction(0, 4, "LevelChange"), "no action \"LevelChange\""},
        {"action JumpDown", withoutAction(1, 3, "JumpDown"), "no action \"JumpDown\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed afresh for each case, so the edits don't add up.
        json j = json::parse(NewControls::kAssetJson);
        c.edit(j);
        try {
            NewControls broken(j.dump());
            ADD_FAILURE() << "constructed without " << c.what;
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
}

TEST_F(NewControlsTest, ForwardsLookupsToTheAsset) {
    NewControls controls;
    EXPECT_TRUE(controls.controlSchemes().empty());
    EXPECT_EQ(controls.FindAction("CharacterControls/Jump"), controls.CharacterControls().Jump());
    EXPECT_EQ(controls.FindAction("Back"), controls.Menu().Back());
    EXPECT_EQ(controls.FindAction("Fly"), nullptr);
    EXPECT_THROW(controls.FindAction("Fly", true), std::invalid_argument);
    NewControls other;
    // Membership goes by the action itself and not by its name: the other wrapper's Pause has the
    // same name and is still not contained.
    EXPECT_TRUE(controls.Contains(controls.Menu().Pause()));
    EXPECT_FALSE(controls.Contains(other.Menu().Pause()));
    // Iteration runs over both maps: five menu actions and five hero actions.
    EXPECT_EQ(std::distance(controls.begin(), controls.end()), 10);

    fl::InputAction* action = nullptr;
    fl::InputBinding mask;
    mask.path = "<Mouse>/rightButton";
    EXPECT_GE(controls.FindBinding(mask, action), 0);
    EXPECT_EQ(action, controls.CharacterControls().Jump());

    // A mask leaves only the matching bindings in play.
    controls.Enable();
    // The mask is set while both maps are enabled and applies to the changes that follow. Space
    // and the right mouse button both drive Jump, so the two updates show the mask choosing
    // between bindings of one action.
    controls.SetBindingMask(mask);
    ActionLog log;
    log.WatchAll(controls, true);
    ScriptedDevice keys("Keyboard"), mouse("Mouse");
    keys.Press("space");
    fl::InputSystem::Update();
    EXPECT_THAT(log.Take(), IsEmpty());
    mouse.Press("rightButton");
    fl::InputSystem::Update();
    EXPECT_THAT(log.Take(), ElementsAre("CharacterControls/Jump performed 1"));
}

}  // namespace
