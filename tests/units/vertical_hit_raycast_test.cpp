/*
 * Tests the head probe of a hero: which side it looks at, when it strikes a breakable overhead and
 * when it is armed again. Each test places a floor or ceiling pieces, builds a hero with the probe
 * switched on and then steps frames, reading the blow counter of the tile and the probe's two hit
 * flags. On the ground the probe is re-armed by standing; in the air a second jump re-arms it
 * once. Frame counts matter, since blows and re-arming fall on different frames.
 */
#include <gtest/gtest.h>

#include "tests/units/unit_rig.h"

using namespace unit_rig;
using fl::Vec2;
using frost::UNITSTATE;

namespace {

// The probe sits 0.9 above the hero's centre, 0.3 to the side; its ray reaches 1 down.
class HeadBumpTest : public RigTest {
protected:
    // The tile is on kGround because the rig's probe looks at that layer alone. A strength of 0
    // makes a tile that refuses its very first blow, as 0 blows already reach the limit.
    Breakable* Tile(fl::Vec2 center, fl::Vec2 size, int strength) {
        fl::Entity* e = rig.Box("Tile", center, size, kGround, "dirt");
        auto* b = e->AddComponent<Breakable>();
        b->strength = strength;
        return b;
    }
};

}  // namespace

TEST_F(HeadBumpTest, StandingUnderABreakableBumpsItAgainEveryOtherFrame) {
    rig.Floor();
    // Bottom 0.2 over the head, within the ray's reach.
    Breakable* tile = Tile({0, 1.8f}, {2, 1}, 2);
    // The hero's top is at 0.55 + 0.55 = 1.1 and the tile's underside at 1.8 - 0.5 = 1.3. The
    // probe sits at 0.55 + 0.9 = 1.45 and its ray ends at 0.45, so the tile is in range without a
    // jump.
    Hero h = rig.MakeHero({0, kStandY}, {.headProbe = true});
    rig.Frames(1);
    EXPECT_EQ(tile->blows, 1);
    // The tile is told of the probe's own entity, a child of the hero, and not of the hero.
    EXPECT_EQ(tile->lastHitter, h.headProbe->GetEntity());
    EXPECT_TRUE(h.headProbe->FirstHit());
    rig.Frames(1);  // grounded: re-armed, no blow this frame
    EXPECT_EQ(tile->blows, 1);
    EXPECT_FALSE(h.headProbe->FirstHit());
    rig.Frames(1);
    EXPECT_EQ(tile->blows, 2);
}

struct NoBumpCase {
    const char* name;
    int strength;  // -1: a plain box, no breakable at all
};

class NoBumpTest : public HeadBumpTest, public ::testing::WithParamInterface<NoBumpCase> {};

TEST_P(NoBumpTest, ThingsThatTakeNoBlowLeaveTheProbeArmedAndAlternating) {
    rig.Floor();
    if (GetParam().strength < 0)
        rig.Box("Ceiling", {0, 1.8f}, {2, 1}, kGround);
    else
        Tile({0, 1.8f}, {2, 1}, GetParam().strength);
    Hero h = rig.MakeHero({0, kStandY}, {.headProbe = true});
    // Without an accepted blow the probe changes sides every frame. It is authored at 0.3, so the
    // first frame leaves it at -0.3.
    for (float x : {-0.3f, 0.3f, -0.3f}) {
        rig.Frames(1);
        EXPECT_FALSE(h.headProbe->FirstHit());
        EXPECT_FLOAT_EQ(h.headProbe->GetEntity()->LocalPosition().x, x);
        EXPECT_FLOAT_EQ(h.headProbe->GetEntity()->LocalPosition().y, 0.9f);
        EXPECT_EQ(h.State(), UNITSTATE::IDLE);
    }
}

