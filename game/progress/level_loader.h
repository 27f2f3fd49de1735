// Scene loading for the menus: by name or build index with a validity check, reload,
// next in build order (wrapping to the main menu) and back to the main menu.
// Loads are requests performed at the end of the frame by the active world's scene manager.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace fl {
class SceneManager;
}

namespace frost {

class LevelLoader : public fl::Component {
    FL_COMPONENT(LevelLoader)
public:
    static inline int mainMenuIndex = 0;

    static void LoadLevel(const std::string& levelName);
    static void LoadLevel(int levelIndex);
    static void ReloadLevel();
    static void LoadNextLevel();
    static void LoadMainMenuLevel();

private:
    // Buttons wire operations by name; these forward to the static operations.
    void LoadLevelByName(std::string levelName) { LoadLevel(levelName); }
    void LoadLevelByIndex(int levelIndex) { LoadLevel(levelIndex); }
    void Reload() { ReloadLevel(); }
    void Next() { LoadNextLevel(); }
    void MainMenu() { LoadMainMenuLevel(); }
};

}  // namespace frost
