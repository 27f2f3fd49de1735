// SettingsMenu: the ambience and effects volumes, applied to the buses and stored at once.
// The desktop variant is paged and can reset the desktop progress.
#pragma once

#include <vector>

#include "engine/audio/audio.h"
#include "game/menus/menu.h"

namespace fl {
class Text;
}

namespace frost {

class SettingsMenu : public SingletonMenu<SettingsMenu> {
    FL_COMPONENT(SettingsMenu)
public:
    fl::Text* soundValue = nullptr;
    fl::Text* fxValue = nullptr;

    void OnChangeAmbVolume(float vol);
    void OnChangeFXVolume(float vol);
    float CurrentAmbVol() const { return currentAmbVol; }
    float CurrentFXVol() const { return currentFXVol; }

protected:
    // Reads both stored volumes, applies them and shows them.
    void ShowVolumes();

    float currentAmbVol = 0.0f;
    float currentFXVol = 0.0f;
    fl::AudioBus vcaAmb;
    fl::AudioBus vcaFX;
};

class SettingsMenuPC : public SettingsMenu {
    FL_COMPONENT(SettingsMenuPC)
public:
    std::vector<fl::Entity*> pages;

    void ShowMenu() override;
    void ChangePage(int num);
    void OnClearProgress();
    int CurrentPageNum() const { return currentPageNum; }

protected:
    void OnEnable() override { EnableActions(); }
    void OnDisable() override { DisableActions(); }
    void OnStart() override;
    void OnDestroy() override;

private:
    int currentPageNum = 0;
};

}  // namespace frost
