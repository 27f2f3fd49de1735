// The player-input component: owns a copy of an action asset and delivers each action of
// its current map to the components of its entity as a call of "On" + the action's name
// (OnMove, OnJump), through the registry's operations.
//
// Performed notifications are delivered with the action's value; value actions are also
// delivered when canceled, with zero, so a released stick stops the hero. Buttons and axes
// arrive as a float, 2D vectors as a Vec2.
//
// Authored: "actions" (asset name, e.g. "NewControls"), "defaultActionMap" (map enabled
// while the component is enabled; empty = every map).
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/input/input_actions.h"

namespace fl {

class PlayerInput : public Component {
    FL_COMPONENT(PlayerInput)
public:
    std::string actions;
    std::string defaultActionMap;

    // The component's own copy of the asset; null when it could not be loaded.
    InputActionAsset* Actions();
    InputActionMap* CurrentActionMap() const { return currentMap; }
    void SwitchCurrentActionMap(const std::string& mapName);
    void ActivateInput();
    void DeactivateInput();
    bool InputIsActive() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Deliver(const InputAction::CallbackContext& context);

    std::unique_ptr<InputActionAsset> asset;
    InputActionMap* currentMap = nullptr;
    bool loadFailed = false;
    std::string failedName;
};

}  // namespace fl
