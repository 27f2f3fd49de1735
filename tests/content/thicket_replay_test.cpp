// The shipped thicket replay wins the level headless: on its way it breaks the floor of a
// coin's alcove from below, climbs a wall from a fallen ground block, freezes the slime and
// climbs the next wall from its block of ice to the coin on the edge.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/combat/freeze_tally.h"
#include "game/combat/ice_block.h"
#include "game/combat/player_dead.h"
#include "game/run/coin_item.h"
#include "game/run/player_finish.h"
#include "game/run/player_spawner.h"
#include "game/world/ground_block.h"

namespace {

struct ThicketTally {
    int spawns = 0, coins = 0, finishes = 0, deaths = 0, errors = 0;
    int framesOnIce = 0, framesOnBlock = 0;
    int coinsSoonAfterIce = 0;  // collected within a second of standing on a block of ice
    int groundBreaks = 0;
    frost::FreezeTally frozen;
};

// What the hero stands on: the first collider just under its feet, other than its own.
fl::Entity* Underfoot(fl::World& world, fl::Entity* hero) {
    auto* physics = fl::PhysicsWorld::Of(&world);
    if (!physics || !hero) return nullptr;
    for (const fl::RaycastHit& hit : physics->RaycastAll(hero->Position().xy() + fl::Vec2{0, 0.2f}, {0, -1}, 0.35f)) {
        fl::Entity* e = hit.collider->GetEntity();
        if (e != hero && !e->IsDescendantOf(hero) && !hit.collider->IsTrigger()) return e;
    }
    return nullptr;
}

ThicketTally Play() {
    fl::LaunchOptions options;
    options.headless = true;
    options.level = "Thicket";
    options.replay = fl::Assets::Path("replays/Thicket.replay");
    fl::Random::Seed(options.seed);

    ThicketTally n;
    int frame = 0, lastOnIce = -1000;
    int key = 0;
    frost::PlayerSpawner::OnPlayerSpawn.Add(&key, [&](fl::Entity*) { ++n.spawns; });
    frost::CoinItem::OnCollectCoin.Add(&key, [&]() {
        ++n.coins;
        if (frame - lastOnIce <= 60) ++n.coinsSoonAfterIce;
    });
    frost::PlayerFinish::OnPlayerFinish.Add(&key, [&]() { ++n.finishes; });
    frost::PlayerDead::OnPlayerDead.Add(&key, [&]() { ++n.deaths; });
    {
        fl::LogCapture log;
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        EXPECT_TRUE(world.Scenes().LoadSceneNow("Thicket"));
        for (; frame < 3000 && n.finishes == 0 && n.deaths == 0; ++frame) {
            world.Frame(options.fixedDt);
            fl::Entity* under = Underfoot(world, world.FindWithTag("Player"));
            if (under && under->GetComponent<frost::IceBlock>()) {
                ++n.framesOnIce;
                lastOnIce = frame;
            }
            if (under && under->GetComponent<frost::GroundBlock>()) ++n.framesOnBlock;
        }
        n.frozen = frost::FreezeTally::Current();
        if (auto* audio = world.GetSystem<fl::AudioSystem>()) {
            const auto& started = audio->StartCounts();
            auto count = [&](const std::string& path) { return started.count(path) ? started.at(path) : 0; };
            n.groundBreaks = count("event:/world/ground_break/forest");
        }
        n.errors = log.CountOf(fl::LogLevel::ERROR);
        fl::EngineModules::ShutdownAll();
    }
    frost::PlayerSpawner::OnPlayerSpawn.Remove(&key);
    frost::CoinItem::OnCollectCoin.Remove(&key);
    frost::PlayerFinish::OnPlayerFinish.Remove(&key);
    frost::PlayerDead::OnPlayerDead.Remove(&key);
    return n;
}

TEST(ThicketReplay, FreezesTheSlimeClimbsItsIceToACoinAndWins) {
    ThicketTally n = Play();
    EXPECT_EQ(n.errors, 0);
    EXPECT_EQ(n.spawns, 1);
    EXPECT_EQ(n.deaths, 0);
    EXPECT_EQ(n.finishes, 1);
    EXPECT_EQ(n.coins, 3);
    EXPECT_GE(n.frozen.unitsFrozen, 1);
    EXPECT_GT(n.framesOnIce, 0) << "stood on a frozen enemy";
    EXPECT_GE(n.coinsSoonAfterIce, 1) << "a coin reached from the ice";
    EXPECT_GT(n.framesOnBlock, 0) << "stood on a fallen ground block";
    EXPECT_GE(n.groundBreaks, 2) << "the alcove's floor broken from below";
}

}  // namespace
