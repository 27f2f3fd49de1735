// PauseMenu: pushed over the in-level display while the level stands still. Resume (or the
// key that paused) goes back to the level; restart reloads it; the main menu leaves it.
#pragma once

#include <string>

#include "game/menus/menu.h"

namespace frost {

class PauseMenu : public SingletonMenu<PauseMenu> {
    FL_COMPONENT(PauseMenu)
public:
    std::string pauseSFX;
    std::string resumeSFX;

    void ShowMenu() override;
    void OnResumePressed();
    void OnRestartPressed();
    void OnSettingsPressed();
    void OnMainMenuPressed();
    void OnBackPressed() override;

protected:
    void OnEnable() override { EnableActions(); }
    void OnDisable() override { DisableActions(); }
    void OnStart() override;
    void OnDestroy() override;
};

}  // namespace frost
