// The walking enemies as shipped: each one, dropped into a short corridor, walks to a wall,
// turns there and walks back, so none of them ends up pressing against a level's edge.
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
#include "game/units/unit_movement.h"

#include "support/ground_box.h"

namespace {

class WalkingEnemy : public ::testing::TestWithParam<const char*> {};

TEST_P(WalkingEnemy, TurnsAtEachWallOfACorridor) {
    fl::LaunchOptions options;
    options.headless = true;
    fl::LogCapture log;
    fl::World world;
    fl::EngineModules::InstallAll(world, options);
    // Floor top at y = 0 from x = -3 to 3, walls from there up.
    testsupport::GroundBox(world, "Floor", {0, -0.5f}, {8, 1});
    testsupport::GroundBox(world, "WallLeft", {-3.5f, 2}, {1, 4});
    testsupport::GroundBox(world, "WallRight", {3.5f, 2}, {1, 4});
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
    testsupport::GroundBox(world, "Floor", {0, -0.5f}, {8, 1});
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

INSTANTIATE_TEST_SUITE_P(Templates, WalkingEnemy, ::testing::Values("Slime", "Snail"),
                         [](const auto& row) { return std::string(row.param); });

}  // namespace
