// Action assets: maps of actions, each with bindings to control paths.
//
//   asset  → maps ("Menu", "CharacterControls")
//   map    → actions, enabled as a whole
//   action → kind (BUTTON or VALUE), bindings, optional press interaction, and three
//            notifications: started, performed, canceled, each with a CallbackContext
//
// A binding is one control path or a composite of parts: "1DAxis" (negative, positive) or
// "2DVector" (up, down, left, right). When several bindings are actuated the one with the
// largest magnitude drives the action.
//
// Button: started and performed when actuation reaches the press point, canceled when it
// drops below the release point. With the press-and-release interaction ("Press(behavior=2)")
// the release is performed too (value 0) before the cancel.
// Value: started and performed when it leaves zero, performed at each change, canceled
// (value 0) when it returns to zero. With initialStateCheck the current state is evaluated
// in the input update after the map is enabled, so a held key is reported without a change.
// Disabling a map cancels its actions that are in progress.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/input/input_controls.h"

namespace fl {

class InputAction;
class InputActionMap;
class InputActionAsset;

enum class InputActionType { BUTTON, VALUE };
enum class InputActionPhase { DISABLED, WAITING, STARTED, PERFORMED, CANCELED };
enum class InputValueKind { BUTTON, AXIS, VECTOR2 };
enum class PressBehavior { DEFAULT, PRESS_ONLY, RELEASE_ONLY, PRESS_AND_RELEASE };

// A binding as stored in the asset. Composites are one entry with isComposite, followed
// by their parts (isPartOfComposite, named "negative"/"positive" or "up"/"down"/...).
struct InputBinding {
    std::string name;
    std::string path;    // control path, or composite "1DAxis" / "2DVector(mode=1)"
    std::string action;  // name of the action it belongs to
    std::string groups;  // control-scheme groups, ";"-separated
    std::string interactions;
    std::string processors;
    bool isComposite = false;
    bool isPartOfComposite = false;

    // A binding mask matches when each of its non-empty fields matches.
    bool Matches(const InputBinding& mask) const;
};

class InputAction {
public:
    struct CallbackContext {
        InputAction* action = nullptr;
        InputActionPhase phase = InputActionPhase::WAITING;
        Vec2 value;  // buttons and axes in x

        template <class T>
        T ReadValue() const;
        bool ReadValueAsButton() const;
        bool started() const { return phase == InputActionPhase::STARTED; }
        bool performed() const { return phase == InputActionPhase::PERFORMED; }
        bool canceled() const { return phase == InputActionPhase::CANCELED; }
    };

    Event<const CallbackContext&> started;
    Event<const CallbackContext&> performed;
    Event<const CallbackContext&> canceled;

    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return actionName; }
    const std::string& id() const { return actionId; }
    InputActionType type() const { return actionType; }
    InputValueKind valueKind() const { return kind; }
    bool initialStateCheck() const { return initialCheck; }
    PressBehavior pressBehavior() const { return press; }
    InputActionMap* actionMap() const { return map; }
    bool enabled() const;
    InputActionPhase phase() const { return currentPhase; }
    // The bindings of this action, as stored in its map.
    std::vector<InputBinding> bindings() const;

    template <class T>
    T ReadValue() const;
    bool IsPressed() const;
    // Performed during the input update of the current frame.
    bool WasPerformedThisFrame() const;

private:
    friend class InputActionMap;
    friend class InputActionAsset;
    InputAction() = default;

    struct Part {
        std::string name;
        ControlPath control;
    };
    struct Resolved {
        int bindingIndex = 0;  // index of the (composite) binding in the map
        bool composite = false;
        std::string compositeKind;  // "1DAxis" or "2DVector"
        // 1DAxis
        float minValue = -1, maxValue = 1;
        int whichSideWins = 0;  // 0 neither, 1 positive, 2 negative
        // 2DVector: 0 digital normalised, 1 digital, 2 analog
        int mode = 0;
        ControlPath control;      // plain binding
        std::vector<Part> parts;  // composite
    };

    bool DependsOn(const std::string& layout, const std::string& control) const;
    bool DependsOn(int layoutIndex, int slot) const;  // a base control by its slot
    Vec2 ValueOf(const Resolved& r, bool& active) const;
    Vec2 ComputeValue();
    float Magnitude(Vec2 v) const;
    void Evaluate();
    void Cancel();
    // Raises one notification; false when the action died or was disabled in a handler.
    bool Notify(InputActionPhase phase, Vec2 value);

    std::string actionName;
    std::string actionId;
    InputActionType actionType = InputActionType::BUTTON;
    InputValueKind kind = InputValueKind::BUTTON;
    bool initialCheck = false;
    PressBehavior press = PressBehavior::DEFAULT;
    float pressPoint = 0.5f;
    InputActionMap* map = nullptr;
    std::vector<Resolved> resolved;

