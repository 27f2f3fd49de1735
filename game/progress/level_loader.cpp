/*
 * Changes scenes by name, by index or relative to the active one. Reload, next and main menu end
 * in one of the two LoadLevel overloads, which check the target and log a warning when it is
 * invalid. The scene manager is looked up on each call, so no pointer to an earlier world is kept.
 */
#include "game/progress/level_loader.h"

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"

namespace frost {
namespace {

// Returns null after logging when no world is running; callers must check and give up.
fl::SceneManager* Scenes() {
    fl::World* world = fl::World::Current();
    if (!world) {
        fl::Log::Error("LEVELLOADER Error: no world is running");
        return nullptr;
    }
    return &world->Scenes();
}

}  // namespace

FL_DESCRIBE(LevelLoader) {
    type.Op("LoadLevel", &LevelLoader::LoadLevelByName)
        .Op("LoadLevelIndex", &LevelLoader::LoadLevelByIndex)
        .Op("ReloadLevel", &LevelLoader::Reload)
        .Op("LoadNextLevel", &LevelLoader::Next)
        .Op("LoadMainMenuLevel", &LevelLoader::MainMenu);
}

void LevelLoader::LoadLevel(const std::string& levelName) {
    fl::SceneManager* scenes = Scenes();
    if (!scenes) return;
    if (scenes->CanLoad(levelName)) {
        scenes->LoadScene(levelName);
    } else {
        fl::Log::Warning("GAMEMANAGER LoadLevel Error: invalid scene specified!");
    }
}

void LevelLoader::LoadLevel(int levelIndex) {
    fl::SceneManager* scenes = Scenes();
    if (!scenes) return;
    // With 4 scenes, 0 to 3 pass.
    if (levelIndex < 0 || levelIndex >= scenes->SceneCount()) {
        fl::Log::Warning("LEVELLOADER LoadLevel Error: invalid scene specified!");
        return;
    }
    scenes->LoadScene(levelIndex);
}

void LevelLoader::ReloadLevel() {
    fl::SceneManager* scenes = Scenes();
    if (!scenes) return;
    LoadLevel(scenes->ActiveSceneName());
}

void LevelLoader::LoadNextLevel() {
    fl::SceneManager* scenes = Scenes();
    if (!scenes) return;
    int count = scenes->SceneCount();
    // An empty build list has no next scene; refuse it like any invalid index.
    if (count <= 0) {
        // With a count of 0 this fails the range check and logs its warning; going on would divide
        // by zero below.
        LoadLevel(0);
        return;
    }
    // Wraps after the last scene: with 5 scenes, 4 leads to 0. The next line then raises any
    // result below mainMenuIndex to it, so earlier scenes are skipped.
    int next = (scenes->ActiveSceneIndex() + 1) % count;
    if (next < mainMenuIndex) next = mainMenuIndex;
    LoadLevel(next);
}

void LevelLoader::LoadMainMenuLevel() { LoadLevel(mainMenuIndex); }

}  // namespace frost
