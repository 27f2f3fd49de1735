// The species components on real units: the slime's hop window, the death fling and fade.
#include "engine/core/registry.h"
#include "game/enemies/enemy_dead.h"
#include "game/enemies/slime_move.h"
#include "tests/enemies/enemy_rig.h"

namespace {

using enemy_rig::Enemy;
using enemy_rig::EnemyOptions;
using enemy_rig::kStandY;
using frost::ENEMYTACTIC;
using frost::UNITSTATE;

// Fixture for whole-unit tests: each test builds enemies on the shared rig, steps frames and reads
// state through the handles MakeEnemy returns. The two helpers below take a unit to a moment
// without fixing a frame number.
class SpeciesTest : public enemy_rig::EnemyTest {
protected:
    // Checks before it steps, so a condition that already holds costs no frame. With the default
    // limit it runs at most 500 frames, then checks once more so that the last frame's result
    // counts.
    template <class F>
    bool FramesUntil(F done, int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            rig.Frames(1);
        }
        return done();
    }
    // Kills the enemy with a blow from `fromX` and lets it land dead.
    void Kill(Enemy& u, float fromX) {
        // Only a position is needed from the source. The side of the unit it stands on gives the
        // direction of the fling: a blow at x 1 on a unit at x 0 pushes to -1.
        fl::Entity* source = rig.world.CreateEntity("Blow");
        source->SetPosition({fromX, kStandY, 0});
        // An ASSERT in a helper returns from the helper alone; the calling test carries on, so its
        // own checks must notice a failed kill.
        ASSERT_TRUE(u.hurt->Hit(source));
        fl::Registry::SendOp(*u.e, "AE_Death");  // the death clip's event
        ASSERT_TRUE(FramesUntil([&] { return u.State() == UNITSTATE::DEATH; }));
    }
};

TEST_F(SpeciesTest, SlimeMovesOnlyBetweenItsHopEvents) {
    rig.Floor();
    frost::SlimeMove* slime = nullptr;
    // The author callback fills in the enemy's settings and hands the new component out through
    // the captured pointer, which the test reads later.
    Enemy u = rig.MakeEnemy({0, kStandY}, {.author = [&](Enemy& e) {
                                               e.state->SetSlime(true);
                                               e.ai->currentEnemyTactic = ENEMYTACTIC::MOVETOCLIFF;
                                               slime = e.e->AddComponent<frost::SlimeMove>();
                                           }});
    rig.Frames(2);
    // The test never sets the slime's own tactic; it was taken over from the AI. That copy matters
    // below, where the AI's tactic is replaced.
    EXPECT_EQ(slime->tactic, ENEMYTACTIC::MOVETOCLIFF);
    fl::Registry::SendOp(*u.e, "AE_StoptMove");
    rig.Frames(2);
    // Outside the hop window the AI holds CHILL, so the old tactic can only come back from what
    // was remembered elsewhere.
    EXPECT_EQ(u.ai->CurrentEnemyTactic(), ENEMYTACTIC::CHILL);
    EXPECT_EQ(u.Input().x, 0);
    fl::Registry::SendOp(*u.e, "AE_StartMove");
    rig.Frames(1);
    EXPECT_EQ(u.ai->CurrentEnemyTactic(), ENEMYTACTIC::MOVETOCLIFF);
    EXPECT_EQ(u.Input().x, 1);
}

TEST_F(SpeciesTest, SlimeRestsWhileTheTacticsPause) {
    // The box is centred at y -0.5 and 1 high, so its top is at y 0. It spans x from -2 to 2, so
    // the enemy soon walks to an edge.
    rig.Box("Ledge", {0, -0.5f}, {4, 1}, enemy_rig::kGround);
    frost::SlimeMove* slime = nullptr;
    Enemy u = rig.MakeEnemy({0, kStandY}, {.author = [&](Enemy& e) {
                                               e.state->SetSlime(true);
                                               e.ai->currentEnemyTactic = ENEMYTACTIC::MOVETOCLIFF;
                                               // A short pause, so that its end falls well within
                                               // the frame limit of FramesUntil.
                                               e.ai->waypointWaitTime = 0.3f;
                                               slime = e.e->AddComponent<frost::SlimeMove>();
                                           }});
    ASSERT_TRUE(FramesUntil([&] { return u.ai->WaypointSpotted(); }));
    // One more frame gives the slime its turn to see the flag, whichever of the two components
    // updates first.
    rig.Frames(1);
    EXPECT_TRUE(slime->waypointReached);
    EXPECT_EQ(u.Trigger(), "Stop");
    ASSERT_TRUE(FramesUntil([&] { return !u.ai->WaypointSpotted(); }));
    rig.Frames(1);
    EXPECT_FALSE(slime->waypointReached);
    EXPECT_EQ(u.Trigger(), "Walk");
    EXPECT_EQ(u.ai->CurrentEnemyTactic(), ENEMYTACTIC::MOVETOCLIFF);
}

