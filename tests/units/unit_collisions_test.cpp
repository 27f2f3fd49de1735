#include <gtest/gtest.h>

#include "engine/tilemap/tilemap.h"
#include "engine/tilemap/tilemap_collider.h"
#include "tests/units/unit_world.h"

using namespace unit_test;
using fl::Vec2;
using frost::DIRECTION;

namespace {

class UnitCollisionsTest : public ::testing::Test {
protected:
    // Shared by the tests with a single scene; tables of cases build a new UnitWorld per row so
    // that boxes do not pile up.
    UnitWorld w;
};

}  // namespace

TEST_F(UnitCollisionsTest, StandingOnSolidGroundReadsItsTag) {
    fl::Entity* floor = w.Box("Floor", {0, -0.5f}, {10, 1}, kGround, "stone");
    auto u = w.MakeUnit({0, kStandY});
    w.world.Frame(0.02f);
    EXPECT_TRUE(u.probes->IsGrounded());
    EXPECT_EQ(u.probes->Platform(), floor);
    EXPECT_EQ(u.probes->Direction(), 1);
    EXPECT_FALSE(u.state->OnPlatform());
    EXPECT_EQ(u.state->SurfaceMaterial(), "stone");
}

TEST_F(UnitCollisionsTest, StandingOnAWoodPlatform) {
    fl::Entity* plank = w.Box("Plank", {0, -0.1f}, {4, 0.2f}, kPlatform, "wood", true);
    auto u = w.MakeUnit({0, kStandY});
    w.world.Frame(0.02f);
    EXPECT_TRUE(u.probes->IsGrounded());
    EXPECT_EQ(u.probes->Platform(), plank);
    EXPECT_TRUE(u.state->OnPlatform());
    EXPECT_EQ(u.state->SurfaceMaterial(), "wood");
}

TEST_F(UnitCollisionsTest, PassingUpThroughAPlatformWithGroundBelow) {
    // The feet are inside the platform (its hits come first, at distance 0); solid ground
    // lies 0.05 under the feet, within the probe's reach of 0.15.
    fl::Entity* floor = w.Box("Floor", {0, -0.55f}, {10, 1}, kGround, "dirt");
    w.Box("Plank", {0, 0.1f}, {4, 0.3f}, kPlatform, "wood", true);
    auto u = w.MakeUnit({0, kStandY});
    // Preset to true so that the false read below must have been written when the probe chose the
    // floor.
    u.state->SetOnPlatform(true);
    w.world.Frame(0.02f);
    EXPECT_TRUE(u.probes->IsGrounded());
    EXPECT_EQ(u.probes->Platform(), floor);
    EXPECT_FALSE(u.state->OnPlatform());
    EXPECT_EQ(u.state->SurfaceMaterial(), "dirt");
}

TEST_F(UnitCollisionsTest, PassingUpThroughAPlatformWithNothingBelow) {
    fl::Entity* plank = w.Box("Plank", {0, 0.1f}, {4, 0.3f}, kPlatform, "wood", true);
    auto u = w.MakeUnit({0, kStandY});
    // The preset surface shows that an ignored platform does not overwrite it: grass stays, even
    // though the probes remember the plank.
    u.state->SetSurfaceMaterial("grass");
    u.state->SetOnPlatform(false);
    w.world.Frame(0.02f);
    EXPECT_FALSE(u.probes->IsGrounded());
    EXPECT_EQ(u.probes->Platform(), plank);  // the last ignored hit
    EXPECT_FALSE(u.state->OnPlatform());
    EXPECT_EQ(u.state->SurfaceMaterial(), "grass");
}

