/*
 * Keeps the assist settings in range and decides which value the game plays with: the run's own
 * option while InputSystem fixes the options, otherwise the stored preference. Both paths go
 * through Clamp. At each scene load the resulting speed is handed to the clock.
 */
#include "game/units/assist_options.h"

#include <algorithm>

#include "engine/core/engine_modules.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/preferences.h"

namespace frost {

// A speed of 0.3 becomes 0.5 and a window of 0.2 becomes 0.15; a name not tested here is treated
// as a window.
float AssistOptions::Clamp(const std::string& name, float value) {
    if (name == kSpeed) return std::clamp(value, kMinSpeed, 1.0f);
    if (name == kCheckpoints) return value >= 0.5f ? 1.0f : 0.0f;  // a switch
    return std::clamp(value, 0.0f, kMaxWindow);
}

float AssistOptions::Stored(const std::string& name) {
    return Clamp(name, fl::Preferences::GetFloat(name, Default(name)));
}

void AssistOptions::Store(const std::string& name, float value) {
    fl::Preferences::SetFloat(name, Clamp(name, value));
    fl::Preferences::Save();
}

std::map<std::string, float> AssistOptions::All() {
    return {{kCoyote, Stored(kCoyote)},
            {kBuffer, Stored(kBuffer)},
            {kSpeed, Stored(kSpeed)},
            {kCheckpoints, Stored(kCheckpoints)}};
}

float AssistOptions::Value(const std::string& name) {
    // A replay plays with what it was recorded with; a recording keeps what it started with.
    if (fl::InputSystem::RunFixesOptions()) return Clamp(name, fl::InputSystem::RunOption(name).value_or(Default(name)));
    return Stored(name);
}

void AssistOptions::ApplyGameSpeed() {
    fl::World* world = fl::World::Current();
    // Scene index 0 or below counts as menus, as does having no current world.
    const bool inMenus = !world || world->Scenes().ActiveSceneIndex() <= 0;
    fl::Time::SetGameSpeed(inMenus ? 1.0f : GameSpeed());
}

namespace {

const fl::ModuleRegistration assistModule("assist", 4, [](fl::World&, const fl::LaunchOptions&) {
    // The subscription is not tied to one world, so a second start in the same process must not
    // add it again; the flag's address is also the subscription key.
    static bool subscribed = false;
    if (subscribed) return;
    subscribed = true;
    fl::InputSystem::SetRecordedOptionsProvider([] { return AssistOptions::All(); });
    fl::SceneManager::OnSceneLoaded.Add(&subscribed, [](const std::string&, int) { AssistOptions::ApplyGameSpeed(); });
});

}  // namespace

}  // namespace frost
