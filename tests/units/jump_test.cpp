/*
 * Plays the hero's jumps step by step in a small physics world: first, second and wall jumps,
 * drops through one-way platforms, and the ways a jump is cut short. Tests send operations by
 * name, advance fixed frames and then read state, animation trigger and velocity. A first jump or
 * wall jump takes two operations, the press that changes the state and the AE_ operation that
 * applies the force, so leaving out the second gives no take-off. Frame counts are part of what is
 * tested, since held speed lasts a set number of steps. The last test loads the components from
 * JSON instead.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/template.h"
#include "tests/units/unit_rig.h"

using namespace unit_rig;
using fl::Vec2;
using frost::DIRECTION;
using frost::UNITSTATE;

namespace {

// Shared helpers for the jump tests. They advance rig, so tests that build their own local Rig
// cannot use them.
class JumpTest : public RigTest {
protected:
    // High in the air, already falling (as after walking off a ledge).
    Hero Airborne(const HeroOptions& opt = {}) {
        // The floor lies far below the start height of 20, leaving time for a whole second jump
        // before landing. One frame is enough for the state to become FALL.
        rig.Floor();
        Hero h = rig.MakeHero({0, 20}, opt);
        rig.Frames(1);
        EXPECT_EQ(h.State(), UNITSTATE::FALL);
        return h;
    }
    void UntilGrounded(const Hero& h) {
        // Waits for both the grounded flag and IDLE, and gives up after 300 frames so a hero that
        // never lands fails the test instead of hanging it. The ASSERT below leaves only this
        // helper; the calling test carries on.
        for (int i = 0; i < 300 && !(h.state->CurrentGroundedState() && h.State() == UNITSTATE::IDLE); ++i)
            rig.Frames(1);
        ASSERT_TRUE(h.state->CurrentGroundedState());
    }

    // A first jump with the button held: take-off speed, number of held steps and their speed.
    struct Trace {
        float takeoff = 0;
        int held = 0;
        // The extremes start reversed so that the first held step sets both. With no held step
        // they keep these values, and the speed checks fail.
        float heldMin = 1e9f, heldMax = -1e9f;
    };
    // Presses and never releases, so the jump ends by running out of steps. The first frame is the
    // take-off, and later frames count as held while the state is still JUMP.
    Trace HeldJump(const Hero& h) {
        Trace t;
        h.Op("OnJump", 1.0f);
        EXPECT_EQ(h.State(), UNITSTATE::JUMP);
        EXPECT_EQ(h.Trigger(), "Jump");
        // Stands in for the animation clip's event, which gives the push. Until then the press has
        // only changed state and trigger.
        h.Op("AE_AddJumpForce");
        EXPECT_EQ(h.Trigger(), "Fall");
        rig.Frames(1);
        t.takeoff = h.V().y;
        // The limit of 500 leaves room for the longest jump here, 125 steps in the surface zone
        // test.
        for (int i = 0; i < 500; ++i) {
            rig.Frames(1);
            // Leaves before counting, so the frame that switches to FALL is not a held step.
            if (h.State() != UNITSTATE::JUMP) break;
            ++t.held;
            t.heldMin = std::min(t.heldMin, h.V().y);
            t.heldMax = std::max(t.heldMax, h.V().y);
        }
        return t;
    }
};

}  // namespace

struct HeldCase {
    const char* name;
    int steps;
    float takeoff, hold;
};

class HeldJumpTest : public JumpTest, public ::testing::WithParamInterface<HeldCase> {};

// With the Authored case the speed reads 12 at take-off, then 7 for three frames. The fourth frame
// turns to FALL still at 7, and gravity first shows in the frame after.
TEST_P(HeldJumpTest, TakesOffThenHoldsForItsStepsThenFalls) {
    const HeldCase& c = GetParam();
    Hero h = Standing({.author = [&](Hero& x) {
        x.jump->jumpIterationsNumDefault = c.steps;
        x.jump->defaultJumpSpeed = c.takeoff;
        x.jump->holdJumpSpeedDefault = c.hold;
    }});
    Trace t = HeldJump(h);
    EXPECT_FLOAT_EQ(t.takeoff, c.takeoff);
    EXPECT_EQ(t.held, c.steps);
    EXPECT_FLOAT_EQ(t.heldMin, c.hold);
    EXPECT_FLOAT_EQ(t.heldMax, c.hold);
    EXPECT_EQ(h.State(), UNITSTATE::FALL);
    EXPECT_EQ(h.Trigger(), "Fall");
    EXPECT_FLOAT_EQ(h.V().y, c.hold);  // the step that ended the jump still flew at the held speed
    rig.Frames(1);
    EXPECT_NEAR(h.V().y, c.hold + kGravityStep, 1e-4f);
}

// Defaults uses 10 for both speeds, so only Authored can reveal take-off and held speed being
// mixed up.
INSTANTIATE_TEST_SUITE_P(Jump, HeldJumpTest,
                         ::testing::Values(HeldCase{"Defaults", 5, 10, 10}, HeldCase{"Authored", 3, 12, 7}),
                         [](const auto& i) { return std::string(i.param.name); });

// Take-off and held speed 20, so the falls checked below stay clear of the floor.
static HeroOptions Fast() {
    return {.author = [](Hero& x) { x.jump->defaultJumpSpeed = x.jump->holdJumpSpeedDefault = 20; }};
}

// The release comes before any frame has run. The take-off still happens at full speed, the next
// frame finds the button up and ends the jump with no held step, and the third is the first to
// show gravity.
TEST_F(JumpTest, ReleasedAtOnceFallsAtTheFirstStep) {
    Hero h = Standing(Fast());
    h.Op("OnJump", 1.0f);
    h.Op("AE_AddJumpForce");
    h.Op("OnJump", 0.0f);
    rig.Frames(1);
    EXPECT_FLOAT_EQ(h.V().y, 20);
    rig.Frames(1);
    EXPECT_EQ(h.State(), UNITSTATE::FALL);
    rig.Frames(1);
    EXPECT_NEAR(h.V().y, 20 + kGravityStep, 1e-4f);
}

TEST_F(JumpTest, SecondPressWhileJumpingIsASecondJumpAThirdDoesNothing) {
    // Differs from the usual 10, so reading 8 below proves that the second jump uses its own
    // speed.
    Hero h = Standing({.author = [](Hero& x) { x.jump->secondJumpSpeed = 8; }});
    h.Op("OnJump", 1.0f);
    h.Op("AE_AddJumpForce");
    rig.Frames(2);
    ASSERT_EQ(h.State(), UNITSTATE::JUMP);
    Press(h);
    EXPECT_EQ(h.State(), UNITSTATE::SECONDJUMP);
    EXPECT_EQ(h.Trigger(), "JumpSecond");
    rig.Frames(1);  // the second jump takes off in the same frame
    EXPECT_FLOAT_EQ(h.V().y, 8);
    EXPECT_TRUE(h.jump->SecondJumpDone());

    // The extra press is tried twice, once during the second jump and once in the fall after it,
    // because either state could wrongly accept it.
    Press(h);
    EXPECT_EQ(h.State(), UNITSTATE::SECONDJUMP);
    for (int i = 0; i < 20 && h.State() != UNITSTATE::FALL; ++i) rig.Frames(1);
    ASSERT_EQ(h.State(), UNITSTATE::FALL);
    Press(h);
    EXPECT_EQ(h.State(), UNITSTATE::FALL);
}

// The ledge used up no jump, yet the press in the air counts as the second one. It runs five
// frames: take-off, three held, then the one that falls.
TEST_F(JumpTest, OffALedgeTheFirstPressIsTheSecondJump) {
    Hero h = Airborne();
    Press(h);
    EXPECT_EQ(h.State(), UNITSTATE::SECONDJUMP);
    rig.Frames(1);
    EXPECT_FLOAT_EQ(h.V().y, 10);
    // Three steps at the second-jump speed, then the fall.
    for (int i = 0; i < 3; ++i) {
        rig.Frames(1);
        EXPECT_FLOAT_EQ(h.V().y, 10) << i;
        EXPECT_EQ(h.State(), UNITSTATE::SECONDJUMP);
    }
    rig.Frames(1);
    EXPECT_EQ(h.State(), UNITSTATE::FALL);
}

TEST_F(JumpTest, StompBounceAfterADoubleJumpUsesUpTheJumpUntilGrounded) {
    Hero h = Airborne();
    Press(h);
    // One frame more than the five a second jump lasts, so the hero is surely falling again.
    rig.Frames(6);
    ASSERT_EQ(h.State(), UNITSTATE::FALL);
    ASSERT_TRUE(h.jump->SecondJumpDone());
    Press(h);
    EXPECT_EQ(h.State(), UNITSTATE::FALL);  // used up

    // A bounce starts a second jump even though it was already used, and without the button being
    // held. It marks the jump as done again, so the press after it does nothing.
    h.Op("OnJumpHit");
    EXPECT_EQ(h.State(), UNITSTATE::SECONDJUMP);
    EXPECT_FALSE(h.jump->JumpButtonHeld());
    rig.Frames(1);
    EXPECT_FLOAT_EQ(h.V().y, 10);
    EXPECT_TRUE(h.jump->SecondJumpDone());
    rig.Frames(5);
    Press(h);
    EXPECT_EQ(h.State(), UNITSTATE::FALL);

    // Landing is what clears the mark, and the next press is an ordinary first jump.
    UntilGrounded(h);
    EXPECT_FALSE(h.jump->SecondJumpDone());
    Press(h);
    EXPECT_EQ(h.State(), UNITSTATE::JUMP);
}

// One combination of ground and button, pressed while down is held, with the state expected right
// after the press.
struct DownCase {
    const char* name;
    bool oneWay;         // standing on a one-way platform, else on solid ground
    const char* button;  // "OnJump" or "OnJumpDown"
    UNITSTATE expected;
};

class JumpDownTest : public JumpTest, public ::testing::WithParamInterface<DownCase> {};

// Ground at y 0 and a ledge 4 wide with its top at y 3, the hero standing on the ledge.
TEST_P(JumpDownTest, DownAndJump) {
    const DownCase& c = GetParam();
    rig.Floor();
    // The box is placed by its centre: 2.9 plus half of 0.2 puts the top at 3.
    fl::Entity* ledge = rig.Box("Ledge", {0, 2.9f}, {4, 0.2f}, c.oneWay ? kPlatform : kGround, "wood", c.oneWay);
    Hero h = rig.MakeHero({0, 3 + kStandY});
    // A few frames let the hero settle, so that grounded and platform flags are set before the
    // press relies on them.
    rig.Frames(3);
    ASSERT_TRUE(h.state->CurrentGroundedState());
    ASSERT_EQ(h.state->OnPlatform(), c.oneWay);

    // Down has to be held before the button, because the press decides between a jump and a drop
    // at once.
    h.Op("OnMove", Vec2{0, -1});
    h.Op(c.button, 1.0f);
    EXPECT_EQ(h.State(), c.expected);
    auto* pair = ledge->GetComponent<fl::BoxCollider>();
    // Without a drop the hero must go on colliding with the ledge, and there is nothing further to
    // follow.
    if (c.expected != UNITSTATE::JUMPDOWN) {
        EXPECT_FALSE(rig.physics->IsIgnored(h.collider, pair));
        return;
    }
    EXPECT_EQ(h.Trigger(), "Fall");
    EXPECT_EQ(h.jump->Platform(), ledge);
    // Only the pair of hero and ledge is ignored, so the floor at y 0 still catches the hero
    // below.
    EXPECT_TRUE(rig.physics->IsIgnored(h.collider, pair));
    for (int i = 0; i < 50 && h.State() == UNITSTATE::JUMPDOWN; ++i) rig.Frames(1);
    EXPECT_FALSE(rig.physics->IsIgnored(h.collider, pair));  // below it now: solid again
    UntilGrounded(h);
    EXPECT_NEAR(h.e->Position().y, kStandY, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Jump, JumpDownTest,
                         ::testing::Values(DownCase{"PlatformJump", true, "OnJump", UNITSTATE::JUMPDOWN},
                                           DownCase{"PlatformJumpDown", true, "OnJumpDown", UNITSTATE::JUMPDOWN},
                                           DownCase{"SolidJump", false, "OnJump", UNITSTATE::JUMP},
                                           DownCase{"SolidJumpDown", false, "OnJumpDown", UNITSTATE::IDLE}),
                         [](const auto& i) { return std::string(i.param.name); });

// Stops the drop before any frame has run, while the hero is still above the ledge. Once the pair
// collides again, the hero lands back on the same platform instead of sinking through.
TEST_F(JumpTest, StopJumpDuringADropGivesThePlatformBack) {
    rig.Floor();
    fl::Entity* ledge = rig.Box("Ledge", {0, 2.9f}, {4, 0.2f}, kPlatform, "wood", true);
    Hero h = rig.MakeHero({0, 3 + kStandY});
    rig.Frames(3);
    h.Op("OnMove", Vec2{0, -1});
    h.Op("OnJump", 1.0f);
    ASSERT_EQ(h.State(), UNITSTATE::JUMPDOWN);
    auto* pair = ledge->GetComponent<fl::BoxCollider>();
    ASSERT_TRUE(rig.physics->IsIgnored(h.collider, pair));

    h.Op("StopJump");
    EXPECT_FALSE(rig.physics->IsIgnored(h.collider, pair));
    EXPECT_EQ(h.State(), UNITSTATE::FALL);
    h.Op("OnMove", Vec2{0, 0});
    rig.Frames(5);
    EXPECT_TRUE(h.state->CurrentGroundedState());
    EXPECT_EQ(h.probes->Platform(), ledge);
    EXPECT_NEAR(h.e->Position().y, 3 + kStandY, 0.05f);
}

// A state forced on the hero, and the state expected once StopJump has run.
struct StopCase {
    UNITSTATE state;
    UNITSTATE after;
};

TEST_F(JumpTest, StopJumpCutsTheUpwardSpeed) {
    for (const StopCase& c :
         {StopCase{UNITSTATE::HURT, UNITSTATE::HURT}, StopCase{UNITSTATE::ATTACK, UNITSTATE::ATTACK},
          StopCase{UNITSTATE::SECONDJUMP, UNITSTATE::FALL}}) {
        // A new world for each case, so that neither speed nor state carries over from the one
        // before.
        Rig local;
        Hero h = local.MakeHero({0, 20});
        local.Frames(1);
        // The state is forced rather than played, which reaches HURT and ATTACK without an enemy
        // or a weapon. Those two keep their state and lose only the upward speed; the second jump
        // also turns to FALL.
        h.state->SetCurrentState(c.state);
        h.body->SetVelocity({2, 8});
        h.Op("StopJump");
        EXPECT_EQ(h.V().y, 0);
        EXPECT_EQ(h.V().x, 2);
        EXPECT_EQ(h.State(), c.after);
    }
}

TEST_F(JumpTest, StopJumpEndsAHeldJump) {
    Hero h = Standing(Fast());
    h.Op("OnJump", 1.0f);
    h.Op("AE_AddJumpForce");
    // The take-off and two of the five held steps, so the jump is cut while it still has steps
    // left.
    rig.Frames(3);
    h.Op("StopJump");
    EXPECT_EQ(h.State(), UNITSTATE::FALL);
    EXPECT_FALSE(h.jump->JumpButtonHeld());
    rig.Frames(1);
    EXPECT_NEAR(h.V().y, kGravityStep, 1e-4f);  // no held speed any more
}

// The zone halves the speed and multiplies the steps by five on entry: 10 and 5 become 5 and 25.
// Entering again before a restore works on the changed values, giving 2.5 and 125.
TEST_F(JumpTest, SurfaceZoneScalesTheFirstJumpAndCompoundsWhenEnteredAgain) {
    rig.Zone("Mud", {10, 10}, {6, 40});
    Hero h = Standing();
    // Sets the hero down at x on the floor and runs one frame so that the zone can notice the
    // change.
    auto moveTo = [&](float x) {
        h.e->SetPosition({x, kStandY, 0});
        rig.Frames(1);
    };

    moveTo(10);
    Trace t = HeldJump(h);
    EXPECT_FLOAT_EQ(t.takeoff, 5);
    EXPECT_EQ(t.held, 25);
    EXPECT_FLOAT_EQ(t.heldMax, 5);
    UntilGrounded(h);

    moveTo(0);
    EXPECT_EQ(h.jump->JumpIterationsNum(), 25);  // restored only by the next first jump
    // Reports that a restore is due without doing it. The values stay changed, which is why the
    // next entry builds on 25 steps rather than 5.
    EXPECT_TRUE(h.jump->RestoreDefaults());
    moveTo(10);
    t = HeldJump(h);
    EXPECT_FLOAT_EQ(t.takeoff, 2.5f);
    EXPECT_EQ(t.held, 125);
    EXPECT_FLOAT_EQ(t.heldMin, 2.5f);
    // That jump restored the defaults, although the hero is still in the zone.
    EXPECT_EQ(h.jump->JumpIterationsNum(), 5);
    EXPECT_FLOAT_EQ(h.jump->JumpSpeed(), 10);
    EXPECT_FLOAT_EQ(h.jump->HoldJumpSpeed(), 10);
}

TEST_F(JumpTest, WallJumpFromASlideLeavesTheWallForItsSteps) {
    // The wall's left face is at 1 - 0.5 = 0.5 and it spans y 4.3 to 12, so the hero starting at
    // height 8 has wall beside it while sliding.
    rig.Box("Wall", {1.0f, 8.15f}, {1, 7.7f}, kGround, "stone");
    auto fx = fl::Template::FromJson("WallDust", fl::Json{{"name", "WallDust"}});
    Hero h = rig.MakeHero({0, 8}, {.author = [&](Hero& x) {
                              x.jump->surfaceSettings = {{frost::MATERIALS::stone, "", "", nullptr, nullptr, fx}};
                          }});
    // A slide is reached from falling while pushing towards the wall, so both are set up by hand
    // here.
    h.state->SetCurrentState(UNITSTATE::FALL);
    h.Op("OnMove", Vec2{1, 0});
    rig.Frames(2);
    ASSERT_EQ(h.State(), UNITSTATE::WALLSLIDE);

    h.Op("OnJump", 1.0f);
    EXPECT_EQ(h.State(), UNITSTATE::WALLJUMP);
    EXPECT_EQ(h.Trigger(), "JumpWall");
    // The press already turns the hero away from the wall, by a yaw of 180 degrees. The speed
    // follows only with the force operation below.
    EXPECT_EQ(h.movement->CurrentDirection(), DIRECTION::LEFT);
    EXPECT_EQ(h.e->LocalEuler().y, 180);
    h.Op("AE_AddWallJumpForce");
    EXPECT_EQ(h.jump->WallJumpDirection(), -1);
    // The hero last stood on nothing, so no material matches and no effect is spawned.
    EXPECT_EQ(rig.world.FindByName("WallDust"), nullptr);
    // Four frames at the full wall jump speed even though the input still points at the wall; the
    // fifth ends in FALL.
    for (int i = 0; i < 4; ++i) {
        rig.Frames(1);
        EXPECT_FLOAT_EQ(h.V().x, -10) << i;
        EXPECT_FLOAT_EQ(h.V().y, 10) << i;
        EXPECT_EQ(h.State(), UNITSTATE::WALLJUMP) << i;
    }
    rig.Frames(1);
    EXPECT_EQ(h.State(), UNITSTATE::FALL);
}

TEST_F(JumpTest, TakeOffEffectsByMaterial) {
    auto fx = [](const char* name) { return fl::Template::FromJson(name, fl::Json{{"name", name}}); };
    struct Case {
        const char* ground;
        const char* expected;
    };
    // Grass matches the second entry, so the choice goes by material and not by position. Ice has
    // no entry and falls back to entry 0, stone.
    for (const Case& c : {Case{"grass", "GrassPuff"}, Case{"ice", "StonePuff"}}) {
        Rig local;
        local.Floor(c.ground);
        Hero h = local.MakeHero({0, kStandY}, {.author = [&](Hero& x) {
                                    x.jump->surfaceSettings = {
                                        {frost::MATERIALS::stone, "", "", fx("StonePuff"), fx("Ring"), nullptr},
                                        {frost::MATERIALS::grass, "", "", fx("GrassPuff"), nullptr, nullptr}};
                                }});
        local.Frames(3);
        h.Op("OnJump", 1.0f);
        h.Op("AE_AddJumpForce");
        fl::Entity* puff = local.world.FindByName(c.expected);
        ASSERT_NE(puff, nullptr) << c.ground;
        EXPECT_NEAR(puff->Position().y, h.e->Position().y - 0.5f, 1e-4f);
        // The second jump always shows entry 0's effect, half the collider below.
        local.Frames(2);
        // Still in the first jump after two frames, so this press is the second one. Ring belongs
        // to stone, yet it appears on grass too, whose own second effect is null.
        Press(h);
        fl::Entity* ring = local.world.FindByName("Ring");
        ASSERT_NE(ring, nullptr) << c.ground;
        EXPECT_NEAR(ring->Position().y, h.e->Position().y - 0.5f, 1e-4f);
    }
}

// Loads a hero from JSON to check that field names, enum names, nested lists and component
// references all arrive, then sends each operation once by name.
TEST(UnitTemplate, CarriesTheAuthoredFieldsAndTheNamedOperations) {
    fl::World world;
    world.AddSystem<fl::PhysicsWorld>(world);
    auto t = fl::Template::FromJson("Hero", fl::Json::parse(R"({
        "name": "Hero",
        "components": [
            {"type": "UnitMovement", "defaultWalkSpeed": 7, "currentDirection": "LEFT", "uJump": ".",
             "surfaceSettings": [{"surfaceTag": "grass", "stepSFX": "event:/step_grass", "landSFX": "event:/land"}]},
            {"type": "UnitJump", "allowDoubleJump": false, "WallJumpSpeed": [8, 12], "jumpIterationsNumDefault": 4,
             "surfaceSettings": [{"surfaceTag": "wood", "jumpSFX": "event:/jump", "jumpSecondSFX": "event:/jump2"}]}
        ],
        "children": [{"name": "HeadProbe", "components": [
            {"type": "VerticalHitRaycast", "offset": [0.2, 1.1], "CollisionLayer": 8, "uJ": "."}]}]
    })"));
    fl::Entity* e = world.Instantiate(*t);
    ASSERT_NE(e, nullptr);
    auto* mv = e->GetComponent<frost::UnitMovement>();
    auto* jump = e->GetComponent<frost::UnitJump>();
    auto* probe = e->FindChild("HeadProbe")->GetComponent<frost::VerticalHitRaycast>();
    // Stops here if a component is missing, since the checks below use all three pointers.
    ASSERT_TRUE(mv && jump && probe);
    EXPECT_EQ(mv->defaultWalkSpeed, 7);
    EXPECT_EQ(mv->CurrentDirection(), DIRECTION::LEFT);
    EXPECT_EQ(mv->uJump, jump);
    ASSERT_EQ(mv->surfaceSettings.size(), 1u);
    EXPECT_EQ(mv->surfaceSettings[0].surfaceTag, frost::MATERIALS::grass);
    EXPECT_EQ(mv->surfaceSettings[0].landSFX, "event:/land");
    EXPECT_FALSE(jump->allowDoubleJump);
    EXPECT_EQ(jump->WallJumpSpeed.y, 12);
    EXPECT_EQ(jump->surfaceSettings.at(0).jumpSecondSFX, "event:/jump2");
    // The probe sits on the child, yet its "." leads to the root's UnitJump, the same path that
    // links the movement component above.
    EXPECT_EQ(probe->uJ, jump);
    EXPECT_EQ(probe->CollisionLayer, fl::LayerMask(8));

    // What input and clip events call by name. Without a hub these do nothing, safely.
    for (const char* op : {"OnMove", "AE_Footstep", "OffGroundAnimaion", "ReverseDirection", "ResetState"})
        EXPECT_EQ(fl::Registry::SendOp(*e, op, fl::Vec2{1, 0}), 1) << op;
    // Operations are looked up by text, so a renamed method would show only here and not when
    // compiling. These take the button value as a float, while the group above takes a direction.
    for (const char* op : {"OnJump", "OnJumpDown", "OnJumpHit", "StopJump", "AE_AddJumpForce", "AE_AddWallJumpForce"})
        EXPECT_EQ(fl::Registry::SendOp(*e, op, 1.0f), 1) << op;
    world.Frame(0.02f);
    // The direction sent with OnMove is still there after ResetState and a whole frame.
    EXPECT_EQ(mv->InputDirection().x, 1);
}