TEST_F(UnitCollisionsTest, FootRaysReachHalfABounceFromTheBottomCorners) {
    struct Case {
        const char* what;
        Vec2 floorCenter, floorSize;
        DIRECTION facing;
        bool grounded;
    };
    // Foot rays start at x = +-0.4 (half the core width), y = 0 (the rounded bottom), and
    // reach down 0.15.
    const Case cases[] = {
        {"floor 0.1 below", {0, -0.6f}, {10, 1}, DIRECTION::RIGHT, true},
        {"floor 0.2 below", {0, -0.7f}, {10, 1}, DIRECTION::RIGHT, false},
        {"ledge under the back foot only", {-1.0f, -0.5f}, {1.3f, 1}, DIRECTION::RIGHT, true},
        {"ledge under the front foot only, facing left", {-1.0f, -0.5f}, {1.3f, 1}, DIRECTION::LEFT, true},
        {"ledge ends between the feet", {-1.0f, -0.5f}, {1.0f, 1}, DIRECTION::RIGHT, false},
        {"ledge under the edge radius only", {-1.0f, -0.5f}, {1.18f, 1}, DIRECTION::RIGHT, false},
    };
    for (const Case& c : cases) {
        UnitWorld cw;
        cw.Box("Floor", c.floorCenter, c.floorSize, kGround);
        auto u = cw.MakeUnit({0, kStandY});
        u.movement->SetCurrentDirection(c.facing);
        cw.world.Frame(0.02f);
        EXPECT_EQ(u.probes->IsGrounded(), c.grounded) << c.what;
        EXPECT_EQ(u.probes->Direction(), static_cast<int>(c.facing)) << c.what;
    }
}

TEST_F(UnitCollisionsTest, EmptyMasksFindNothing) {
    w.Box("Floor", {0, -0.5f}, {10, 1}, kGround);
    w.Box("Wall", {0.95f, 1}, {1, 2}, kGround);
    auto u = w.MakeUnit({0, kStandY});
    u.probes->CollisionLayer = {};
    u.probes->PlatformLayer = {};
    w.world.Frame(0.02f);
    EXPECT_FALSE(u.probes->IsGrounded());
    EXPECT_FALSE(u.probes->WallInFrontX());
    // With no layers to search, the ray ahead hits nothing, and finding no ground is reported as a
    // cliff.
    EXPECT_TRUE(u.probes->CliffInFrontX());
    // The new mask works at once, and solid ground alone is enough: the platform mask is still
    // empty.
    u.probes->CollisionLayer = fl::LayerMask::Of(kGround);
    EXPECT_FALSE(u.probes->CliffInFrontX());
    EXPECT_TRUE(u.probes->WallInFrontX());
}

TEST_F(UnitCollisionsTest, StepsBelowTheSlopeRiseAreNoWall) {
    // rise = 0.3 * tan 60 = 0.52: the front box starts that high above the feet.
    struct Case {
        float height;
        bool wall;
    };
    const Case cases[] = {{0.3f, false}, {0.5f, false}, {0.55f, true}, {1.1f, true}};
    for (const Case& c : cases) {
        UnitWorld cw;
        cw.Box("Floor", {0, -0.5f}, {10, 1}, kGround);
        cw.Box("Step", {0.45f + 0.5f, c.height / 2}, {1, c.height}, kGround);
        // Step and crate touch the collider on opposite sides, so turning swaps which one is in
        // front. Ground counts as a wall and not as a block, and the crate the other way round.
        cw.Box("Crate", {-0.45f - 0.5f, c.height / 2}, {1, c.height}, kBlock);
        auto u = cw.MakeUnit({0, kStandY});
        cw.world.Frame(0.02f);
        EXPECT_EQ(u.probes->WallInFrontX(), c.wall) << "step " << c.height;
        EXPECT_FALSE(u.probes->BlockInFrontX()) << "step " << c.height;
        u.movement->SetCurrentDirection(DIRECTION::LEFT);
        EXPECT_FALSE(u.probes->WallInFrontX()) << "step " << c.height << " behind";
        EXPECT_EQ(u.probes->BlockInFrontX(), c.wall) << "crate " << c.height;
    }
}

TEST_F(UnitCollisionsTest, WallBehindReachesLowerThanTheFrontBox) {
    // The back box starts 0.75 rise (0.39) above the feet, the front one a full rise (0.52).
    w.Box("Floor", {0, -0.5f}, {10, 1}, kGround);
    // At 0.45 high the step lies between the two starting heights, so only the back box can meet
    // it.
    w.Box("Step", {-0.45f - 0.5f, 0.225f}, {1, 0.45f}, kGround);
    auto u = w.MakeUnit({0, kStandY});
    w.world.Frame(0.02f);
    EXPECT_TRUE(u.probes->WallInBackX());
    EXPECT_FALSE(u.probes->WallInFrontX());
    u.movement->SetCurrentDirection(DIRECTION::LEFT);
    EXPECT_FALSE(u.probes->WallInBackX());
    EXPECT_FALSE(u.probes->WallInFrontX());  // the same step in front is below the rise
}

