/*
 * Shows the handheld volumes and flips the stored stick choice. The preference is the only copy of
 * that choice, so both methods read it afresh.
 */
#include "game/menus/settings_menu_mobile.h"

#include "engine/core/entity.h"
#include "engine/platform/preferences.h"
#include "game/progress/preference_keys.h"

namespace frost {

FL_DESCRIBE(SettingsMenuMobile) {
    type.Base<SettingsMenu>()
        .Field("stickSwImage", &SettingsMenuMobile::stickSwImage)
        .Op("OnStickEnable", &SettingsMenuMobile::OnStickEnable);
}

void SettingsMenuMobile::ShowMenu() {
    ShowVolumes();
    // The first showing writes the default, off, so that the key exists from then on.
    if (!fl::Preferences::HasKey(PrefKeys::joystickEnabled)) {
        fl::Preferences::SetInt(PrefKeys::joystickEnabled, 0);
        fl::Preferences::Save();
    }
    if (stickSwImage) stickSwImage->SetActive(fl::Preferences::GetInt(PrefKeys::joystickEnabled) > 0);
}

void SettingsMenuMobile::OnStickEnable() {
    ButtonClickSFX();
    // Flips the stored state: 0 or less becomes 1, and a positive value becomes 0.
    const bool stick = fl::Preferences::GetInt(PrefKeys::joystickEnabled) <= 0;  // absent reads 0
    fl::Preferences::SetInt(PrefKeys::joystickEnabled, stick ? 1 : 0);
    if (stickSwImage) stickSwImage->SetActive(stick);
    fl::Preferences::Save();
}

}  // namespace frost
