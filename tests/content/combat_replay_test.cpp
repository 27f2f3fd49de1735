// The combat test ground's shipped replay knocks the target dummy down with snowballs, and
// the headless summary says so: the same frame loop, modules and summary as the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "game/menus/game_menu_pc.h"
#include "engine/core/world.h"
#include "game/combat/player_dead.h"
#include "game/combat/unit_hurt.h"
#include "game/units/unit_state.h"

namespace {

// Two headless checks of the CombatTest level, one driven by a recorded replay and one by blows
// dealt in code. PlayReplay owns a whole run: it seeds, installs the modules, loads the level,
// steps a fixed number of frames and returns the summary, so its test only reads JSON. The second
// test keeps its own world, because it has to reach the hero, hit him and click the menu between
// frames. In both, modules go in before the level loads and are shut down while the world still
// exists, and a logged error or warning fails the test.
fl::Json PlayReplay(const std::string& level, int frames) {
    fl::LaunchOptions options;
    options.headless = true;
    options.level = level;
    options.replay = fl::Assets::Path("replays/" + level + ".replay");
    // Seeded before the modules and the level exist, so that random draws made while loading
    // repeat from run to run as well.
    fl::Random::Seed(options.seed);
    fl::Json summary = fl::Json::object();
    // Declared before the world, so it also captures what installing and loading log, and is
    // destroyed after the world.
    fl::LogCapture log;
    fl::World world;
    fl::EngineModules::InstallAll(world, options);
    world.Scenes().LoadBuildList();
    EXPECT_TRUE(world.Scenes().LoadSceneNow(level));
    for (int frame = 0; frame < frames; ++frame) world.Frame(options.fixedDt);
    // The summary is gathered from the live world, so it has to be written before the modules shut
    // down.
    fl::EngineModules::WriteSummary(world, summary);
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
    EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 0);
    fl::EngineModules::ShutdownAll();
    return summary;
}

TEST(CombatReplay, SnowballsKnockTheTargetDummyDown) {
    fl::Json s = PlayReplay("CombatTest", 400);
    ASSERT_TRUE(s.contains("combat")) << s.dump();
    const fl::Json& dead = s["combat"]["dead"];
    EXPECT_EQ(s["combat"]["unitsDead"], 1) << s.dump();
    EXPECT_NE(std::find(dead.begin(), dead.end(), "TargetDummy"), dead.end()) << s.dump();
    EXPECT_EQ(s["hero"]["health"], 3);
    EXPECT_EQ(s["hero"]["state"], "IDLE");
    EXPECT_EQ(s["events"]["OnPlayerDead"], 0);
    EXPECT_TRUE(s["input"]["replayFinished"].get<bool>());
}

// The hero's own clips carry the death through: knocked down, lying, dust, announced;
// the in-level display offers a retry, which starts the level again with a fresh hero.
TEST(CombatReplay, AHeroKilledInALevelStartedByItselfStartsItAgain) {
    fl::LaunchOptions options;
    options.headless = true;
    options.level = "CombatTest";
    int deaths = 0;
    int key = 0;
    // The address of key identifies this handler, and the Remove at the end needs the same one.
    frost::PlayerDead::OnPlayerDead.Add(&key, [&] { ++deaths; });
    {
        fl::LogCapture log;
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        ASSERT_TRUE(world.Scenes().LoadSceneNow("CombatTest"));
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) world.Frame(options.fixedDt);
        };
        frames(120);  // spawned and faded in
        fl::Entity* hero = world.FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
        auto* hurt = hero->GetComponent<frost::UnitHurt>();
        fl::EntityRef heroRef = hero;
        fl::Entity* blow = world.CreateEntity("Blow");
        // Three blows match the hero's three health. Frames run only after blows 0 and 1, so the
        // loop below sees the dying from its first frame.
        for (int i = 0; i < 3; ++i) {
            blow->SetPosition(hero->Position() + fl::Vec3{-0.5f, 0, 0});
            ASSERT_TRUE(hurt->Hit(blow)) << "blow " << i;
            if (i < 2) frames(90);  // past the invulnerability window
        }
        bool layDead = false;
        for (int i = 0; i < 300 && deaths == 0; ++i) {
            frames(1);
            // Latched, since the state may have passed by the time the death is announced; heroRef
            // is tested first in case the hero is already gone.
            layDead = layDead || (heroRef && heroRef->GetComponent<frost::UnitState>()->CurrentState() ==
                                                 frost::UNITSTATE::DEATH);
        }
        EXPECT_TRUE(layDead);
        EXPECT_EQ(deaths, 1);
        auto* menu = dynamic_cast<frost::GameMenuPC*>(frost::GameMenu::Instance());
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->failPopup->ActiveSelf());
        ASSERT_TRUE(menu->retryFailButton->Click());
        frames(120);
        // Looked up afresh, because the hero pointer from before the retry belongs to the earlier
        // start of the level.
        fl::Entity* again = world.FindWithTag("Player");
        ASSERT_NE(again, nullptr) << "the level started again";
        EXPECT_EQ(again->GetComponent<frost::UnitHurt>()->CurrentHealth(), 3);
        EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
        EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 0);
        fl::EngineModules::ShutdownAll();
    }
    frost::PlayerDead::OnPlayerDead.Remove(&key);
}

}  // namespace