TEST_F(UnitCollisionsTest, WallAWholeBoxAwayIsNotInFront) {
    // The front box reaches 0.225 beyond the collider's surface.
    for (auto [gap, wall] : {std::pair{0.2f, true}, std::pair{0.25f, false}}) {
        UnitWorld cw;
        // The near face lies at 0.45 + gap, so a gap of 0.2 is within reach and 0.25 is not. There
        // is no floor, so the wall check cannot depend on standing.
        cw.Box("Wall", {0.45f + gap + 0.5f, 1}, {1, 2}, kGround);
        auto u = cw.MakeUnit({0, kStandY});
        cw.world.Frame(0.02f);
        EXPECT_EQ(u.probes->WallInFrontX(), wall) << "gap " << gap;
    }
}

TEST_F(UnitCollisionsTest, CliffRayLooksAFullWidthAhead) {
    // The ray starts at x = 0.8 + 0.05 + 0.15 = 1.0 at the collider's lower core edge.
    struct Case {
        float floorEnd;
        DIRECTION facing;
        bool cliff;
    };
    const Case cases[] = {
        {1.05f, DIRECTION::RIGHT, false},
        {0.95f, DIRECTION::RIGHT, true},
        {0.95f, DIRECTION::LEFT, false},  // the floor runs on to the left
    };
    for (const Case& c : cases) {
        UnitWorld cw;
        // A centre 5 left of floorEnd with width 10 puts the right edge exactly at floorEnd, so
        // 1.05 lies under the ray at 1.0 and 0.95 does not.
        cw.Box("Floor", {c.floorEnd - 5, -0.5f}, {10, 1}, kGround);
        auto u = cw.MakeUnit({0, kStandY});
        u.movement->SetCurrentDirection(c.facing);
        cw.world.Frame(0.02f);
        EXPECT_EQ(u.probes->CliffInFrontX(), c.cliff) << "floor end " << c.floorEnd;
    }
    // A one-way platform ahead is ground too.
    UnitWorld cw;
    // The floor stops at x 0 and the plank covers 0.5 to 2.5, so only the plank can catch the ray
    // at 1.0.
    cw.Box("Floor", {-5, -0.5f}, {10, 1}, kGround);
    cw.Box("Plank", {1.5f, -0.1f}, {2, 0.2f}, kPlatform, "wood", true);
    auto u = cw.MakeUnit({0, kStandY});
    cw.world.Frame(0.02f);
    EXPECT_FALSE(u.probes->CliffInFrontX());
}

TEST_F(UnitCollisionsTest, TouchingAPlatformAndANewOne) {
    fl::Entity* plank = w.Box("Plank", {0, -0.1f}, {4, 0.2f}, kPlatform, "wood", true);
    fl::Entity* other = w.Box("Other", {8, -0.1f}, {4, 0.2f}, kPlatform, "wood", true);
    // The reach from the centre is 0.5 + 0.05 + 0.3 = 0.85; the centre is 0.8 above the plank here
    // and 0.95 after the move further down. The foot rays reach only 0.15, so no platform is
    // remembered yet, which the null comparison below relies on.
    auto u = w.MakeUnit({0, kStandY + 0.25f});  // 0.25 above: within H/2 + r + bounce
    w.world.Frame(0.02f);
    EXPECT_TRUE(u.probes->IsTouchingPlatform(plank));
    EXPECT_FALSE(u.probes->IsTouchingPlatform(other));
    EXPECT_FALSE(u.probes->IsTouchingPlatform(nullptr));

    EXPECT_FALSE(u.probes->IsTouchingNewPlatform(nullptr));  // both absent
    EXPECT_TRUE(u.probes->IsTouchingNewPlatform(plank));
    u.probes->SetPlatform(plank);
    EXPECT_FALSE(u.probes->IsTouchingNewPlatform(plank));
    // New means different from the remembered platform, and contact is not required: the far plank
    // counts, and so does having none after having had one.
    EXPECT_TRUE(u.probes->IsTouchingNewPlatform(other));
    EXPECT_TRUE(u.probes->IsTouchingNewPlatform(nullptr));

    u.e->SetPosition({0, kStandY + 0.4f, 0});  // out of reach
    EXPECT_FALSE(u.probes->IsTouchingPlatform(plank));
}

