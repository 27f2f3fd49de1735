// The shipped forest replay wins the level when played headless through the same frame
// loop the game runs: every module installed, the level loaded, fixed frames.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "game/combat/unit_hurt.h"
#include "game/run/coin_item.h"
#include "game/run/fruit_item.h"
#include "game/run/player_finish.h"
#include "game/run/player_spawner.h"

namespace {

// Plays one recorded run of the Forest level and judges it by two kinds of evidence. Event
// handlers tally spawns, coins, fruits and finishes in a Counts while the frames run. Fruits in
// place, the hero's health and the kills are instead read from the world, which is gone by the
// time most checks run, so they are copied into locals first. The handlers are removed before
// those checks.
struct Counts {
    int spawns = 0, coins = 0, fruits = 0, finishes = 0;
};

TEST(ForestReplay, WinsTheLevelWithAllThreeCoinsThroughASpikeHitAndAStomp) {
    fl::LaunchOptions options;
    options.headless = true;
    options.level = "Forest";
    options.replay = fl::Assets::Path("replays/Forest.replay");
    fl::Random::Seed(options.seed);

    Counts n;
    // One key serves all four events, as each Add has a Remove on the same event.
    int key = 0;
    frost::PlayerSpawner::OnPlayerSpawn.Add(&key, [&](fl::Entity*) { ++n.spawns; });
    frost::CoinItem::OnCollectCoin.Add(&key, [&]() { ++n.coins; });
    frost::FruitItem::OnCollectFruit.Add(&key, [&]() { ++n.fruits; });
    frost::PlayerFinish::OnPlayerFinish.Add(&key, [&]() { ++n.finishes; });

    int fruitsInLevel = 0;
    // The -1 stays if no hero with a UnitHurt is found, and then the check for health above 0
    // fails.
    int health = -1, maxHealth = -1, kills = 0;
    {
        fl::LogCapture log;
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        ASSERT_TRUE(world.Scenes().LoadSceneNow("Forest"));
        world.Frame(options.fixedDt);
        world.Frame(options.fixedDt);  // fruit spawners have put their fruits in place
        // Counted before the route is played, to give an upper bound for the fruits collected.
        fruitsInLevel = static_cast<int>(world.FindAllWithTag("Fruit").size());
        // Starts at 2 for the two frames already run, so the cap is 2100 frames in total. It stops
        // in the frame of the finish, so the health read next is the health he won with.
        for (int frame = 2; frame < 2100 && n.finishes == 0; ++frame) world.Frame(options.fixedDt);
        if (fl::Entity* hero = world.FindWithTag("Player", true))
            if (auto* hurt = hero->GetComponent<frost::UnitHurt>()) {
                health = hurt->CurrentHealth();
                maxHealth = hurt->MaxHealth();
            }
        EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
        fl::Json summary = fl::Json::object();
        fl::EngineModules::WriteSummary(world, summary);
        // Without an enemies section kills stays 0, which fails the check for 2.
        if (summary.contains("enemies")) kills = summary["enemies"].value("killed", 0);
        fl::EngineModules::ShutdownAll();
    }
    frost::PlayerSpawner::OnPlayerSpawn.Remove(&key);
    frost::CoinItem::OnCollectCoin.Remove(&key);
    frost::FruitItem::OnCollectFruit.Remove(&key);
    frost::PlayerFinish::OnPlayerFinish.Remove(&key);

    EXPECT_EQ(n.spawns, 1);
    EXPECT_EQ(n.coins, 3);
    EXPECT_EQ(n.finishes, 1);
    EXPECT_GE(fruitsInLevel, 12);
    EXPECT_GE(n.fruits, 10) << "the route passes most of the fruits";
    EXPECT_LE(n.fruits, fruitsInLevel);
    EXPECT_GT(health, 0);
    EXPECT_LT(health, maxHealth) << "the route runs through the spikes before the shrine";
    EXPECT_EQ(kills, 2) << "the route stomps both slimes on the planks";
}

}  // namespace
