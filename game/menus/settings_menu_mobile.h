// SettingsMenuMobile: the handheld settings: both volumes and the choice between the
// on-screen stick and on-screen buttons, which the in-level display applies when it is
// next enabled.
#pragma once

#include "game/menus/settings_menu.h"

namespace frost {

class SettingsMenuMobile : public SettingsMenu {
    FL_COMPONENT(SettingsMenuMobile)
public:
    fl::Entity* stickSwImage = nullptr;  // shown while the stick is chosen

    void ShowMenu() override;
    void OnStickEnable();

protected:
    void OnEnable() override { EnableActions(); }
    void OnDisable() override { DisableActions(); }
};

}  // namespace frost