TEST_F(UnitCollisionsTest, BoxesAboveTheHead) {
    // Top box: (W, 2 bounce) centred on the collider's top (y 1.1), reaching 0.3 above it.
    w.Box("Floor", {0, -0.5f}, {10, 1}, kGround);
    // Its underside at 1.35 is inside the reach, which ends at 1.4; the high stairs begin at 1.45,
    // just beyond it.
    fl::Entity* ceiling = w.Box("Ceiling", {0, 1.1f + 0.25f + 0.5f}, {4, 1}, kGround);
    w.Box("HighStairs", {0, 1.1f + 0.35f + 0.5f}, {4, 1}, kStairs);
    auto u = w.MakeUnit({0, kStandY});
    w.world.Frame(0.02f);

    fl::RaycastHit top = u.probes->WallOnTop();
    ASSERT_TRUE(top);
    EXPECT_EQ(top.entity, ceiling);
    EXPECT_FALSE(u.probes->StairOnTop());
    fl::Entity* stairs = w.Box("Stairs", {0, 1.1f + 0.25f + 0.5f}, {4, 1}, kStairs);
    EXPECT_EQ(u.probes->StairOnTop().entity, stairs);
}

TEST_F(UnitCollisionsTest, PlatformBehindTheTopCorner) {
    // 2 bounce wide, 8 bounce high, just behind the collider, centred on its top.
    struct Case {
        const char* what;
        fl::Vec2 center;
        int layer;
        bool found;
    };
    // The box covers x -1.05 to -0.45 and y -0.1 to 2.3. A ledge centred at 1.6 spans 1.5 to 1.7
    // and is found, one at 2.45 starts at 2.35 and is missed. Solid ground counts as well as
    // platforms.
    const Case cases[] = {
        {"platform behind", {-0.75f, 1.6f}, kPlatform, true},
        {"wall behind", {-0.75f, 1.6f}, kGround, true},
        {"platform in front", {0.75f, 1.6f}, kPlatform, false},
        {"platform behind, too high", {-0.75f, 2.45f}, kPlatform, false},
    };
    for (const Case& c : cases) {
        UnitWorld cw;
        cw.Box("Ledge", c.center, {0.5f, 0.2f}, c.layer, "wood", c.layer == kPlatform);
        auto u = cw.MakeUnit({0, kStandY});
        cw.world.Frame(0.02f);
        EXPECT_EQ(u.probes->PlatformInBackX(), c.found) << c.what;
    }
}

TEST_F(UnitCollisionsTest, WallForSlideNeedsBothFrontCorners) {
    // Corner boxes 0.6 square at x 0.6 ahead, centred on the collider's top and bottom.
    struct Case {
        const char* what;
        float wallCenterY;
        DIRECTION facing;
        bool slide;
    };
    // The top box covers y 0.8 to 1.4 and the bottom one -0.3 to 0.3. A wall centred at 0.55 spans
    // -0.95 to 2.05 and meets both; raised by 1.8 it starts at 0.85 and misses the bottom box,
    // lowered by 1.8 it ends at 0.25 and misses the top one.
    const Case cases[] = {
        {"full wall in front", 0.55f, DIRECTION::RIGHT, true},
        {"full wall behind", 0.55f, DIRECTION::LEFT, false},
        {"wall at the top corner only", 0.55f + 1.8f, DIRECTION::RIGHT, false},
        {"wall at the bottom corner only", 0.55f - 1.8f, DIRECTION::RIGHT, false},
    };
    for (const Case& c : cases) {
        UnitWorld cw;
        cw.Box("Wall", {0.45f + 0.1f + 0.5f, c.wallCenterY}, {1, 3}, kGround);
        auto u = cw.MakeUnit({0, kStandY});
        u.movement->SetCurrentDirection(c.facing);
        cw.world.Frame(0.02f);
        EXPECT_EQ(u.probes->WallForSlideInFront(), c.slide) << c.what;
    }
}

TEST_F(UnitCollisionsTest, WallBetweenUnitAndTarget) {
    auto u = w.MakeUnit({0, kStandY});
    // The target is itself on the ground layer, so the check must not mistake it for a wall.
    fl::Entity* target = w.Box("Target", {5, kStandY}, {1, 1}, kGround);
    w.world.Frame(0.02f);
    EXPECT_FALSE(u.probes->IsWallBetweenTarget(target));
    w.Box("Wall", {2.5f, kStandY}, {0.5f, 3}, kGround);
    EXPECT_TRUE(u.probes->IsWallBetweenTarget(target));
    EXPECT_FALSE(u.probes->IsWallBetweenTarget(nullptr));
}