    InputActionPhase currentPhase = InputActionPhase::DISABLED;
    Vec2 value;
    int driving = -1;  // resolved binding currently driving the value
    int performedFrame = -1;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class InputActionMap {
public:
    ~InputActionMap();
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return mapName; }
    const std::string& id() const { return mapId; }
    InputActionAsset* asset() const { return owner; }
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actionList; }
    const std::vector<InputBinding>& bindings() const { return bindingList; }
    InputAction* FindAction(const std::string& nameOrId, bool throwIfNotFound = false) const;

    void Enable();
    void Disable();
    bool enabled() const { return isEnabled; }

    // Called by the InputSystem.
    void ControlChanged(const std::string& layout, const std::string& control);
    void RunInitialStateCheck();
    bool InitialStateCheckPending() const { return initialCheckPending; }
    uint64_t Serial() const { return serial; }

private:
    friend class InputActionAsset;
    friend class InputAction;
    InputActionMap() = default;

    std::string mapName;
    std::string mapId;
    InputActionAsset* owner = nullptr;
    std::vector<std::unique_ptr<InputAction>> actionList;
    std::vector<InputBinding> bindingList;
    bool isEnabled = false;
    bool initialCheckPending = false;
    uint64_t serial = 0;
};

class InputActionAsset {
public:
    // Builds an asset from its JSON text; LoadError naming `source` and the field on failure.
    //   {"name": "...", "maps": [{"name": "...", "actions": [{"name", "type": "Button"|"Value",
    //    "expectedControlType", "interactions", "initialStateCheck"}], "bindings": [{"name",
    //    "path", "action", "groups", "interactions", "processors", "isComposite",
    //    "isPartOfComposite"}]}], "controlSchemes": []}
    static std::unique_ptr<InputActionAsset> FromJson(const std::string& text, const std::string& source);
    // A fresh copy of a named asset: embedded text registered under that name, else
    // content/input/NAME.json.
    static std::unique_ptr<InputActionAsset> Load(const std::string& name);
    // Makes asset text available by name (game code embeds its action sets this way).
    static void RegisterEmbedded(const std::string& name, const std::string& text);

    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& name() const { return assetName; }
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps; }
    InputActionMap* FindActionMap(const std::string& nameOrId, bool throwIfNotFound = false) const;
    // "Action", "Map/Action" or an action id.
    InputAction* FindAction(const std::string& actionNameOrId, bool throwIfNotFound = false) const;
    // Index of the first binding matching the mask (and its action), or -1.
    int FindBinding(const InputBinding& bindingMask, InputAction*& action) const;
    bool Contains(const InputAction* action) const;
    const std::vector<InputAction*>& allActions() const { return everyAction; }
    std::vector<InputBinding> bindings() const;
    const std::vector<std::string>& controlSchemes() const { return schemes; }

    // Only bindings matching the mask take part while it is set.
    const std::optional<InputBinding>& bindingMask() const { return mask; }
    void SetBindingMask(std::optional<InputBinding> value);
    // Only these devices (by id) are read while set.
    const std::optional<std::vector<int>>& devices() const { return deviceFilter; }
    void SetDevices(std::optional<std::vector<int>> value) { deviceFilter = std::move(value); }

    void Enable();
    void Disable();

    // Rebinding: points one plain binding or composite part (by its index in the map) at
    // another control; an action whose control changed under it is evaluated again. False,
    // with `error` set, for an unknown map, an index out of range, a composite or a bad path.
    bool SetBindingPath(const std::string& mapName, int bindingIndex, const std::string& path,
                        std::string* error = nullptr);
    // Every asset alive now, and the hook run on each one built from now on (the player's
    // own bindings are put on them there).
    static const std::vector<InputActionAsset*>& LiveAssets();
    static Event<InputActionAsset&> OnBuilt;

private:
    InputActionAsset() = default;

    std::string assetName;
    std::vector<std::unique_ptr<InputActionMap>> maps;
    std::vector<InputAction*> everyAction;
    std::vector<std::string> schemes;
    std::optional<InputBinding> mask;
    std::optional<std::vector<int>> deviceFilter;
};

template <>
inline float InputAction::CallbackContext::ReadValue<float>() const { return value.x; }
template <>
inline Vec2 InputAction::CallbackContext::ReadValue<Vec2>() const { return value; }
template <>
inline float InputAction::ReadValue<float>() const { return value.x; }
template <>
inline Vec2 InputAction::ReadValue<Vec2>() const { return value; }

}  // namespace fl
