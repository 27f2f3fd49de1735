/*
 * Shows and flips two stored switches, the on-screen stick and the checkpoints assist, beside the
 * volumes inherited from SettingsMenu. Each handler works from the stored value and not from the
 * switch image, then sets the image to match. A value above 0 counts as on.
 */
#include "game/menus/settings_menu_mobile.h"

#include "engine/core/entity.h"
#include "engine/platform/preferences.h"
#include "game/progress/preference_keys.h"
#include "game/units/assist_options.h"

namespace frost {

FL_DESCRIBE(SettingsMenuMobile) {
    type.Base<SettingsMenu>()
        .Field("stickSwImage", &SettingsMenuMobile::stickSwImage)
        .Field("checkpointsSwImage", &SettingsMenuMobile::checkpointsSwImage)
        .Op("OnStickEnable", &SettingsMenuMobile::OnStickEnable)
        .Op("OnCheckpointsEnable", &SettingsMenuMobile::OnCheckpointsEnable);
}

void SettingsMenuMobile::ShowMenu() {
    ShowVolumes();
    // The first showing stores an explicit 0, so from then on the key exists and the stick starts
    // switched off.
    if (!fl::Preferences::HasKey(PrefKeys::joystickEnabled)) {
        fl::Preferences::SetInt(PrefKeys::joystickEnabled, 0);
        fl::Preferences::Save();
    }
    if (stickSwImage) stickSwImage->SetActive(fl::Preferences::GetInt(PrefKeys::joystickEnabled) > 0);
    if (checkpointsSwImage) checkpointsSwImage->SetActive(AssistOptions::Stored(AssistOptions::kCheckpoints) > 0);
}

void SettingsMenuMobile::OnCheckpointsEnable() {
    ButtonClickSFX();
    // The new state is the opposite of the stored one: a stored 0 gives true and stores 1, and the
    // next press finds 1 and stores 0.
    const bool on = AssistOptions::Stored(AssistOptions::kCheckpoints) <= 0;
    AssistOptions::Store(AssistOptions::kCheckpoints, on ? 1 : 0);
    if (checkpointsSwImage) checkpointsSwImage->SetActive(on);
}

void SettingsMenuMobile::OnStickEnable() {
    ButtonClickSFX();
    const bool stick = fl::Preferences::GetInt(PrefKeys::joystickEnabled) <= 0;  // absent reads 0
    fl::Preferences::SetInt(PrefKeys::joystickEnabled, stick ? 1 : 0);
    if (stickSwImage) stickSwImage->SetActive(stick);
    fl::Preferences::Save();
}

}  // namespace frost
