// How well the hero stands out in each land: along each level's shipped replay, the hero's
// pixels as drawn are compared with what the same frame shows behind them once the hero is
// hidden. The mean luminance difference of each swamp, desert and peaks level must be at least the
// forest's (the Forest level), the land the others are measured against.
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
#include "support/temp_dir.h"

namespace {

float Luma(const uint8_t* p) { return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f; }

struct Contrast {
    double sum = 0;
    int samples = 0;
    double Mean() const { return samples ? sum / samples : 0; }
};

// The hero against its backdrop, every `every` frames of the level's replay up to `frames`.
Contrast Measure(const std::string& level, int frames = 960, int every = 40) {
    testsupport::TempDir dir;
    fl::LaunchOptions options;
    options.headless = true;
    options.level = level;
    options.dataDir = dir.path.string();
    options.screenshot = dir / "last.png";  // draws off screen, as a headless screenshot run does
    options.replay = fl::Assets::Path("replays/" + level + ".replay");
    fl::Random::Seed(options.seed);
    Contrast c;
    {
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        EXPECT_TRUE(world.Scenes().LoadSceneNow(level));
        fl::RenderSystem* rs = fl::RenderSystem::Of(&world);
        EXPECT_TRUE(rs && rs->Backend() == fl::RENDERBACKEND::OFFSCREEN);
        for (int f = 1; rs && f <= frames; ++f) {
            world.Frame(options.fixedDt);
            fl::Entity* hero = world.FindWithTag("Player");
            if (f % every || !hero) continue;
            SDL_Surface* with = rs->CaptureFrame();
            std::vector<fl::Renderer*> hidden;
            for (fl::Renderer* r : hero->GetComponentsInChildren<fl::Renderer>())
                if (r->Enabled()) {
                    r->SetEnabled(false);
                    hidden.push_back(r);
                }
            rs->DrawFrame();
            SDL_Surface* without = rs->CaptureFrame();
            for (fl::Renderer* r : hidden) r->SetEnabled(true);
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
            if (n < 20) continue;  // blinking, fading in or mostly off screen
            c.sum += std::fabs(front - back) / n;
            ++c.samples;
        }
        fl::EngineModules::ShutdownAll();
    }
    return c;
}

TEST(LandContrast, TheHeroStandsOutInEveryLandAtLeastAsWellAsInTheForest) {
    const Contrast forest = Measure("Forest");
    ASSERT_GE(forest.samples, 10);
    // The swamp's, the desert's and the peaks' levels; the forest's own levels are the measure.
    const char* levels[] = {"Swamp", "Bog", "Marsh", "Desert", "Dunes", "Canyon", "Crag", "Ridge", "Peak"};
    for (const char* level : levels) {
        Contrast c = Measure(level);
        ASSERT_GE(c.samples, 10) << level;
        EXPECT_GE(c.Mean(), forest.Mean()) << level << " against the forest's " << forest.Mean();
        std::printf("%-8s hero/backdrop luminance difference %.3f (forest %.3f, %d samples)\n", level, c.Mean(),
                    forest.Mean(), c.samples);
    }
}

}  // namespace