TEST_F(UnitCollisionsTest, ProbesFollowTheColliderSize) {
    w.Box("Floor", {0, -0.5f}, {10, 1}, kGround);
    w.Box("Step", {0.45f + 0.5f, 0.35f}, {1, 0.7f}, kGround);
    auto u = w.MakeUnit({0, kStandY});
    w.world.Frame(0.02f);
    EXPECT_TRUE(u.probes->WallInFrontX());
    // Narrower by 0.6: the front box now ends 0.075 short of the step.
    u.collider->SetSize({0.2f, 1.0f});
    // The half width is now 0.1 + 0.05 = 0.15 and the reach of 0.225 ends at 0.375, short of the
    // step's face at 0.45. No frame runs in between, so the box has to be sized from the collider
    // at the time of the call.
    EXPECT_FALSE(u.probes->WallInFrontX());
}

// The ground answer is given again while nothing the feet can see has changed; every
// change between two questions (no step in between) must show in the next answer.
TEST_F(UnitCollisionsTest, GroundAnswerFollowsChangesWithoutAStep) {
    fl::Entity* floor = w.Box("Floor", {0, -0.5f}, {10, 1}, kGround, "stone");
    auto u = w.MakeUnit({0, kStandY});
    w.world.Frame(0.02f);
    ASSERT_TRUE(u.probes->IsGrounded());

    floor->SetPosition({0, -0.8f, 0});  // out of the feet's reach
    EXPECT_FALSE(u.probes->IsGrounded());
    floor->SetPosition({0, -0.5f, 0});
    EXPECT_TRUE(u.probes->IsGrounded());

    auto* bc = floor->GetComponent<fl::BoxCollider>();
    bc->SetEnabled(false);
    EXPECT_FALSE(u.probes->IsGrounded());
    bc->SetEnabled(true);
    EXPECT_TRUE(u.probes->IsGrounded());

    floor->SetLayer(kBlock);  // off the probe's layers
    EXPECT_FALSE(u.probes->IsGrounded());
    floor->SetLayer(kGround);
    EXPECT_TRUE(u.probes->IsGrounded());

    u.e->SetPosition({0, kStandY + 0.3f, 0});  // the unit itself lifted
    EXPECT_FALSE(u.probes->IsGrounded());
    u.e->SetPosition({0, kStandY, 0});
    EXPECT_TRUE(u.probes->IsGrounded());

    // A repeated answer still sets what the probe records.
    u.state->SetSurfaceMaterial("grass");
    u.probes->SetPlatform(nullptr);
    EXPECT_TRUE(u.probes->IsGrounded());
    EXPECT_EQ(u.state->SurfaceMaterial(), "stone");
    EXPECT_EQ(u.probes->Platform(), floor);

    w.world.Destroy(floor);
    w.world.Frame(0.02f);
    EXPECT_FALSE(u.probes->IsGrounded());
}

TEST_F(UnitCollisionsTest, GroundAnswerFollowsABodyMovedByAStepAndAClearedTile) {
    // A lift under the unit, carried away by the step alone.
    fl::Entity* lift = w.Box("Lift", {0, -0.1f}, {2, 0.2f}, kGround);
    auto* body = lift->AddComponent<fl::Body>();
    body->SetBodyType(fl::BODYTYPE::KINEMATIC);
    auto u = w.MakeUnit({0, kStandY});
    w.world.Frame(0.02f);
    ASSERT_TRUE(u.probes->IsGrounded());
    body->SetVelocity({0, -20});
    w.physics->PhysicsStep(0.02f);
    EXPECT_FALSE(u.probes->IsGrounded());
    w.world.DestroyImmediate(lift);

    // A tile cleared under the feet.
    fl::Entity* ground = w.world.CreateEntity("Tiles");
    ground->SetLayer(kGround);
    auto* map = ground->AddComponent<fl::Tilemap>();
    auto solid = std::make_shared<fl::Tile>();
    for (int x = -3; x < 3; ++x) map->SetTile({x, -1, 0}, solid);
    ground->AddComponent<fl::TilemapCollider>();
    w.world.Frame(0.02f);
    ASSERT_TRUE(u.probes->IsGrounded());
    map->ClearTile({-1, -1, 0});
    map->ClearTile({0, -1, 0});
    EXPECT_FALSE(u.probes->IsGrounded());
}

