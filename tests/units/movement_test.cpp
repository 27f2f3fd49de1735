/*
 * Puts a hero into a small physics world and checks the velocity, state, facing and surface values
 * its movement component ends up with. A typical test builds the ground or obstacles, makes the
 * hero, sends input through Op or sets state and velocity by hand, runs frames, then reads the
 * result. An input shows in the velocity only after a frame, and one frame is one physics step, so
 * expected speeds can be worked out step by step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/core/scene_manager.h"
#include "engine/core/template.h"
#include "game/units/move_surface_settings.h"
#include "tests/units/unit_rig.h"

using namespace unit_rig;
using fl::Vec2;
using frost::DIRECTION;
using frost::MOVESOURCE;
using frost::UNITSTATE;

namespace {

class MovementTest : public RigTest {};

}  // namespace

// The walk factor 3 multiplies the top speed 5 within a single step, so starting and stopping both
// overshoot and the clamp decides the result. Without the lower bound, stopping would throw the
// hero backwards at 10.
TEST_F(MovementTest, RightFromRestReachesTopSpeedInOneStepAndStopsInOne) {
    Hero h = Standing();
    h.Op("OnMove", Vec2{1, 0});
    rig.Frames(1);
    EXPECT_FLOAT_EQ(h.V().x, 5);  // 0 + 3 x 5, capped at 5
    EXPECT_EQ(h.State(), UNITSTATE::WALK);
    EXPECT_EQ(h.Trigger(), "Walk");

    h.Op("OnMove", Vec2{0, 0});
    rig.Frames(1);
    EXPECT_FLOAT_EQ(h.V().x, 0);  // (1 - 3) x 5 = -10, kept within 0..5
    EXPECT_EQ(h.State(), UNITSTATE::IDLE);
    EXPECT_EQ(h.Trigger(), "Idle");
}

TEST_F(MovementTest, LowDecelerationSlowsDownExponentiallyThenSnapsToZero) {
    Hero h = Standing({.author = [](Hero& x) { x.movement->defaultWalkOffAcceleration = 0.1f; }});
    h.body->SetVelocity({5, 0});
    float expected = 5;
    // A factor of 0.1 keeps 0.9 of the speed per step, which alone would never reach zero. After
    // 30 steps about 0.212 is left; the 31st gives about 0.191, below the limit, and becomes 0.
    // The remaining steps check that it stays there.
    for (int step = 0; step < 40; ++step) {
        expected *= 0.9f;
        if (expected < 0.2f) expected = 0;
        rig.Frames(1);
        ASSERT_NEAR(h.V().x, expected, 1e-3f) << "step " << step;
    }
    EXPECT_EQ(h.V().x, 0);
}

// Ice in the table: a tenth of the grip starting and stopping, and its speed carries against
// the input. Stone has no entry of its own (it takes entry 0's sounds, never its grip).
TEST_F(MovementTest, OnIceTheUnitGathersSpeedSlowlySlidesOnAndTurnsLate) {
    fl::Entity* floor = rig.Floor("ice");
    Hero h = rig.MakeHero({0, kStandY}, {.author = [](Hero& x) {
                              frost::MoveSurfaceSettings ice;
                              ice.surfaceTag = frost::MATERIALS::ice;
                              ice.walkAcceleration = 0.1f;
                              ice.walkOffAcceleration = 0.1f;
                              ice.slippery = true;
                              x.movement->surfaceSettings = {ice};
                          }});
    rig.Frames(3);
    // Start from rest, brake from 5, steer against 5: one physics step per frame.
    auto run = [&] {
        std::vector<float> vx;
        h.body->SetVelocity({0, 0});
        h.Op("OnMove", Vec2{1, 0});
        // The comma operator runs the frame first and then yields the speed, so each entry is the
        // value after its step.
        for (int i = 0; i < 3; ++i) vx.push_back((rig.Frames(1), h.V().x));
        h.body->SetVelocity({5, 0});
        h.Op("OnMove", Vec2{0, 0});
        for (int i = 0; i < 3; ++i) vx.push_back((rig.Frames(1), h.V().x));
        h.body->SetVelocity({5, 0});
        h.Op("OnMove", Vec2{-1, 0});
        vx.push_back((rig.Frames(1), h.V().x));
        h.Op("OnMove", Vec2{0, 0});
        rig.Frames(1);
        return vx;
    };
    // Defaults 3, 3 and 5 on ice: 0.3 x 5 = 1.5 gained per step, 1 - 0.3 kept braking, and
    // steering against the slide takes 1.5 off instead of stopping dead.
    const std::vector<float> ice = run();
    // Three starting steps, three braking steps, one step of steering back. Braking goes 5 x 0.7 =
    // 3.5, 3.5 x 0.7 = 2.45, 2.45 x 0.7 = 1.715; steering back gives 5 - 1.5 = 3.5.
    const std::vector<float> iceWant{1.5f, 3, 4.5f, 3.5f, 2.45f, 1.715f, 3.5f};
    // Stone takes entry 0's sounds, never its grip: the usual one-step start and stop.
    floor->SetTag("stone");
    // The hero is not placed anew between the runs, so this also shows that grip follows the tag
    // the ground has now, not the one it had on landing.
    const std::vector<float> stone = run();
    const std::vector<float> stoneWant{5, 5, 5, 0, 0, 0, -5};
    for (size_t i = 0; i < iceWant.size(); ++i) {
        EXPECT_NEAR(ice[i], iceWant[i], 1e-3f) << "ice, step " << i;
        EXPECT_NEAR(stone[i], stoneWant[i], 1e-3f) << "stone, step " << i;
    }
}

// An obstacle 0.1 in front of the hero: inside the front probe, not yet touching.
struct ObstacleCase {
    const char* name;
    int layer;  // -1: none
    float startVx;
    float wind;
    float expectedVx;
    float dx = 1;  // the move input
};

class ObstacleTest : public MovementTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleTest, DriveTowardsIt) {
    const ObstacleCase& c = GetParam();
    if (c.layer >= 0) rig.Box("Obstacle", {1.05f, 1.5f}, {1, 3}, c.layer);
    // The probe mask names both layers, so a block and a wall differ in how movement treats them,
    // not in whether the probe looks for them.
    Hero h = Standing(
        {.author = [](Hero& x) { x.probes->CollisionLayer = fl::LayerMask::Of(kGround) | fl::LayerMask::Of(kBlock); }});
    h.movement->SetWindForce(c.wind);
    h.body->SetVelocity({c.startVx, 0});
    h.Op("OnMove", Vec2{c.dx, 0});
    rig.Frames(1);
    EXPECT_FLOAT_EQ(h.V().x, c.expectedVx);
}

// A block limits the walk to 0.6 x 5 = 3. A wall leaves the horizontal speed as it was, so 0 stays
// 0 and 2 stays 2, neither raised to 5 nor cut to zero. Wind shifts the cap: walking with it gives
// 5 + 1 = 6, against it -5 + 1 = -4.
INSTANTIATE_TEST_SUITE_P(Movement, ObstacleTest,
                         ::testing::Values(ObstacleCase{"BlockCapsAtSixTenths", kBlock, 0, 0, 3},
                                           ObstacleCase{"WallKeepsZero", kGround, 0, 0, 0},
                                           ObstacleCase{"WallKeepsSpeed", kGround, 2, 0, 2},
                                           ObstacleCase{"WindRaisesTheCap", -1, 0, 1, 6},
                                           ObstacleCase{"HeadWindLowersTheCap", -1, 0, 1, -4, -1}),
                         [](const auto& i) { return std::string(i.param.name); });

struct GravityCase {
    UNITSTATE state;
    bool flying;
    float expectedVy;  // from 4
};

class GravityTest : public MovementTest, public ::testing::WithParamInterface<GravityCase> {};

TEST_P(GravityTest, OneStepInTheAir) {
    const GravityCase& c = GetParam();
    Hero h = rig.MakeHero({0, 10}, {.author = [&](Hero& x) { x.state->SetFlying(c.flying); }});
    h.state->SetCurrentState(c.state);
    h.body->SetVelocity({0, 4});
    rig.Frames(1);
    EXPECT_NEAR(h.V().y, c.expectedVy, 1e-4f);
    // Only a frozen unit is left to the engine's gravity.
    EXPECT_EQ(h.body->GravityScale(), c.state == UNITSTATE::FREEZED ? 3 : 0);
}

constexpr float kFell = 4 + kGravityStep;
// The first six states take the gravity step; jumping, sleeping, hiding and frozen units keep
// their 4. The last case shows that flying cancels the exemption of a jump. Its name gets a suffix
// because two cases share JUMP and test names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Movement, GravityTest,
    ::testing::Values(GravityCase{UNITSTATE::IDLE, false, kFell}, GravityCase{UNITSTATE::FALL, false, kFell},
                      GravityCase{UNITSTATE::JUMPDOWN, false, kFell}, GravityCase{UNITSTATE::HURT, false, kFell},
                      GravityCase{UNITSTATE::ATTACK, false, kFell}, GravityCase{UNITSTATE::DEATH, false, kFell},
                      GravityCase{UNITSTATE::JUMP, false, 4}, GravityCase{UNITSTATE::SECONDJUMP, false, 4},
                      GravityCase{UNITSTATE::WALLJUMP, false, 4}, GravityCase{UNITSTATE::SLEEP, false, 4},
                      GravityCase{UNITSTATE::HIDE, false, 4}, GravityCase{UNITSTATE::FREEZED, false, 4},
                      GravityCase{UNITSTATE::JUMP, true, kFell}),
    [](const auto& i) { return std::string(fl::EnumToString(i.param.state)) + (i.param.flying ? "_Flying" : ""); });

TEST_F(MovementTest, PlayerRoundsBothAxesTacticsOnlyX) {
    Hero h = rig.MakeHero({0, 10});
    struct Case {
        Vec2 in;
        bool player;
        Vec2 out;
        bool moveX;
    };
    for (const Case& c : {Case{{0.5f, -0.7f}, true, {0, -1}, false}, Case{{0.5f, -0.7f}, false, {0, -0.7f}, false},
                          Case{{0.51f, 0.2f}, true, {1, 0}, true}, Case{{-1.5f, 0.5f}, true, {-2, 0}, true},
                          Case{{-0.8f, 0.3f}, false, {-1, 0.3f}, true}}) {
        if (c.player)
            h.Op("OnMove", c.in);
        else
            h.movement->OnMove(c.in, MOVESOURCE::TACTICS);
        EXPECT_EQ(h.movement->InputDirection().x, c.out.x);
        EXPECT_FLOAT_EQ(h.movement->InputDirection().y, c.out.y);
        EXPECT_EQ(h.movement->MoveX(), c.moveX);
    }
}

// SetDirection does two things that can part ways: it records the direction and it turns the
// entity. Idle gets both, hurt gets only the record, and a wall jump or a cleared changeDirection
// gets neither.
TEST_F(MovementTest, FacingFollowsTheStateSets) {
    struct Case {
        UNITSTATE state;
        bool changeDirection;
        DIRECTION recorded;
        float turnedTo;
    };
    Hero h = rig.MakeHero({0, 10});
    rig.Frames(1);
    for (const Case& c :
         {Case{UNITSTATE::IDLE, true, DIRECTION::LEFT, 180}, Case{UNITSTATE::HURT, true, DIRECTION::LEFT, 0},
          Case{UNITSTATE::WALLJUMP, true, DIRECTION::RIGHT, 0}, Case{UNITSTATE::IDLE, false, DIRECTION::RIGHT, 0}}) {
        // Each case must begin facing right at rotation 0, because the one before may have left
        // the hero turned, or with a direction recorded but not applied.
        h.movement->SetCurrentDirection(DIRECTION::RIGHT);
        h.movement->RotateCharacter();
        h.movement->changeDirection = c.changeDirection;
        h.state->SetCurrentState(c.state);
        h.movement->SetDirection(DIRECTION::LEFT);
        EXPECT_EQ(h.movement->CurrentDirection(), c.recorded) << static_cast<int>(c.state);
        EXPECT_EQ(h.e->LocalEuler().y, c.turnedTo) << static_cast<int>(c.state);
    }
    // Tactics turn a unit whatever it is doing.
    h.movement->changeDirection = false;
    h.state->SetCurrentState(UNITSTATE::WALLJUMP);
    h.movement->ReverseDirection();
    EXPECT_EQ(h.movement->CurrentDirection(), DIRECTION::LEFT);
    EXPECT_EQ(h.movement->PreviousDirection(), DIRECTION::LEFT);
    EXPECT_EQ(h.e->LocalEuler().y, 180);
}

TEST_F(MovementTest, AuthoredLeftStartsTurned) {
    Hero h = rig.MakeHero({0, 10}, {.author = [](Hero& x) { x.movement->SetCurrentDirection(DIRECTION::LEFT); }});
    rig.Frames(1);
    EXPECT_EQ(h.e->LocalEuler().y, 180);
    EXPECT_EQ(h.movement->PreviousDirection(), DIRECTION::LEFT);
}

TEST_F(MovementTest, TurningWhileHurtWaitsForIdle) {
    Hero h = Standing();
    h.state->SetCurrentState(UNITSTATE::HURT);
    h.Op("OnMove", Vec2{-1, 0});
    rig.Frames(2);
    EXPECT_EQ(h.movement->CurrentDirection(), DIRECTION::LEFT);
    EXPECT_EQ(h.e->LocalEuler().y, 0);
    EXPECT_EQ(h.State(), UNITSTATE::HURT);

    // The input is not sent again: the next frame applies the direction recorded while hurt, now
    // that the state allows a turn.
    h.state->SetCurrentState(UNITSTATE::IDLE);
    rig.Frames(1);
    EXPECT_EQ(h.e->LocalEuler().y, 180);
    EXPECT_EQ(h.movement->PreviousDirection(), DIRECTION::LEFT);
}

// The end of an action puts a living unit back on its own layer, resting or falling; a
// dead one stays dead where it lies, whatever clip ends after its death.
TEST_F(MovementTest, ResetEndsAnActionOnTheUnitsLayerAndLeavesTheDeadAlone) {
    struct Case {
        UNITSTATE from;
        bool grounded;
        UNITSTATE after;
        bool backOnItsLayer;
    } cases[] = {{UNITSTATE::HURT, true, UNITSTATE::IDLE, true},
                 {UNITSTATE::ATTACK, false, UNITSTATE::FALL, true},
                 {UNITSTATE::DEATH, true, UNITSTATE::DEATH, false},
                 {UNITSTATE::DEATH, false, UNITSTATE::DEATH, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.from)) + (c.grounded ? " grounded" : " airborne"));
        Rig r;
        if (c.grounded) r.Floor();
        Hero h = r.MakeHero({0, c.grounded ? kStandY : 10});
        r.Frames(3);
        ASSERT_EQ(h.state->CurrentGroundedState(), c.grounded);
        const int own = h.e->Layer();
        // Picks a layer sure to differ from the hero's own, so that a restored layer can be told
        // from an untouched one.
        h.e->SetLayer(own == 20 ? 21 : 20);
        const int moved = h.e->Layer();
        h.state->SetCurrentState(c.from);
        // No frame follows this call, so ResetState itself must change state and layer. The ground
        // decides the outcome: hurt on the floor ends in IDLE, an attack at height 10 ends in
        // FALL.
        h.Op("ResetState");
        EXPECT_EQ(h.State(), c.after);
        EXPECT_EQ(h.e->Layer(), c.backOnItsLayer ? own : moved);
    }
}

struct LandingCase {
    const char* name;
    const char* groundTag;
    UNITSTATE state;
    const char* effect;
    UNITSTATE after;
};

class LandingTest : public MovementTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingTest, EffectsByMaterialAndReset) {
    const LandingCase& c = GetParam();
    rig.Floor(c.groundTag);
    auto dust = [](const char* name) { return fl::Template::FromJson(name, fl::Json{{"name", name}}); };
    Hero h = rig.MakeHero({0, kStandY + 0.5f}, {.author = [&](Hero& x) {
                              x.movement->surfaceSettings = {{frost::MATERIALS::stone, "", "", dust("StoneDust")},
                                                             {frost::MATERIALS::grass, "", "", dust("GrassDust")}};
                          }});
    h.state->SetCurrentState(c.state);
    // The hero starts 0.5 above its standing height, yet one frame is enough for it to count as
    // grounded and spawn the effect.
    rig.Frames(1);
    ASSERT_TRUE(h.state->CurrentGroundedState());
    fl::Entity* fx = rig.world.FindByName(c.effect);
    ASSERT_NE(fx, nullptr);
    // At the feet: half the collider's height below its centre.
    EXPECT_NEAR(fx->Position().y, h.e->Position().y - 0.5f, 1e-4f);
    EXPECT_EQ(h.State(), c.after);
}

// Ice has no entry in this table, so the first one, stone, supplies the effect. Landing ends a
// fall, but an attack goes on, although its dust is spawned all the same.
INSTANTIATE_TEST_SUITE_P(
    Movement, LandingTest,
    ::testing::Values(LandingCase{"MatchingMaterial", "grass", UNITSTATE::FALL, "GrassDust", UNITSTATE::IDLE},
                      LandingCase{"UnknownFallsBackToFirst", "ice", UNITSTATE::FALL, "StoneDust", UNITSTATE::IDLE},
                      LandingCase{"AttackKeepsAttacking", "grass", UNITSTATE::ATTACK, "GrassDust", UNITSTATE::ATTACK}),
    [](const auto& i) { return std::string(i.param.name); });

// One zone is in force at a time, and its factors apply to the unit's own values, not to those of
// the zone before. Ice gives 5 x 0.5 = 2.5, where stacking on mud would give 1.5 x 0.5 = 0.75.
TEST_F(MovementTest, OverlappingZonesLastEnteredWinsLeavingEitherRestores) {
    rig.Zone("Mud", {0, 1}, {6, 4});                              // x -3..3
    frost::SurfaceFriction* b = rig.Zone("Ice", {3, 1}, {4, 4});  // x 1..5
    b->walkSpeedMultiplexer = 0.5f;
    b->walkAcceleration = 2;
    Hero h = Standing();
    h.e->SetPosition({-10, kStandY, 0});
    rig.Frames(1);
    EXPECT_FLOAT_EQ(h.movement->WalkSpeed(), 5);

    auto moveTo = [&](float x) {
        h.e->SetPosition({x, kStandY, 0});
        rig.Frames(1);
    };
    moveTo(-2);  // mud only
    EXPECT_FLOAT_EQ(h.movement->WalkSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(h.movement->WalkAcceleration(), 3);
    moveTo(2);  // both, ice entered last
    EXPECT_FLOAT_EQ(h.movement->WalkSpeed(), 2.5f);
    EXPECT_FLOAT_EQ(h.movement->WalkAcceleration(), 6);
    // Leaving a zone puts back the unit's own values even inside another zone, so the mud's 1.5
    // does not return.
    moveTo(-2);  // left the ice, still in the mud
    EXPECT_FLOAT_EQ(h.movement->WalkSpeed(), 5);
    EXPECT_FLOAT_EQ(h.movement->WalkAcceleration(), 3);
}

TEST_F(MovementTest, SceneLoadSwitchesMovementBackOn) {
    Hero h = rig.MakeHero({0, 10});
    rig.Frames(1);
    // This switch stops the component's work, gravity included, but it still hears scene loads.
    // SetEnabled, used further down, ends the listening too.
    h.movement->SetEnableMovement(false);
    h.body->SetVelocity({0, 0});
    rig.Frames(1);
    EXPECT_EQ(h.V().y, 0);  // nothing runs while switched off

    fl::SceneManager::OnSceneLoaded.Raise("Level1", 1);
    EXPECT_TRUE(h.movement->EnableMovement());
    rig.Frames(1);
    EXPECT_NEAR(h.V().y, kGravityStep, 1e-4f);

    // A disabled component does not listen.
    h.movement->SetEnabled(false);
    h.movement->SetEnableMovement(false);
    fl::SceneManager::OnSceneLoaded.Raise("Level2", 2);
    EXPECT_FALSE(h.movement->EnableMovement());
}

// A tall wall just right of a hero high in the air: wall top y 12, bottom y 4.3.
class WallSlideTest : public MovementTest {
protected:
    void SetUp() override { rig.Box("Wall", {1.0f, 8.15f}, {1, 7.7f}, kGround); }
};

TEST_F(WallSlideTest, FallingWhilePressingTowardsAWallSlidesUntilReleasedOrTheWallEnds) {
    Hero h = rig.MakeHero({0, 8});
    h.state->SetCurrentState(UNITSTATE::FALL);
    h.Op("OnMove", Vec2{1, 0});
    rig.Frames(1);
    EXPECT_EQ(h.State(), UNITSTATE::WALLSLIDE);
    EXPECT_EQ(h.Trigger(), "WallSlide");
    // The first frame is checked for the change of state, the second for the fixed fall speed that
    // the slide then holds.
    rig.Frames(1);
    EXPECT_FLOAT_EQ(h.V().y, -h.movement->wallSlideFallSpeed);

    h.Op("OnMove", Vec2{0, 0});
    rig.Frames(1);
    EXPECT_EQ(h.State(), UNITSTATE::FALL);
    EXPECT_EQ(h.Trigger(), "Fall");

    h.Op("OnMove", Vec2{1, 0});
    rig.Frames(1);
    ASSERT_EQ(h.State(), UNITSTATE::WALLSLIDE);
    // The slide has to end by itself at the wall's lower edge. The limit of 200 frames turns an
    // endless slide into a failed check instead of a hang.
    int frames = 0;
    while (h.State() == UNITSTATE::WALLSLIDE && frames++ < 200) rig.Frames(1);
    EXPECT_EQ(h.State(), UNITSTATE::FALL);
    // Left when the lower corner passed the bottom of the wall.
    EXPECT_LT(h.e->Position().y - 0.55f + 0.3f, 4.3f + 0.1f);
    // With the check above, this pins the end between y 4.3 and 4.65: the corner is 0.25 below the
    // centre, and 4.4 + 0.25 = 4.65.
    EXPECT_GT(h.e->Position().y, 4.3f);
}

TEST_F(WallSlideTest, UnitsThatCannotJumpDoNotSlide) {
    Hero h = rig.MakeHero({0, 8}, {.jump = false});
    h.state->SetCurrentState(UNITSTATE::FALL);
    h.Op("OnMove", Vec2{1, 0});
    rig.Frames(2);
    EXPECT_EQ(h.State(), UNITSTATE::FALL);
}
