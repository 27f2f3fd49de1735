// MainMenu: play, settings, shop, comments and quit. Shown first at every start, so it
// applies the stored volumes to the buses.
#pragma once

#include "engine/audio/audio.h"
#include "game/menus/menu.h"

namespace frost {

class MainMenu : public SingletonMenu<MainMenu> {
    FL_COMPONENT(MainMenu)
public:
    void ShowMenu() override;
    void OnPlayPressed();
    void OnSettingsPressed();
    void OnShopPressed();
    void OnCommentsPress();
    // Quits the game.
    void OnBackPressed() override;

protected:
    fl::AudioBus vcaAmb;
    fl::AudioBus vcaFX;
};

class MainMenuPC : public MainMenu {
    FL_COMPONENT(MainMenuPC)
};

class MainMenuMobile : public MainMenu {
    FL_COMPONENT(MainMenuMobile)
};

// The stored level of a volume bus ("ambVol", "fxVol"), 1 when never stored.
float StoredVolume(const char* key);
// A volume as the settings show it: percent, rounded half to even (0.7 shows 70).
std::string VolumePercent(float volume);

}  // namespace frost
