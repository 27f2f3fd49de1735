/*
 * Keeps the two volumes as fractions from 0 to 1, in step between the preferences, the audio buses
 * and the labels. ShowVolumes loads them when a variant is shown, and the two change handlers then
 * adjust the loaded values and write them back. The desktop variant adds pages that wrap around,
 * turned by input listeners that it adds in OnStart and removes in OnDestroy.
 */
#include "game/menus/settings_menu.h"

#include <algorithm>

#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"
#include "game/menus/levels_menu_pc.h"
#include "game/menus/main_menu.h"
#include "game/menus/widget_setters.h"
#include "game/progress/preference_keys.h"

namespace frost {

FL_DESCRIBE(SettingsMenu) {
    type.Base<Menu>()
        .Field("soundValue", &SettingsMenu::soundValue)
        .Field("fxValue", &SettingsMenu::fxValue)
        .Op("OnChangeAmbVolume", &SettingsMenu::OnChangeAmbVolume)
        .Op("OnChangeFXVolume", &SettingsMenu::OnChangeFXVolume);
}

FL_DESCRIBE(SettingsMenuPC) {
    type.Base<SettingsMenu>()
        .Field("pages", &SettingsMenuPC::pages)
        .Op("ChangePage", &SettingsMenuPC::ChangePage)
        .Op("OnClearProgress", &SettingsMenuPC::OnClearProgress);
}

namespace {

using widgets::SetText;

}  // namespace

// The stored values replace whatever the members held, so this must run before a change handler
// adds its step to them.
void SettingsMenu::ShowVolumes() {
    vcaAmb = fl::Audio::GetBus("vca:/amb");
    vcaFX = fl::Audio::GetBus("vca:/fx");
    currentAmbVol = StoredVolume(PrefKeys::ambVol);
    currentFXVol = StoredVolume(PrefKeys::fxVol);
    vcaAmb.SetVolume(currentAmbVol);
    vcaFX.SetVolume(currentFXVol);
    SetText(soundValue, VolumePercent(currentAmbVol));
    SetText(fxValue, VolumePercent(currentFXVol));
}

// `vol` is a signed step, not a level. From 0.95 a step of 0.1 is clamped to 1.0, and from 0.05 a
// step of -0.1 stops at 0.
void SettingsMenu::OnChangeAmbVolume(float vol) {
    ButtonClickSFX();
    currentAmbVol = std::clamp(currentAmbVol + vol, 0.0f, 1.0f);
    vcaAmb = fl::Audio::GetBus("vca:/amb");
    vcaAmb.SetVolume(currentAmbVol);
    fl::Preferences::SetFloat(PrefKeys::ambVol, currentAmbVol);
    fl::Preferences::Save();
    SetText(soundValue, VolumePercent(currentAmbVol));
}

// Works like OnChangeAmbVolume, on the effects bus and its own preference key.
void SettingsMenu::OnChangeFXVolume(float vol) {
    ButtonClickSFX();
    currentFXVol = std::clamp(currentFXVol + vol, 0.0f, 1.0f);
    vcaFX = fl::Audio::GetBus("vca:/fx");
    vcaFX.SetVolume(currentFXVol);
    fl::Preferences::SetFloat(PrefKeys::fxVol, currentFXVol);
    fl::Preferences::Save();
    SetText(fxValue, VolumePercent(currentFXVol));
}

void SettingsMenuPC::OnStart() {
    actions->Menu().PageChange()->performed.Add(this, [this](const CallbackContext& c) {
        // A value that rounds to 0 turns no page; 0.5 does so too, as halves go to the even
        // number.
        if (int n = ActionStep(c.ReadValue<float>())) ChangePage(n);
    });
    actions->Menu().Back()->performed.Add(this, [this](const CallbackContext&) { OnBackPressed(); });
}

void SettingsMenuPC::OnDestroy() {
    // A second menu of this base is removed in OnCreate before its action set is made, so
    // `actions` can be null here.
    if (actions) {
        actions->Menu().PageChange()->performed.Remove(this);
        actions->Menu().Back()->performed.Remove(this);
    }
    SettingsMenu::OnDestroy();
}

void SettingsMenuPC::ChangePage(int num) {
    ButtonClickSFX();
    const int count = static_cast<int>(pages.size());
    // Besides having nothing to show, an empty list would make the modulo below divide by zero.
    if (count == 0) return;
    // In C++ the remainder keeps the sign of the dividend, hence the added count. With 3 pages, -1
    // from page 0 gives (-1 + 3) % 3 = 2, and +1 from page 2 gives 0.
    currentPageNum = ((currentPageNum + num) % count + count) % count;
    for (fl::Entity* page : pages)
        if (page) page->SetActive(false);
    if (fl::Entity* page = pages[currentPageNum]) page->SetActive(true);
    // The focus may have been on a button of the page just hidden: nothing would show it
    // and the arrows would start from nowhere, so it comes back to the menu's own button.
    fl::UIEventSystem* ui = fl::UIEventSystem::Of(GetWorld());
    fl::Button* focused = ui ? ui->Selected() : nullptr;
    if (!focused || !focused->IsUsable()) SelectSelectedButton();
}

void SettingsMenuPC::ShowMenu() {
    currentPageNum = 0;
    ChangePage(0);
    // ChangePage moves the focus only when the focused button is unusable, so a fresh showing sets
    // it explicitly.
    SelectSelectedButton();
    ShowVolumes();
}

void SettingsMenuPC::OnClearProgress() {
    if (LevelsMenuPC* lm = LevelsMenuPC::Of(*GetWorld())) lm->ClearProgress();
}

}  // namespace frost
