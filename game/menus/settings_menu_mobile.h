// SettingsMenuMobile: the handheld settings: both volumes, the choice between the
// on-screen stick and on-screen buttons, which the in-level display applies when it is
// next enabled, and the checkpoints assist (the same setting as the desktop's).
#pragma once

#include "game/menus/settings_menu.h"

namespace frost {

class SettingsMenuMobile : public SettingsMenu {
    FL_COMPONENT(SettingsMenuMobile)
public:
    fl::Entity* stickSwImage = nullptr;        // shown while the stick is chosen
    fl::Entity* checkpointsSwImage = nullptr;  // shown while the checkpoints are on

    void ShowMenu() override;
    void OnStickEnable();
    void OnCheckpointsEnable();

protected:
    void OnEnable() override { EnableActions(); }
    void OnDisable() override { DisableActions(); }
};

}  // namespace frost
