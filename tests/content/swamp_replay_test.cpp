// The shipped swamp replay wins the level headless, riding the lift, the curved-route raft
// and a cloud on the way, and taking the rune gate up the tower.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "game/run/coin_item.h"
#include "game/run/player_finish.h"
#include "game/world/moving_on_path.h"
#include "game/world/moving_to_waypoint.h"
#include "game/world/teleport_body.h"

namespace {

TEST(SwampReplay, RidesTheMoversAndACloudToTheFinishWithAllThreeCoins) {
    fl::LaunchOptions options;
    options.headless = true;
    options.level = "Swamp";
    options.replay = fl::Assets::Path("replays/Swamp.replay");
    // The seed comes from the launch options and is set before the world is built, so the random
    // draws made while loading and playing repeat from run to run.
    fl::Random::Seed(options.seed);

    int coins = 0, finishes = 0;
    // Only the address of this variable matters: it is the owner token that pairs each Add with
    // its Remove.
    int key = 0;
    frost::CoinItem::OnCollectCoin.Add(&key, [&]() { ++coins; });
    frost::PlayerFinish::OnPlayerFinish.Add(&key, [&]() { ++finishes; });

    std::set<std::string> rides;  // what carried the hero at some point
    bool teleported = false;
    {
        // The block ends the world and the log capture before the handlers are removed, while the
        // counters outlive both and can be checked afterwards.
        fl::LogCapture log;
        fl::World world;
        fl::EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        ASSERT_TRUE(world.Scenes().LoadSceneNow("Swamp"));
        // The frame limit ends a run that never reaches the finish; the check for exactly one
        // finish then tells a win from a timeout.
        for (int frame = 0; frame < 2400 && finishes == 0; ++frame) {
            world.Frame(options.fixedDt);
            fl::Entity* hero = world.FindWithTag("Player");
            fl::Entity* carrier = hero ? hero->Parent() : nullptr;
            if (!carrier) continue;
            // The cloud tag is tested first, so a tagged carrier counts as a cloud even if it also
            // has a mover component. The set keeps one entry however many frames a ride lasts.
            if (carrier->Tag().find("Cloud") != std::string::npos)
                rides.insert("cloud");
            else if (carrier->GetComponent<frost::MovingOnPath>())
                rides.insert("raft");
            else if (carrier->GetComponent<frost::MovingToWaypoint>())
                rides.insert("lift");
        }
        // The gate belongs to the world, so the answer is copied into a plain bool before the
        // world goes.
        auto* gate = world.FindObjectOfType<frost::TeleportBody>();
        teleported = gate && gate->BodyToTeleport() && gate->BodyToTeleport()->CompareTag("Player");
        EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
        EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 0);
        fl::EngineModules::ShutdownAll();
    }
    // The handlers capture locals of this test by reference, so they must not stay registered
    // after it returns.
    frost::CoinItem::OnCollectCoin.Remove(&key);
    frost::PlayerFinish::OnPlayerFinish.Remove(&key);

    EXPECT_EQ(coins, 3);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(rides, (std::set<std::string>{"cloud", "lift", "raft"}));
    EXPECT_TRUE(teleported);
}

// The level list offers the swamp as a finished level with the fruits the level holds.
TEST(SwampReplay, TheLevelRecordMatchesTheBuiltLevel) {
    const fl::Json levels = fl::Assets::ReadJsonFile(fl::Assets::Path("data/LevelsPC.json"));
    const fl::Json* record = nullptr;
    // The record points into the parsed list, so that list has to outlive it. It stays null when
    // no entry names the scene.
    for (const fl::Json& l : levels["levelsList"])
        if (l["levelSceneName"] == "Swamp") record = &l;
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE((*record)["underConstructon"].get<bool>());

    const fl::Json build = fl::Assets::ReadJsonFile(fl::Assets::Path("build.json"));
    EXPECT_NE(std::find(build["scenes"].begin(), build["scenes"].end(), "Swamp"), build["scenes"].end());

    fl::LaunchOptions options;
    options.headless = true;
    fl::World world;
    fl::EngineModules::InstallAll(world, options);
    world.Scenes().LoadBuildList();
    ASSERT_TRUE(world.Scenes().LoadSceneNow("Swamp"));
    world.Frame(options.fixedDt);
    world.Frame(options.fixedDt);  // fruit spawners have put their fruits in place
    // The tag lookup leaves inactive entities out unless asked, so this counts active fruits only.
    EXPECT_EQ(static_cast<int>(world.FindAllWithTag("Fruit").size()), (*record)["fruitsMax"].get<int>());
    fl::EngineModules::ShutdownAll();
}

}  // namespace