TEST_F(UnitCollisionsTest, FrontAnswerFollowsChangesWithoutAStep) {
    // A wall ahead (x 0.6..1.6) and a low crate behind; each change below is made between two
    // questions with no physics step in between.
    w.Box("Floor", {0, -0.5f}, {10, 1}, kGround);
    fl::Entity* wall = w.Box("Wall", {1.1f, 1}, {1, 2}, kGround);
    fl::Entity* crate = w.Box("Crate", {-1.1f, 0.2f}, {1, 0.4f}, kBlock);
    auto u = w.MakeUnit({0, kStandY});
    w.world.Frame(0.02f);
    auto front = [&] {
        bool hitWall = false, hitBlock = false;
        u.probes->WallAndBlockInFrontX(hitWall, hitBlock);
        EXPECT_EQ(hitWall, u.probes->WallInFrontX());
        EXPECT_EQ(hitBlock, u.probes->BlockInFrontX());
        return std::pair{hitWall, hitBlock};
    };
    using P = std::pair<bool, bool>;
    EXPECT_EQ(front(), P(true, false));

    crate->SetPosition({1.1f, 0.8f, 0});  // lifted in beside the wall
    EXPECT_EQ(front(), P(true, true));
    wall->GetComponent<fl::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(front(), P(false, true));  // the crate alone
    crate->SetLayer(kGround);            // now counted as wall
    EXPECT_EQ(front(), P(true, false));
    crate->SetLayer(kBlock);
    wall->GetComponent<fl::BoxCollider>()->SetEnabled(true);
    crate->SetPosition({-1.1f, 0.2f, 0});

    u.movement->SetCurrentDirection(DIRECTION::LEFT);  // turned towards the crate
    EXPECT_EQ(front(), P(false, false));  // the crate is lower than the rise
    u.probes->slopeLimit = 30;  // a lower rise: now it shows
    EXPECT_EQ(front(), P(false, true));
    u.probes->BlockLayer = fl::LayerMask{};
    EXPECT_EQ(front(), P(false, false));
    u.probes->BlockLayer = fl::LayerMask::Of(kBlock);
    u.movement->SetCurrentDirection(DIRECTION::RIGHT);
    EXPECT_EQ(front(), P(true, false));

    u.e->SetPosition({-2.5f, kStandY, 0});  // walked off, away from both
    EXPECT_EQ(front(), P(false, false));
    u.e->SetPosition({0, kStandY, 0});
    u.collider->SetSize({0.2f, 1.0f});  // narrower: the strip no longer reaches the wall
    EXPECT_EQ(front(), P(false, false));
    u.collider->SetSize({0.8f, 1.0f});
    EXPECT_EQ(front(), P(true, false));
}

TEST_F(UnitCollisionsTest, CliffAnswerFollowsChangesWithoutAStep) {
    // The floor ends at x 0.95, just short of the ray ahead at x 1.0; behind it runs on.
    fl::Entity* floor = w.Box("Floor", {0.95f - 5, -0.5f}, {10, 1}, kGround);
    auto u = w.MakeUnit({0, kStandY});
    u.movement->SetCurrentDirection(DIRECTION::RIGHT);
    w.world.Frame(0.02f);
    auto cliffs = [&] { return std::pair{u.probes->CliffInFrontX(), u.probes->CliffInBackX()}; };
    using P = std::pair<bool, bool>;
    EXPECT_EQ(cliffs(), P(true, false));

    floor->SetPosition({1.05f - 5, -0.5f, 0});  // now it reaches the ray
    EXPECT_EQ(cliffs(), P(false, false));
    floor->GetComponent<fl::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(cliffs(), P(true, true));
    floor->GetComponent<fl::BoxCollider>()->SetEnabled(true);
    floor->SetPosition({0.95f - 5, -0.5f, 0});
    EXPECT_EQ(cliffs(), P(true, false));

    u.movement->SetCurrentDirection(DIRECTION::LEFT);  // turned: the edge is behind
    EXPECT_EQ(cliffs(), P(false, true));
    u.movement->SetCurrentDirection(DIRECTION::RIGHT);
    u.e->SetPosition({0, kStandY + 1, 0});  // lifted: the rays fall short of the floor
    EXPECT_EQ(cliffs(), P(true, true));
    u.e->SetPosition({0, kStandY, 0});
    EXPECT_EQ(cliffs(), P(true, false));
    u.probes->CollisionLayer = fl::LayerMask{};  // nothing counts as ground
    EXPECT_EQ(cliffs(), P(true, true));
}