TEST_F(SpeciesTest, DeadEnemyIsFlungAwayFromTheBlowAndSpins) {
    rig.Floor();
    frost::EnemyDead* dead = nullptr;
    // With 1 health a single blow kills.
    Enemy u = rig.MakeEnemy({0, kStandY}, {.health = 1, .author = [&](Enemy& e) {
                                               dead = e.e->AddComponent<frost::EnemyDead>();
                                               dead->knockBackForce = {4, 7};
                                               dead->angularSpeed = 100;
                                               dead->gravityScale = 1.5f;
                                           }});
    rig.Frames(3);
    Kill(u, 1);  // from its right
    rig.Frames(1);
    ASSERT_TRUE(dead->Dead());
    // The blow stands at x 1 and the unit at x 0, so the direction is -1 and the x speed below is
    // -1 x 4 = -4.
    EXPECT_EQ(u.hurt->IncomeAttackDirection(), -1);
    // The movement may already have run a physics step since the fling.
    EXPECT_FLOAT_EQ(u.V().x, -4) << "flies off to the left";
    // The fling starts at 7 upwards and gravity may have taken a little off; the bound leaves room
    // for that.
    EXPECT_GT(u.V().y, 5);
    EXPECT_FALSE(u.body->FreezeRotation());
    // The spin is held to a range, not one value: a quarter to one and three quarters of
    // angularSpeed, here 25 to 175. The 0.01 allows for float rounding.
    EXPECT_GE(u.body->AngularVelocity(), 25 - 0.01f);
    EXPECT_LE(u.body->AngularVelocity(), 175 + 0.01f);
    EXPECT_EQ(u.movement->GravityScale(), 1.5f);
}

TEST_F(SpeciesTest, FadeEndsInTheFirstStepAtOrBelowOnePercent) {
    rig.Floor();
    frost::EnemyDead* dead = nullptr;
    Enemy u = rig.MakeEnemy({0, kStandY}, {.health = 1, .author = [&](Enemy& e) {
                                               dead = e.e->AddComponent<frost::EnemyDead>();
                                               dead->speed = 10;  // alpha x 0.8 per step
                                           }});
    rig.Frames(3);
    Kill(u, -1);
    // The ref turns false when the entity is removed. The loop tests it before each read of
    // u.sprite, which goes away with the entity.
    fl::EntityRef ref = u.e;
    std::vector<float> alphas;
    // The cap of 100 samples makes a fade that never ends fail at the assertion below instead of
    // hanging the test.
    while (ref && alphas.size() < 100) {
        alphas.push_back(u.sprite->GetColor().a);
        rig.Frames(1);
    }
    ASSERT_FALSE(ref) << "never removed";
    // 0.8^21 = 0.0092 is the first value at or below 0.01: the step that reads it ends the fade.
    ASSERT_GE(alphas.size(), 2u);
    EXPECT_LE(alphas.back(), 0.01f);
    // The sample before the last is 0.8^20 = 0.0115, still above the limit. Together with the
    // check above, this shows the enemy was gone one frame after alpha crossed it.
    EXPECT_GT(alphas[alphas.size() - 2], 0.01f);
    EXPECT_NEAR(alphas.back(), 0.0092f, 0.0005f);
}

TEST_F(SpeciesTest, ZeroHealthSwitchesOffTheFirstChildIfThereIsOne) {
    rig.Floor();
    Enemy bare = rig.MakeEnemy({-3, kStandY}, {.health = 1, .author = [](Enemy& e) {
                                                   e.e->AddComponent<frost::EnemyDead>();
                                               }});
    Enemy spiky = rig.MakeEnemy({3, kStandY}, {.health = 1, .author = [](Enemy& e) {
                                                   e.e->AddComponent<frost::EnemyDead>();
                                                   e.e->GetWorld()->CreateEntity("Spikes", e.e);
                                               }});
    rig.Frames(3);
    fl::Entity* source = rig.world.CreateEntity("Blow");
    // One source midway between the two enemies, at x -3 and 3, serves for both blows.
    source->SetPosition({0, kStandY, 0});
    ASSERT_TRUE(bare.hurt->Hit(source));
    ASSERT_TRUE(spiky.hurt->Hit(source));
    rig.Frames(1);
    // No death event was sent here: reaching zero health is enough to switch the child off, within
    // one frame.
    EXPECT_FALSE(spiky.e->Children().front()->ActiveSelf());
    EXPECT_TRUE(bare.e->ActiveSelf()) << "nothing to switch off, nothing else happens";
}

}  // namespace
