// Shipped replays of the lands' levels, played headless through the same frame loop the
// game runs: the winning ones reach the finish with all three coins, the dying ones lose the
// hero to the level's hazards. Each row is one replay file. Where a route passes a block that
// settles into the ground (the peaks' icicles breaking through a ledge), the row asks that it
// settles on screen: the settle counted and its sound heard (sounds of blocks play only when
// seen). The hearts the hero lost to a frostling's ice shards are read from the run's
// summary, which names what took each one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "game/run/checkpoint.h"
#include "game/run/coin_item.h"
#include "game/combat/player_dead.h"
#include "game/run/player_finish.h"
#include "game/run/player_spawner.h"

namespace {

struct ReplayCase {
    const char* level;
    const char* replay;
    bool wins;      // else the hero dies and is sent back to the spawn
    int maxFrames;  // the run stops here if it has not finished
    int minKills = 0;  // enemies the route must kill on its way
    int minSettled = 0;  // blocks that must settle into the ground in view on its way
    int minShardHits = 0;  // hearts the route must lose to a frostling's ice shard
    int lamps = 0;         // checkpoint lamps the route lights (they stand on its ground)
};

// Test names and failure messages show the replay, not the bytes of the row.
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.replay; }

struct LandTally {
    int spawns = 0, coins = 0, finishes = 0, deaths = 0, frames = 0, errors = 0, kills = 0;
    int settled = 0, settleSounds = 0, shardHits = 0, lampsLit = 0;
};

LandTally Play(const ReplayCase& c) {
    fl::LaunchOptions options;
    options.headless = true;
    options.level = c.level;
    options.replay = fl::Assets::Path(std::string("replays/") + c.replay + ".replay");
    fl::Random::Seed(options.seed);

    LandTally n;
    int key = 0;
    frost::PlayerSpawner::OnPlayerSpawn.Add(&key, [&](fl::Entity*) { ++n.spawns; });
    frost::CoinItem::OnCollectCoin.Add(&key, [&]() { ++n.coins; });
    frost::PlayerFinish::OnPlayerFinish.Add(&key, [&]() { ++n.finishes; });
    frost::PlayerDead::OnPlayerDead.Add(&key, [&]() { ++n.deaths; });
    frost::Checkpoint::OnCheckpointLit.Add(&key, [&]() { ++n.lampsLit; });
    {
        fl::LogCapture log;
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        EXPECT_TRUE(world.Scenes().LoadSceneNow(c.level));
        for (; n.frames < c.maxFrames && n.finishes == 0 && (c.wins || n.deaths == 0); ++n.frames)
            world.Frame(options.fixedDt);
        n.errors = log.CountOf(fl::LogLevel::ERROR);
        fl::Json summary = fl::Json::object();
        fl::EngineModules::WriteSummary(world, summary);
        if (summary.contains("enemies")) n.kills = summary["enemies"].value("killed", 0);
        if (summary.contains("frost")) n.settled = summary["frost"].value("blocksSettled", 0);
        if (summary.contains("combat") && summary["combat"].contains("heroHurtBy"))
            n.shardHits = summary["combat"]["heroHurtBy"].value("IceShard", 0);
        if (auto* audio = world.GetSystem<fl::AudioSystem>()) {
            const auto& started = audio->StartCounts();
            auto morph = started.find("event:/world/block_morph");
            n.settleSounds = morph == started.end() ? 0 : morph->second;
        }
        fl::EngineModules::ShutdownAll();
    }
    frost::PlayerSpawner::OnPlayerSpawn.Remove(&key);
    frost::CoinItem::OnCollectCoin.Remove(&key);
    frost::PlayerFinish::OnPlayerFinish.Remove(&key);
    frost::PlayerDead::OnPlayerDead.Remove(&key);
    frost::Checkpoint::OnCheckpointLit.Remove(&key);
    return n;
}

class LandReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(LandReplay, EndsAsScripted) {
    const ReplayCase& c = GetParam();
    LandTally n = Play(c);
    EXPECT_EQ(n.errors, 0);
    EXPECT_GE(n.spawns, 1);
    EXPECT_GE(n.kills, c.minKills);
    EXPECT_GE(n.settled, c.minSettled) << "blocks settled into the ground";
    EXPECT_GE(n.settleSounds, c.minSettled) << "settles a player heard (and so saw)";
    EXPECT_GE(n.shardHits, c.minShardHits) << "hurt by an ice shard";
    EXPECT_EQ(n.lampsLit, c.lamps) << "checkpoint lamps lit on the way";
    if (c.wins) {
        EXPECT_EQ(n.finishes, 1) << c.replay << " stopped after " << n.frames << " frames";
        EXPECT_EQ(n.coins, 3);
        EXPECT_EQ(n.deaths, 0);
    } else {
        EXPECT_EQ(n.deaths, 1) << c.replay << " ran " << n.frames << " frames without a death";
        EXPECT_EQ(n.finishes, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LandReplay,
                         ::testing::Values(ReplayCase{"Grove", "Grove", true, 1800, 3},  // the flyer is frozen, not killed
                                           ReplayCase{"Forest", "ForestFall", false, 2200},
                                           ReplayCase{"Bog", "Bog", true, 2000},
                                           ReplayCase{"Bog", "BogFall", false, 1200},
                                           ReplayCase{"Marsh", "Marsh", true, 2200, 3},  // the flyer on its path, the snail, the slime
                                           ReplayCase{"Desert", "Desert", true, 2000},
                                           ReplayCase{"Desert", "DesertFall", false, 1200},
                                           ReplayCase{"Dunes", "Dunes", true, 2000},
                                           ReplayCase{"Canyon", "Canyon", true, 2500},
                                           ReplayCase{"Crag", "Crag", true, 4200, 0, 1, 0, 1},  // an icicle through the bridge
                                           ReplayCase{"Crag", "CragFall", false, 1200},
                                           ReplayCase{"Ridge", "Ridge", true, 4200, 0, 0, 0, 1},
                                           // stands in the frostling's sight and takes a shard
                                           ReplayCase{"Ridge", "RidgeShard", true, 4200, 0, 0, 1, 1},
                                           ReplayCase{"Peak", "Peak", true, 4200, 0, 1, 0, 1}),  // icicles through the bridge
                         [](const auto& row) { return std::string(row.param.replay); });

}  // namespace
