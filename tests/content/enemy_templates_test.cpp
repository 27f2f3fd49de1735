// The enemies as shipped: each walking one, dropped into a short corridor, walks to a wall,
// turns there and walks back, so none of them ends up pressing against a level's edge; the
// frostling keeps its distance on a ledge and throws at the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/engine_modules.h"
#include "engine/core/entity.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/combat/unit_hurt.h"
#include "game/units/unit_movement.h"

namespace {

fl::Entity* Wall(fl::World& world, const char* name, fl::Vec2 center, fl::Vec2 size) {
    fl::Entity* e = world.CreateEntity(name);
    e->SetLayer(fl::Layers::NameToLayer("Ground"));
    e->SetPosition({center.x, center.y, 0});
    e->AddComponent<fl::Body>()->SetBodyType(fl::BODYTYPE::STATIC);
    e->AddComponent<fl::BoxCollider>()->SetSize(size);
    return e;
}

class WalkingEnemy : public ::testing::TestWithParam<const char*> {};

TEST_P(WalkingEnemy, TurnsAtEachWallOfACorridor) {
    fl::LaunchOptions options;
    options.headless = true;
    fl::LogCapture log;
    fl::World world;
    fl::EngineModules::InstallAll(world, options);
    // Floor top at y = 0 from x = -3 to 3, walls from there up.
    Wall(world, "Floor", {0, -0.5f}, {8, 1});
    Wall(world, "WallLeft", {-3.5f, 2}, {1, 4});
    Wall(world, "WallRight", {3.5f, 2}, {1, 4});
    fl::Entity* enemy = world.Instantiate(GetParam(), {0, 0.05f, 0});
    ASSERT_NE(enemy, nullptr);
    auto* movement = enemy->GetComponent<frost::UnitMovement>();
    ASSERT_NE(movement, nullptr);

    float lo = 0, hi = 0;
    int turns = 0;
    frost::DIRECTION facing = movement->CurrentDirection();
    for (int frame = 0; frame < 1500 && turns < 2; ++frame) {
        world.Frame(options.fixedDt);
        const float x = enemy->Position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        if (movement->CurrentDirection() != facing) {
            facing = movement->CurrentDirection();
            ++turns;
        }
    }
    EXPECT_EQ(turns, 2) << "it turned at one wall and then at the other";
    EXPECT_GT(hi, 2) << "it walked up to the right wall";
    EXPECT_LT(lo, -2) << "and back to the left one";
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
    fl::EngineModules::ShutdownAll();
}

// The snail's death clip leaves its shell where it died, looking the snail's way without
// being turned round (the shell's probes and kick start from its own frame).
TEST(SnailTemplate, DeathLeavesAShellFacingTheSnailsWay) {
    fl::LaunchOptions options;
    options.headless = true;
    fl::LogCapture log;
    fl::World world;
    fl::EngineModules::InstallAll(world, options);
    Wall(world, "Floor", {0, -0.5f}, {8, 1});
    fl::Entity* snail = world.Instantiate("Snail", {1, 0.05f, 0});
    ASSERT_NE(snail, nullptr);
    world.Frame(options.fixedDt);
    snail->GetComponent<frost::UnitMovement>()->SetCurrentDirection(frost::DIRECTION::LEFT);
    fl::Registry::SendOp(*snail, "AE_ShellSpawn");
    fl::Entity* shell = world.FindByName("SnailShell");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->Position().x, snail->Position().x);
    EXPECT_EQ(shell->GetComponent<frost::UnitMovement>()->CurrentDirection(), frost::DIRECTION::LEFT);
    EXPECT_EQ(shell->LocalEuler().y, 0);
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
    fl::EngineModules::ShutdownAll();
}

// The frostling as shipped, on a ledge with a drop behind it and the hero standing too close: it backs away to the edge and no further, faces the hero, throws an ice shard at
// him every few seconds and the shard takes a heart off him. Behind a wall it does not throw.
struct FrostlingCase {
    const char* name;
    bool wall;  // a wall between the two
};

class FrostlingTemplate : public ::testing::TestWithParam<FrostlingCase> {};

TEST_P(FrostlingTemplate, KeepsItsDistanceOnTheLedgeAndThrowsAtAHeroInSight) {
    fl::LaunchOptions options;
    options.headless = true;
    fl::LogCapture log;
    fl::World world;
    fl::EngineModules::InstallAll(world, options);
    // Floor top at y = 0 from x = -8 to 4; beyond it a drop.
    Wall(world, "Floor", {-2, -0.5f}, {12, 1});
    if (GetParam().wall) Wall(world, "Between", {1.2f, 1.5f}, {0.3f, 3});
    fl::Entity* hero = world.Instantiate("Hero", {0.5f, 0.05f, 0});
    fl::Entity* frostling = world.Instantiate("Frostling", {2, 0.05f, 0});
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(frostling, nullptr);
    auto* hurt = hero->GetComponent<frost::UnitHurt>();
    ASSERT_NE(hurt, nullptr);

    int shards = 0;
    float rightmost = 0;
    const int startHealth = [&] {
        world.Frame(options.fixedDt);
        return hurt->CurrentHealth();
    }();
    for (int frame = 0; frame < 600; ++frame) {
        hero->SetPosition({0.5f, hero->Position().y, 0});  // the hero stays put, knock-back or not
        world.Frame(options.fixedDt);
        rightmost = std::max(rightmost, frostling->Position().x);
        if (world.FindByName("IceShard")) ++shards;
    }
    ASSERT_FALSE(frostling->IsDestroyed());
    EXPECT_GT(rightmost, 3.2f) << "it backed away to the edge";
    EXPECT_LT(frostling->Position().x, 4.2f) << "and did not step off it";
    EXPECT_GT(frostling->Position().y, -0.1f);
    if (GetParam().wall) {
        EXPECT_EQ(shards, 0) << "no throws at a hero it cannot see";
        EXPECT_EQ(hurt->CurrentHealth(), startHealth);
    } else {
        EXPECT_GT(shards, 0);
        EXPECT_LT(hurt->CurrentHealth(), startHealth) << "a shard hurt the hero";
    }
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 0);
    fl::EngineModules::ShutdownAll();
}

INSTANTIATE_TEST_SUITE_P(Templates, FrostlingTemplate,
                         ::testing::Values(FrostlingCase{"InSight", false}, FrostlingCase{"BehindAWall", true}),
                         [](const auto& row) { return std::string(row.param.name); });

INSTANTIATE_TEST_SUITE_P(Templates, WalkingEnemy, ::testing::Values("Slime", "Snail"),
                         [](const auto& row) { return std::string(row.param); });

}  // namespace
