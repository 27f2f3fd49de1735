// The frostling as shipped, on a small island of its own with the hero on ground nearby: it
// throws its ice shards through the tactics' attack part only at a hero it sees, within its
// sight distance and its cone, turning to him first, never more often than its interval,
// and a shard that reaches the hero takes a heart. A hero it cannot see leaves it at its post. Beside that it is an enemy like the
// others: a snowball freezes it and a stomp kills it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_modules.h"
#include "engine/core/entity.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/combat/bullet.h"
#include "game/combat/launch.h"
#include "game/combat/unit_hurt.h"
#include "game/enemies/enemy_actions.h"
#include "game/units/unit_state.h"

#include "support/ground_box.h"

namespace {

struct IslandScene {
    fl::LaunchOptions options;
    fl::LogCapture log;
    fl::World world;
    fl::Entity* frostling = nullptr;
    IslandScene() {
        options.headless = true;
        fl::EngineModules::InstallAll(world, options);
        // The frostling's island: top at y = 0 from x = -1.5 to 1.5, nothing below it.
        testsupport::GroundBox(world, "Island", {0, -0.5f}, {3, 1});
    }
    ~IslandScene() { fl::EngineModules::ShutdownAll(); }
    void Frame() { world.Frame(options.fixedDt); }
};

struct SightCase {
    const char* name;
    fl::Vec2 hero;                          // where the hero stands
    fl::Vec2 floorCenter, floorSize;        // what he stands on
    std::optional<fl::Vec2> wall;           // a wall between them, centre (0.3 wide, 3 high)
    bool throws;
    bool holdsPost = false;  // a hero it cannot see does not draw it from where it stands
};

void PrintTo(const SightCase& c, std::ostream* os) { *os << c.name; }

class FrostlingSight : public ::testing::TestWithParam<SightCase> {};

TEST_P(FrostlingSight, ThrowsOnlyAtAHeroInSightAndInItsCone) {
    const SightCase& c = GetParam();
    IslandScene s;
    testsupport::GroundBox(s.world, "HeroFloor", c.floorCenter, c.floorSize);
    if (c.wall) testsupport::GroundBox(s.world, "Between", *c.wall, {0.3f, 3});
    fl::Entity* hero = s.world.Instantiate("Hero", {c.hero.x, c.hero.y + 0.05f, 0});
    s.frostling = s.world.Instantiate("Frostling", {0, 0.05f, 0});
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(s.frostling, nullptr);
    auto* ai = s.frostling->GetComponent<frost::EnemyActions>();
    auto* heroHurt = hero->GetComponent<frost::UnitHurt>();
    ASSERT_NE(ai, nullptr);
    ASSERT_NE(heroHurt, nullptr);

    std::vector<float> attackTimes;
    std::vector<fl::EntityRef> shards;
    int shardsTowardsHero = 0;
    float lastAttack = ai->lastAttackTime;
    float nearest = 0, farthest = 0;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        hero->SetPosition({c.hero.x, hero->Position().y, 0});  // he stands his ground, knocked back or not
        s.Frame();
        if (frame == 0) ASSERT_EQ(ai->attacks.size(), 1u) << "its throw is the tactics' one attack";
        if (ai->lastAttackTime != lastAttack) attackTimes.push_back(lastAttack = ai->lastAttackTime);
        for (frost::Bullet* b : s.world.FindObjectsOfType<frost::Bullet>()) {
            fl::Entity* e = b->GetEntity();
            if (std::find(shards.begin(), shards.end(), e) != shards.end()) continue;
            shards.emplace_back(e);
            const float towards = c.hero.x - s.frostling->Position().x;
            if (frost::LaunchVelocity(*e, 1).x * towards > 0) ++shardsTowardsHero;
        }
        nearest = std::min(nearest, s.frostling->Position().x);
        farthest = std::max(farthest, s.frostling->Position().x);
    }

