/*
 * Applies the stored volumes to the audio buses and routes the main menu's buttons to other
 * screens, the store page or the end of the program. ShowMenu looks the buses up and sets them
 * through StoredVolume; the handlers reach other menus through their static Open, which does
 * nothing without a live menu and a manager.
 */
#include "game/menus/main_menu.h"

#include <cmath>

#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "game/menus/levels_menu.h"
#include "game/menus/settings_menu.h"
#include "game/menus/shop_menu.h"
#include "game/progress/preference_keys.h"

namespace frost {

FL_DESCRIBE(MainMenu) {
    type.Base<Menu>()
        .Op("OnPlayPressed", &MainMenu::OnPlayPressed)
        .Op("OnSettingsPressed", &MainMenu::OnSettingsPressed)
        .Op("OnShopPressed", &MainMenu::OnShopPressed)
        .Op("OnCommentsPress", &MainMenu::OnCommentsPress)
        .Op("OnBackPressed", &MainMenu::OnBackPressed);
}
FL_DESCRIBE(MainMenuPC) { type.Base<MainMenu>(); }
FL_DESCRIBE(MainMenuMobile) { type.Base<MainMenu>(); }

float StoredVolume(const char* key) { return fl::Preferences::HasKey(key) ? fl::Preferences::GetFloat(key, 1.0f) : 1.0f; }

// Halves go to the even neighbour in the default rounding mode: 0.125 gives 12.5 and shows 12.
std::string VolumePercent(float volume) { return std::to_string(static_cast<int>(std::nearbyint(volume * 100.0f))); }

void MainMenu::ShowMenu() {
    SelectSelectedButton();
    vcaAmb = fl::Audio::GetBus("vca:/amb");
    vcaFX = fl::Audio::GetBus("vca:/fx");
    vcaAmb.SetVolume(StoredVolume(PrefKeys::ambVol));
    vcaFX.SetVolume(StoredVolume(PrefKeys::fxVol));
}

void MainMenu::OnPlayPressed() {
    ButtonClickSFX();
    LevelsMenu::Open();
}

void MainMenu::OnSettingsPressed() {
    ButtonClickSFX();
    SettingsMenu::Open();
}

void MainMenu::OnShopPressed() {
    ButtonClickSFX();
    ShopMenu::Open();
}

void MainMenu::OnCommentsPress() { fl::Application::OpenURL("market://details?id=" + fl::Application::Identifier()); }

// Replaces the base behaviour of closing the top menu, so nothing is popped off the stack here.
void MainMenu::OnBackPressed() {
    ButtonClickSFX();
    fl::Application::Quit();
}

}  // namespace frost
