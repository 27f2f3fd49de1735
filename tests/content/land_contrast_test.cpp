// How well the hero, the enemies, the coins and the hazards stand out in each land: along
// each level's shipped replay, their pixels as drawn are compared with what the same frame
// shows behind them once they are hidden. The hero's mean luminance difference in each swamp,
// desert and peaks level must be at least the forest's (the Forest level), the land the others are
// measured against; the figures of the others are printed beside it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "game/enemies/enemy_actions.h"
#include "game/hazards/spike.h"
#include "game/hazards/tornado.h"
#include "game/run/coin_item.h"
#include "support/temp_dir.h"

namespace {

float Luma(const uint8_t* p) { return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f; }

// What must stand out, each found by a component its entities carry.
enum class KIND { HERO, ENEMIES, COINS, HAZARDS };
constexpr KIND kKinds[] = {KIND::HERO, KIND::ENEMIES, KIND::COINS, KIND::HAZARDS};
const char* Name(KIND k) {
    switch (k) {
        case KIND::HERO: return "hero";
        case KIND::ENEMIES: return "enemies";
        case KIND::COINS: return "coins";
        default: return "hazards";
    }
}

std::vector<fl::Entity*> EntitiesOf(fl::World& world, KIND kind) {
    std::vector<fl::Entity*> out;
    auto add = [&](auto components) {
        for (auto* c : components) out.push_back(c->GetEntity());
    };
    switch (kind) {
        case KIND::HERO:
            if (fl::Entity* hero = world.FindWithTag("Player")) out.push_back(hero);
            break;
        case KIND::ENEMIES: add(world.FindObjectsOfType<frost::EnemyActions>()); break;
        case KIND::COINS: add(world.FindObjectsOfType<frost::CoinItem>()); break;
        case KIND::HAZARDS:
            add(world.FindObjectsOfType<frost::Spike>());
            add(world.FindObjectsOfType<frost::Tornado>());
            break;
    }
    return out;
}

struct Contrast {
    double sum = 0;
    int samples = 0;
    double Mean() const { return samples ? sum / samples : 0; }
};

// The mean luminance difference between the pixels `kind` covers in the last drawn frame
// and what shows there once it is hidden. False when it covers too little to judge.
bool Sample(fl::World& world, fl::RenderSystem& rs, KIND kind, double& difference) {
    std::vector<fl::Renderer*> hidden;
    for (fl::Entity* e : EntitiesOf(world, kind))
        for (fl::Renderer* r : e->GetComponentsInChildren<fl::Renderer>())
            if (r->Enabled() && r->IsVisible()) {
                r->SetEnabled(false);
                hidden.push_back(r);
            }
    if (hidden.empty()) return false;
    SDL_Surface* with = rs.CaptureFrame();  // the frame as last drawn, everything shown
    rs.DrawFrame();
    SDL_Surface* without = rs.CaptureFrame();
    for (fl::Renderer* r : hidden) r->SetEnabled(true);
    rs.DrawFrame();  // as it was, for the next kind
    double front = 0, back = 0;
    int n = 0;
    for (int y = 0; y < with->h; ++y)
        for (int x = 0; x < with->w; ++x) {
            const auto* a = static_cast<const uint8_t*>(with->pixels) + y * with->pitch + x * 4;
            const auto* b = static_cast<const uint8_t*>(without->pixels) + y * without->pitch + x * 4;
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            front += Luma(a);
            back += Luma(b);
            ++n;
        }
    SDL_FreeSurface(with);
    SDL_FreeSurface(without);
    if (n < 20) return false;  // blinking, fading in or mostly off screen
    difference = std::fabs(front - back) / n;
    return true;
}

// Every `every` frames of the level's replay (and the finish after it, up to `frames`), each
// kind against its backdrop.
std::map<KIND, Contrast> Measure(const std::string& level, int frames = 2400, int every = 40) {
    testsupport::TempDir dir;
    fl::LaunchOptions options;
    options.headless = true;
    options.level = level;
    options.dataDir = dir.path.string();
    options.screenshot = dir / "last.png";  // draws off screen, as a headless screenshot run does
    options.replay = fl::Assets::Path("replays/" + level + ".replay");
    fl::Random::Seed(options.seed);
    std::map<KIND, Contrast> c;
    {
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        EXPECT_TRUE(world.Scenes().LoadSceneNow(level));
        fl::RenderSystem* rs = fl::RenderSystem::Of(&world);
        EXPECT_TRUE(rs && rs->Backend() == fl::RENDERBACKEND::OFFSCREEN);
        for (int f = 1; rs && f <= frames; ++f) {
            world.Frame(options.fixedDt);
            if (f % every) continue;
            for (KIND kind : kKinds) {
                double d = 0;
                if (!Sample(world, *rs, kind, d)) continue;
                c[kind].sum += d;
                ++c[kind].samples;
            }
        }
        fl::EngineModules::ShutdownAll();
    }
    return c;
}

// One row per swamp, desert and peaks level; the forest's own levels are the measure.
class LandContrast : public ::testing::TestWithParam<const char*> {};

TEST_P(LandContrast, TheHeroStandsOutAtLeastAsWellAsInTheForest) {
    std::map<KIND, Contrast> forest = Measure("Forest");
    std::map<KIND, Contrast> c = Measure(GetParam());
    for (KIND kind : kKinds) {
        std::printf("%-7s %-8s against the backdrop: luminance difference %.3f (%d samples), forest %.3f (%d)\n",
                    GetParam(), Name(kind), c[kind].Mean(), c[kind].samples, forest[kind].Mean(), forest[kind].samples);
    }
    // The hero is held to the forest's figure; the others are printed for the art's makers.
    ASSERT_GE(forest[KIND::HERO].samples, 10);
    ASSERT_GE(c[KIND::HERO].samples, 10);
    EXPECT_GE(c[KIND::HERO].Mean(), forest[KIND::HERO].Mean());
}

INSTANTIATE_TEST_SUITE_P(Lands, LandContrast, ::testing::Values("Swamp", "Bog", "Marsh", "Desert", "Dunes", "Canyon", "Crag", "Ridge", "Peak"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
