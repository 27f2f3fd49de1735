// The whole game for menu tests: every module installed headless, progress and
// preferences in a fresh folder, a scene of the build loaded, frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "support/temp_dir.h"

namespace menustest {

struct Game {
    testsupport::TempDir dir;
    fl::LaunchOptions options;
    fl::World* world = nullptr;

    // `prepare` runs on the options before the modules start (files put in the data folder
    // then are there from the start, as at a real launch).
    explicit Game(const std::string& scene, const std::string& replay = "",
                  const std::function<void(fl::LaunchOptions&)>& prepare = {}) {
        options.headless = true;
        options.dataDir = dir.path.string();
        options.replay = replay;
        if (prepare) prepare(options);
        fl::Application::SetDeviceType(fl::DEVICETYPE::DESKTOP);
        fl::Time::SetTimeScale(1.0f);
        world = new fl::World;
        fl::EngineModules::InstallAll(*world, options);
        world->Scenes().LoadBuildList();
        EXPECT_TRUE(world->Scenes().LoadSceneNow(scene));
    }
    ~Game() {
        delete world;
        fl::EngineModules::ShutdownAll();
        fl::InputSystem::Reset();
        fl::Time::SetTimeScale(1.0f);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0f / 60);
    }
    fl::Entity* Find(const std::string& name) const { return world->FindByName(name, true); }
    // Clicks a button of a menu by its path under the menu's root; fails the test when
    // the button is missing or cannot take the click.
    void Click(const std::string& menu, const std::string& path) {
        fl::Entity* root = Find(menu);
        ASSERT_NE(root, nullptr) << menu;
        fl::Entity* e = root->FindChild(path);
        ASSERT_NE(e, nullptr) << menu << "/" << path;
        auto* b = e->GetComponent<fl::Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->Click()) << menu << "/" << path << " is not usable";
    }
    const std::string& Scene() const { return world->Scenes().ActiveSceneName(); }
};

}  // namespace menustest

#include "engine/audio/audio_system.h"

namespace menustest {

// How often a sound event has started so far in the running world.
inline int Played(const std::string& path) {
    fl::AudioSystem* audio = fl::AudioSystem::Current();
    if (!audio) return 0;
    auto it = audio->StartCounts().find(path);
    return it == audio->StartCounts().end() ? 0 : it->second;
}

}  // namespace menustest