    EXPECT_LT(farthest, 1.5f) << "it never walks off its island";
    EXPECT_GT(nearest, -1.5f);
    EXPECT_GT(s.frostling->Position().y, -0.1f);
    if (c.holdsPost) {
        EXPECT_LT(farthest, 0.1f);
        EXPECT_GT(nearest, -0.1f);
    }
    if (c.throws) {
        ASSERT_GE(attackTimes.size(), 2u);
        EXPECT_GT(attackTimes.front(), ai->attackInterval) << "no throw before the first interval has passed";
        for (size_t i = 1; i < attackTimes.size(); ++i)
            EXPECT_GT(attackTimes[i] - attackTimes[i - 1], ai->attackInterval) << "throw " << i;
        EXPECT_EQ(shards.size(), attackTimes.size()) << "one shard a throw";
        EXPECT_EQ(shardsTowardsHero, static_cast<int>(shards.size())) << "each one thrown at the hero";
        EXPECT_GE(heroHurt->HeartsLost(), 1);
        EXPECT_EQ(heroHurt->LastHeartTakenBy(), "IceShard");
    } else {
        EXPECT_TRUE(attackTimes.empty());
        EXPECT_TRUE(shards.empty());
        EXPECT_EQ(heroHurt->HeartsLost(), 0);
    }
    EXPECT_EQ(s.log.CountOf(fl::LogLevel::ERROR), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Template, FrostlingSight,
    ::testing::Values(
        SightCase{"LevelInFront", {5, 0}, {5.5f, -0.5f}, {5, 1}, {}, true},
        // It starts facing right: it turns to the hero first and throws his way.
        SightCase{"Behind", {-5, 0}, {-5.5f, -0.5f}, {5, 1}, {}, true},
        // Too close: it backs away to its edge, no further, and throws from there.
        SightCase{"TooClose", {-0.9f, 0}, {-2, -0.5f}, {1, 1}, {}, true},
        SightCase{"BeyondSight", {9.5f, 0}, {10, -0.5f}, {3, 1}, {}, false, true},
        // Seen (nothing between them) but 45 degrees up, outside its 25-degree cone.
        SightCase{"AboveTheCone", {3, 3}, {3.8f, 2.85f}, {2.4f, 0.3f}, {}, false},
        SightCase{"BehindAWall", {5, 0}, {5.5f, -0.5f}, {5, 1}, fl::Vec2{2.3f, 1.5f}, false, true}),
    [](const auto& row) { return std::string(row.param.name); });

// Seen but out of the cone is not the same as not seen: the hero above is spotted, and so
// looked at, just never thrown at.
TEST(FrostlingTemplate, LooksAtAHeroAboveItsConeWithoutThrowing) {
    IslandScene s;
    testsupport::GroundBox(s.world, "Ledge", {-3.8f, 2.85f}, {2.4f, 0.3f});
    fl::Entity* hero = s.world.Instantiate("Hero", {-3, 3.05f, 0});
    s.frostling = s.world.Instantiate("Frostling", {0, 0.05f, 0});
    auto* ai = s.frostling->GetComponent<frost::EnemyActions>();
    for (int frame = 0; frame < 30; ++frame) s.Frame();
    EXPECT_TRUE(ai->IsTargetSpotted(hero));
    EXPECT_FALSE(ai->InVerticalRangedAttackRange(hero));
    EXPECT_EQ(s.frostling->Euler().y, 180) << "turned to the hero on its left";
}

// A snowball freezes it like any other enemy; a hero dropping on it stomps it dead unhurt.
TEST(FrostlingTemplate, FreezesAndIsStomped) {
    {
        IslandScene s;
        s.frostling = s.world.Instantiate("Frostling", {0, 0.05f, 0});
        s.Frame();
        s.world.Instantiate("Snowball", {-1.2f, 0.45f, 0}, frost::LaunchEuler(0));
        for (int frame = 0; frame < 30; ++frame) s.Frame();
        EXPECT_EQ(s.frostling->GetComponent<frost::UnitState>()->CurrentState(), frost::UNITSTATE::FREEZED);
    }
    {
        IslandScene s;
        fl::EntityRef frostling = s.world.Instantiate("Frostling", {0, 0.05f, 0});
        fl::Entity* hero = s.world.Instantiate("Hero", {0, 2.5f, 0});
        int health = 1;
        for (int frame = 0; frame < 60 && frostling; ++frame) {
            s.Frame();
            if (frostling) health = frostling->GetComponent<frost::UnitHurt>()->CurrentHealth();
        }
        EXPECT_EQ(health, 0);
        EXPECT_EQ(hero->GetComponent<frost::UnitHurt>()->HeartsLost(), 0);
    }
}

}  // namespace
