/*
 * Loads an action asset the first time it is needed and turns its notifications into calls on the
 * entity's components. Enabling the component goes through ActivateInput, which loads through
 * Actions() and enables maps; from then on the asset's actions call Deliver. Disabling the
 * component only disables the maps and keeps the asset, so enabling it again neither reloads nor
 * subscribes twice.
 */
#include "engine/input/player_input.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace fl {

FL_DESCRIBE(PlayerInput) {
    type.Field("actions", &PlayerInput::actions)
        .Field("defaultActionMap", &PlayerInput::defaultActionMap)
        .Op("ActivateInput", &PlayerInput::ActivateInput)
        .Op("DeactivateInput", &PlayerInput::DeactivateInput);
}

InputActionAsset* PlayerInput::Actions() {
    // A loaded asset is kept even if the name in actions changes later. A failed name is not tried
    // again, but a different name gets a fresh attempt.
    if (asset || (loadFailed && failedName == actions)) return asset.get();
    try {
        asset = InputActionAsset::Load(actions);
    } catch (const LoadError& e) {
        loadFailed = true;  // logged once per name; the entity keeps running without input
        failedName = actions;
        Log::Error("PlayerInput on " + GetEntity()->Name() + ": " + e.what());
        return nullptr;
    }
    for (InputAction* a : asset->allActions()) {
        a->performed.Add(this, &PlayerInput::Deliver);
        a->canceled.Add(this, &PlayerInput::Deliver);
    }
    if (!defaultActionMap.empty()) {
        currentMap = asset->FindActionMap(defaultActionMap);
        if (!currentMap)
            Log::Error("PlayerInput on " + GetEntity()->Name() + ": no action map \"" + defaultActionMap +
                       "\" in actions \"" + actions + "\"");
    }
    return asset.get();
}

void PlayerInput::SwitchCurrentActionMap(const std::string& mapName) {
    if (!Actions()) return;
    InputActionMap* next = asset->FindActionMap(mapName);
    if (!next) {
        Log::Error("PlayerInput on " + GetEntity()->Name() + ": no action map \"" + mapName + "\"");
        return;
    }
    // Read before the old map is disabled, because afterwards the answer could be false. A switch
    // made while input is inactive only selects the map.
    bool active = InputIsActive();
    if (currentMap) currentMap->Disable();
    currentMap = next;
    if (active) currentMap->Enable();
}

void PlayerInput::ActivateInput() {
    if (!Actions()) return;
    // A named default map that was not found leaves currentMap null with a non-empty name, so
    // neither branch runs and no map is enabled here.
    if (currentMap) currentMap->Enable();
    else if (defaultActionMap.empty()) asset->Enable();
}

void PlayerInput::DeactivateInput() {
    if (asset) asset->Disable();
}

bool PlayerInput::InputIsActive() const {
    if (!asset) return false;
    for (auto& m : asset->actionMaps())
        if (m->enabled()) return true;
    return false;
}

void PlayerInput::OnEnable() { ActivateInput(); }
void PlayerInput::OnDisable() { DeactivateInput(); }
void PlayerInput::OnDestroy() { asset.reset(); }

void PlayerInput::Deliver(const InputAction::CallbackContext& context) {
    InputAction* a = context.action;
    if (context.canceled() && a->type() != InputActionType::VALUE) return;
    OpArg value = a->valueKind() == InputValueKind::VECTOR2 ? OpArg(context.value) : OpArg(context.value.x);
    Registry::SendOp(*GetEntity(), "On" + a->name(), value);
}

}  // namespace fl