INSTANTIATE_TEST_SUITE_P(HeadBump, NoBumpTest,
                         ::testing::Values(NoBumpCase{"PlainCeiling", -1}, NoBumpCase{"RefusesTheBlow", 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(HeadBumpTest, TheOtherSideIsTriedInTheSameFrame) {
    rig.Floor();
    // The tile spans x from -1.0 to -0.1, which covers the probe's left position at -0.3 but not
    // the right one at 0.3, where it starts.
    Breakable* left = Tile({-0.55f, 1.8f}, {0.9f, 1}, 1);  // over the left side only
    Hero h = rig.MakeHero({0, kStandY}, {.headProbe = true});
    rig.Frames(1);
    EXPECT_EQ(left->blows, 1);
    EXPECT_EQ(h.headProbe->Side(), -1);
}

// Without gravity the hero hovers where a bump stopped it, with the ceiling in reach.
class CeilingTest : public HeadBumpTest {
protected:
    void SetUp() override {
        rig.Floor();
        // Strength 3 is one more than the blows these tests land; the last allowed blow would
        // disable the collider and take the ceiling away.
        ceiling = Tile({0, 3.5f}, {4, 1}, 3);
        hero =
            rig.MakeHero({0, kStandY}, {.headProbe = true, .author = [](Hero& x) { x.movement->SetGravityScale(0); }});
        rig.Frames(3);
    }
    // Stops at the first frame that reaches the count, or after 100 frames. The assertion ends
    // only this helper, so the calling test still runs on after a failure.
    void UntilBlows(int n) {
        for (int i = 0; i < 100 && ceiling->blows < n; ++i) rig.Frames(1);
        ASSERT_EQ(ceiling->blows, n);
    }
    Breakable* ceiling = nullptr;
    Hero hero;
};

TEST_F(CeilingTest, FirstJumpBumpsOnceMoreOnlyAfterASecondJump) {
    hero.Op("OnJump", 1.0f);
    // The press alone does not supply the lift. The rig's clip has only a length, so the test
    // sends this op itself.
    hero.Op("AE_AddJumpForce");
    UntilBlows(1);
    EXPECT_EQ(hero.V().y, 0);
    EXPECT_EQ(hero.State(), UNITSTATE::FALL);
    EXPECT_TRUE(hero.headProbe->FirstHit());
    EXPECT_FALSE(hero.headProbe->SecondHit());
    rig.Frames(5);
    EXPECT_EQ(ceiling->blows, 1);  // still in reach, but not armed

    Press(hero);
    ASSERT_EQ(hero.State(), UNITSTATE::SECONDJUMP);
    UntilBlows(2);
    EXPECT_TRUE(hero.headProbe->SecondHit());
    EXPECT_EQ(hero.V().y, 0);

    // No second jump left, and the probe is spent until the hero lands.
    Press(hero);
    EXPECT_EQ(hero.State(), UNITSTATE::FALL);
    rig.Frames(5);
    EXPECT_EQ(ceiling->blows, 2);

    // Gravity is restored so the hero can land; the extra frame after the loop lets the probe
    // react to the grounded flag.
    hero.movement->SetGravityScale(3);
    for (int i = 0; i < 100 && !hero.state->CurrentGroundedState(); ++i) rig.Frames(1);
    rig.Frames(1);
    EXPECT_FALSE(hero.headProbe->FirstHit());
    EXPECT_FALSE(hero.headProbe->SecondHit());
}

// Here both jumps are used up before the ceiling is touched. One blow then sets both flags, since
// no further jump could re-arm the probe, and five more frames add no second blow.
TEST_F(CeilingTest, AFirstBumpAfterTheSecondJumpSpendsTheProbe) {
    hero.Op("OnJump", 1.0f);
    hero.Op("AE_AddJumpForce");
    hero.Op("OnJump", 0.0f);
    rig.Frames(3);
    ASSERT_EQ(hero.State(), UNITSTATE::FALL);
    Press(hero);
    ASSERT_EQ(hero.State(), UNITSTATE::SECONDJUMP);
    UntilBlows(1);
    EXPECT_TRUE(hero.headProbe->FirstHit());
    EXPECT_TRUE(hero.headProbe->SecondHit());
    rig.Frames(5);
    EXPECT_EQ(ceiling->blows, 1);
}
