/*
 * Handles the buttons and the two menu actions of the pause screen. Resume, the pause action and
 * the back action all meet in OnBackPressed, which gives the controls back, sets the time scale to
 * 1 and closes the menu through MenuManager. Restart and main menu set the time scale to 1
 * themselves before they load a scene, while settings leaves it alone because the level stays
 * paused underneath.
 */
#include "game/menus/pause_menu.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/player_input.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_manager.h"
#include "game/menus/settings_menu.h"
#include "game/progress/level_loader.h"

namespace frost {

FL_DESCRIBE(PauseMenu) {
    type.Base<Menu>()
        .Field("pauseSFX", &PauseMenu::pauseSFX)
        .Field("resumeSFX", &PauseMenu::resumeSFX)
        .Op("OnResumePressed", &PauseMenu::OnResumePressed)
        .Op("OnRestartPressed", &PauseMenu::OnRestartPressed)
        .Op("OnSettingsPressed", &PauseMenu::OnSettingsPressed)
        .Op("OnMainMenuPressed", &PauseMenu::OnMainMenuPressed)
        .Op("OnBackPressed", &PauseMenu::OnBackPressed);
}

void PauseMenu::OnStart() {
    // The key that paused the level also resumes it.
    actions->Menu().Pause()->performed.Add(this, [this](const CallbackContext&) { OnBackPressed(); });
    actions->Menu().Back()->performed.Add(this, [this](const CallbackContext&) { OnBackPressed(); });
}

void PauseMenu::OnDestroy() {
    // actions can be null here, and then there is nothing to unsubscribe. The handlers are found
    // by this, the same key OnStart passed to Add.
    if (actions) {
        actions->Menu().Pause()->performed.Remove(this);
        actions->Menu().Back()->performed.Remove(this);
    }
    SingletonMenu<PauseMenu>::OnDestroy();
}

void PauseMenu::ShowMenu() {
    SelectSelectedButton();
    // In scene 0 the menu appears without the pause sound.
    if (GetWorld()->Scenes().ActiveSceneIndex() != 0) ButtonSFX(pauseSFX);
}

void PauseMenu::OnResumePressed() { OnBackPressed(); }

void PauseMenu::OnBackPressed() {
    // Escape is both Pause and Back: one press must close the menu once.
    if (!GetEntity()->ActiveInHierarchy()) return;
    ButtonClickSFX();
    ButtonSFX(resumeSFX);
    if (!IsMobileDevice()) {
        if (fl::Entity* hero = GetWorld()->FindWithTag("Player")) {
            if (auto* input = hero->GetComponent<fl::PlayerInput>()) input->SetEnabled(true);
        } else {
            // A missing hero is only logged: the steps below must still run, or the level would
            // stay frozen under an open menu.
            fl::Log::Error("PauseMenu: no hero tagged Player to give the controls back to");
        }
    }
    fl::Time::SetTimeScale(1.0f);
    if (MenuManager* manager = MenuManager::Instance()) manager->CloseMenu();
}

void PauseMenu::OnRestartPressed() {
    fl::Time::SetTimeScale(1.0f);
    fl::SceneManager& scenes = GetWorld()->Scenes();
    scenes.LoadScene(scenes.ActiveSceneName());
    // The qualified call bypasses this class's override, so a restart plays no resume sound and
    // leaves the hero's input alone.
    Menu::OnBackPressed();
}

void PauseMenu::OnSettingsPressed() {
    ButtonClickSFX();
    SettingsMenu::Open();
}

void PauseMenu::OnMainMenuPressed() {
    fl::Time::SetTimeScale(1.0f);
    LevelLoader::LoadMainMenuLevel();
    MainMenu::Open();
}

}  // namespace frost
