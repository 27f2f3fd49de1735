// Enemy tactics on real bodies and probes: sight, the attack cone and interval, and each
// tactic's movement input.
#include <cmath>

#include "game/units/unit_jump.h"

#include "tests/enemies/enemy_rig.h"

namespace {

using enemy_rig::Enemy;
using enemy_rig::EnemyOptions;
using enemy_rig::kStandY;
using frost::DIRECTION;
using frost::ENEMYTACTIC;

// Adds nothing to the base, which supplies rig; it only gives these tests a suite name of their
// own.
class EnemyActionsTest : public enemy_rig::EnemyTest {};

TEST_F(EnemyActionsTest, AttackConeInFrontOrStraightDown) {
    struct Case {
        // The sign picks the cone: a positive range is measured from level on the side the enemy
        // faces, a negative one from straight down, whichever way it faces.
        float range;
        DIRECTION facing;
        fl::Vec2 offset;  // target relative to the enemy
        bool inRange;
    };
    // The angles lie on both sides of the limits. For -30, an offset of {1, -3} is about 18
    // degrees off straight down and so inside, while {2, -2} is outside.
    const Case cases[] = {
        {15, DIRECTION::RIGHT, {3, 0}, true},        // level, in front
        {15, DIRECTION::RIGHT, {-3, 0}, false},      // level, behind
        {15, DIRECTION::LEFT, {-3, 0}, true},        // turned: the other side is in front
        {15, DIRECTION::RIGHT, {3, 0.9f}, false},    // about 17 degrees up
        {15, DIRECTION::RIGHT, {3, 0.7f}, true},     // about 13 degrees up
        {-30, DIRECTION::RIGHT, {1, -3}, true},      // below, to the front
        {-30, DIRECTION::RIGHT, {-1, -3}, true},     // below, behind: facing does not matter
        {-30, DIRECTION::LEFT, {1, -3}, true},
        {-30, DIRECTION::RIGHT, {2, -2}, false},     // 45 degrees off straight down
        {-30, DIRECTION::RIGHT, {3, 0}, false},      // level
        {0, DIRECTION::RIGHT, {3, 0}, false},        // a range of 0 never attacks
        {120, DIRECTION::RIGHT, {3, 0}, false},      // nor one above 90
    };
    rig.Floor();
    // No frame runs in this test, so the enemy stays at height 5 and the offsets stay exact.
    Enemy u = rig.MakeEnemy({0, 5});
    for (const Case& c : cases) {
        u.ai->hitAngleRange = c.range;
        u.movement->SetCurrentDirection(c.facing);
        // Turns the enemy by hand, since no frame comes to apply the new direction.
        u.movement->RotateCharacter();
        fl::Entity* t = rig.Target(fl::Vec2{0, 5} + c.offset);
        EXPECT_EQ(u.ai->InVerticalRangedAttackRange(t), c.inRange)
            << "range " << c.range << " offset " << c.offset.x << "," << c.offset.y;
        // Removes the target at once; a plain Destroy would wait for the end of a frame that never
        // comes here.
        rig.world.DestroyImmediate(t);
    }
}

TEST_F(EnemyActionsTest, SightEndsAtSightDistanceAndBehindWalls) {
    rig.Floor();
    Enemy u = rig.MakeEnemy({0, kStandY});
    // Exactly 5 away still counts as seen while 5.01 does not, so the limit itself belongs to the
    // range.
    fl::Entity* atEdge = rig.Target({5, kStandY});
    fl::Entity* beyond = rig.Target({-5.01f, kStandY});
    EXPECT_TRUE(u.ai->IsTargetSpotted(atEdge));
    EXPECT_TRUE(u.ai->InVerticalRangedAttackRange(atEdge));
    EXPECT_FALSE(u.ai->IsTargetSpotted(beyond));
    EXPECT_FALSE(u.ai->IsTargetSpotted(nullptr));

    // The wall covers x 2.25 to 2.75 from the floor up to y 2, right across the line to the target
    // at x 5. A frame is run before sight is tested again.
    rig.Box("Wall", {2.5f, 1}, {0.5f, 2}, enemy_rig::kGround);
    rig.Frames(1);
    EXPECT_FALSE(u.ai->IsTargetSpotted(atEdge));
}

TEST_F(EnemyActionsTest, AttacksOnlyAfterTheIntervalHasFullyPassed) {
    rig.Floor();
    fl::Entity* target = rig.Target({3, kStandY});
    Enemy u = rig.MakeEnemy({0, kStandY}, {.attack = true, .author = [&](Enemy& e) {
                                               e.ai->targetAttack = target;
                                               e.ai->attackInterval = 0.5f;
                                           }});
    std::vector<float> launchedAt;
    for (int i = 0; i < 6; ++i) {
        // Quarters of a second are exact in binary, so the times add up without rounding and can
        // be compared with ==. At 0.5 just the interval has passed, which is not enough, so the
        // first attack comes at 0.75; counted from there, 1.25 is again too early and 1.5 fires.
        rig.world.Frame(0.25f);
        // The launch counter has moved past the number of recorded times, so an attack came in
        // this very frame.
        if (u.attack->launched > static_cast<int>(launchedAt.size())) launchedAt.push_back(fl::Time::GameTime());
    }
    // The first waits for the interval from time 0; exactly the interval later is too early.
    EXPECT_EQ(launchedAt, (std::vector<float>{0.75f, 1.5f}));

    // Out of sight: no attack however long it waits.
    target->SetPosition({-3, kStandY, 0});
    // At x -3 the target is nearer than the sight distance but behind the enemy's back. This
    // further second is twice the interval and still brings no attack.
    for (int i = 0; i < 4; ++i) rig.world.Frame(0.25f);
    EXPECT_EQ(u.attack->launched, 2);
}

// A stunned enemy holds its fire until the stun's blink is over.
TEST_F(EnemyActionsTest, AStunnedEnemyDoesNotAttack) {
    rig.Floor();
    fl::Entity* target = rig.Target({3, kStandY});
    Enemy u = rig.MakeEnemy({0, kStandY}, {.attack = true, .health = 3, .author = [&](Enemy& e) {
                                               e.ai->targetAttack = target;
                                               e.ai->attackInterval = 0.1f;
                                           }});
    // A stun of about a second against an interval of 0.1 s: without the hold, several attacks
    // would fall inside it.
    u.hurt->iTime = 1;
    u.hurt->knockBackForce = {0, 0};  // it stays facing its target
    rig.Frames(2);
    fl::Entity* gust = rig.world.CreateEntity("Gust");
    gust->SetPosition({-1, kStandY, 0});
    ASSERT_TRUE(u.hurt->Stun(gust));
    const int before = u.attack->launched;
    int stunnedFrames = 0;
    // The frame limit keeps a stun that never ends from hanging the test.
    for (int i = 0; i < 200 && u.hurt->IsStunned(); ++i) {
        rig.Frames(1);
        // The frame the stun ends in may already bring an attack.
        if (u.hurt->IsStunned()) {
            ++stunnedFrames;
            ASSERT_EQ(u.attack->launched, before) << "while stunned";
        }
    }
    // Makes sure the check in the loop really ran, for well over one attack interval; a stun that
    // ended at once would otherwise pass unnoticed.
    EXPECT_GT(stunnedFrames, 20);
    // 15 frames are about 0.3 s, three times the interval, so an enemy that is free again must
    // have attacked.
    rig.Frames(15);
    EXPECT_GT(u.attack->launched, before) << "after the stun";
}

TEST_F(EnemyActionsTest, LooksAtASpottedTarget) {
    rig.Floor();
    fl::Entity* target = rig.Target({-3, kStandY});
    Enemy u = rig.MakeEnemy({0, kStandY}, {.attack = true, .author = [&](Enemy& e) {
                                               e.ai->targetAttack = target;
                                               e.ai->lookOnTarget = true;
                                           }});
    rig.Frames(2);
    EXPECT_EQ(u.movement->CurrentDirection(), DIRECTION::LEFT);
    // A target straight above counts as on the right.
    target->SetPosition({0, kStandY + 2, 0});
    rig.Frames(2);
    EXPECT_EQ(u.movement->CurrentDirection(), DIRECTION::RIGHT) << "level in x";
    target->SetPosition({-0.5f, kStandY + 2, 0});
    rig.Frames(2);
    EXPECT_EQ(u.movement->CurrentDirection(), DIRECTION::LEFT);
}

TEST_F(EnemyActionsTest, MissingTargetSuspendsAttackingEnemiesOnly) {
    rig.Floor();
    // Armed but given no targetAttack. The other enemy has the same tactic and no attack, so the
    // difference in input comes from the attack alone.
    Enemy armed = rig.MakeEnemy({0, kStandY}, {.attack = true, .author = [](Enemy& e) {
                                                   e.ai->currentEnemyTactic = ENEMYTACTIC::MOVE;
                                               }});
    Enemy unarmed = rig.MakeEnemy({-5, kStandY}, {.author = [](Enemy& e) {
                                                      e.ai->currentEnemyTactic = ENEMYTACTIC::MOVE;
                                                  }});
    rig.Frames(3);
    EXPECT_EQ(armed.Input().x, 0) << "no target: the tactic does not run";
    EXPECT_EQ(unarmed.Input().x, 1);
}

TEST_F(EnemyActionsTest, KeepDistanceBands) {
    struct Case {
        float distance;
        float inputX;  // target to the right
    };
    // distanceToKeep 3, margin 0.5: approach at 3 or more, back away at 2.5 or less.
    const Case cases[] = {{4, 1}, {3, 1}, {2.75f, 0}, {2.5f, -1}, {1, -1}};
    rig.Floor();
    fl::Entity* target = rig.Target({4, kStandY});
    Enemy u = rig.MakeEnemy({0, kStandY}, {.author = [&](Enemy& e) {
                                               e.ai->targetAttack = target;
                                               e.ai->currentEnemyTactic = ENEMYTACTIC::KEEPDISTANCE;
                                           }});
    rig.Frames(1);
    u.movement->enableMovement = false;  // held in place, grounded by hand
    u.state->SetCurrentGroundedState(true);
    for (const Case& c : cases) {
        // Placed relative to where the enemy is now, so the distance is right even if it has
        // shifted since it was made.
        target->SetPosition(u.e->Position() + fl::Vec3{c.distance, 0, 0});
        rig.Frames(1);
        EXPECT_EQ(u.Input().x, c.inputX) << "distance " << c.distance;
    }
}

TEST_F(EnemyActionsTest, KeepDistanceWithoutTargetGivesNoInput) {
    rig.Floor();
    Enemy u = rig.MakeEnemy({0, kStandY}, {.author = [](Enemy& e) {
                                               e.ai->currentEnemyTactic = ENEMYTACTIC::KEEPDISTANCE;
                                           }});
    // Plants an input of 1 from the same source the tactics use. A tactic that wrote 0 for want of
    // a target would overwrite it.
    u.movement->OnMove({1, 0}, frost::MOVESOURCE::TACTICS);
    rig.Frames(3);
    EXPECT_EQ(u.Input().x, 1) << "the last input stands; nothing is made up";
}

TEST_F(EnemyActionsTest, SteepDestinationStandsStill) {
    rig.Floor();
    Enemy u = rig.MakeEnemy({0, kStandY});
    rig.Frames(1);
    u.state->SetCurrentGroundedState(true);
    // The two destinations bracket the steepness limit, which lies somewhere between 27 and 63
    // degrees. The height alone does not decide it: the angle comes from height against distance.
    fl::Entity* above = rig.Target({1, kStandY + 2});  // 63 degrees up
    fl::Entity* flat = rig.Target({2, kStandY + 1});   // 27 degrees up
    // WalkTo sets the input during the call, so it can be read at once, without a frame.
    u.ai->WalkTo(above, 0.5f, 0.5f);
    EXPECT_EQ(u.Input().x, 0);
    u.ai->WalkTo(flat, 0.5f, 0.5f);
    EXPECT_EQ(u.Input().x, 1);
}

TEST_F(EnemyActionsTest, FlyerHeadsStraightForItsDestination) {
    rig.Floor();
    Enemy u = rig.MakeEnemy({0, 4}, {.flying = true});
    rig.Frames(1);
    fl::Entity* low = rig.Target({0.3f, 1});
    // The target is 0.3 to the side, within the 0.5 margin, so x gives 0. It is 3 below, and -3 is
    // limited to -1.
    u.ai->WalkTo(low, 0.5f, 0.5f);
    EXPECT_EQ(u.Input().x, 0);
    EXPECT_FLOAT_EQ(u.Input().y, -1) << "vertical input is clamped, not rounded";
}

TEST_F(EnemyActionsTest, MoveTurnsAtWallsButPushesBlocks) {
    rig.Floor();
    // The walls are 1 wide, so their inner faces are at x 2.5 and -2.5. The limits below allow the
    // enemy's centre no further than that, plus a little slack.
    rig.Box("WallR", {3, 1}, {1, 2}, enemy_rig::kGround);
    rig.Box("WallL", {-3, 1}, {1, 2}, enemy_rig::kGround);
    Enemy u = rig.MakeEnemy({0, kStandY}, {.author = [](Enemy& e) {
                                               e.ai->currentEnemyTactic = ENEMYTACTIC::MOVE;
                                           }});
    float maxX = 0, minX = 0;
    int turns = 0;
    DIRECTION last = DIRECTION::RIGHT;
    for (int i = 0; i < 300; ++i) {
        rig.Frames(1);
        maxX = std::max(maxX, u.X());
        minX = std::min(minX, u.X());
        // Counts changes of direction from frame to frame. Two are needed: one at the right wall
        // and one at the left.
        if (u.movement->CurrentDirection() != last) ++turns;
        last = u.movement->CurrentDirection();
    }
    EXPECT_GE(turns, 2);
    EXPECT_LT(maxX, 2.6f);
    EXPECT_GT(minX, -2.6f);
    EXPECT_GT(maxX, 1.8f) << "walked up to the right wall";
    EXPECT_LT(minX, -1.8f) << "and back to the left one";
}

TEST_F(EnemyActionsTest, MoveToCliffPausesAtTheEdgeThenTurns) {
    // The ledge runs from x -3 to 3 with nothing beyond it, so the only thing that can turn the
    // enemy is the edge.
    rig.Box("Ledge", {0, -0.5f}, {6, 1}, enemy_rig::kGround);
    Enemy u = rig.MakeEnemy({0, kStandY}, {.author = [](Enemy& e) {
                                               e.ai->currentEnemyTactic = ENEMYTACTIC::MOVETOCLIFF;
                                               e.ai->waypointWaitTime = 0.5f;
                                           }});
    int pauseStart = -1, pauseEnd = -1;
    for (int i = 0; i < 200 && pauseEnd < 0; ++i) {
        rig.Frames(1);
        // In this tactic WaypointSpotted is true for as long as the enemy pauses at the edge, so
        // its rise and fall mark the start and end of the wait.
        if (u.ai->WaypointSpotted() && pauseStart < 0) pauseStart = i;
        if (pauseStart >= 0 && !u.ai->WaypointSpotted()) pauseEnd = i;
        if (pauseStart >= 0 && pauseEnd < 0) {
            EXPECT_EQ(u.Input().x, 0);
        }
    }
    ASSERT_GE(pauseStart, 0) << "never reached the edge";
    ASSERT_GT(pauseEnd, pauseStart);
    // A wait of 0.5 s is 25 frames of 0.02 s; the tolerance allows one frame either way.
    EXPECT_NEAR((pauseEnd - pauseStart) * 0.02f, 0.5f, 0.03f);
    EXPECT_GT(u.X(), 2) << "stood at the right edge";
    EXPECT_LT(u.X(), 3);
    EXPECT_EQ(u.movement->CurrentDirection(), DIRECTION::LEFT);
    EXPECT_EQ(u.Input().x, -1);
    // Facing left is not enough; these frames show that it really leaves the edge.
    rig.Frames(20);
    EXPECT_LT(u.X(), 2) << "walks back along the ledge";
}

TEST_F(EnemyActionsTest, PatrolVisitsWaypointsInOrderAndWrapsAround) {
    rig.Floor();
    fl::Entity* a = rig.world.CreateEntity("A");
    fl::Entity* b = rig.world.CreateEntity("B");
    fl::Entity* c = rig.world.CreateEntity("C");
    a->SetPosition({-3, kStandY, 0});
    b->SetPosition({3, kStandY, 0});
    c->SetPosition({0, kStandY, 0});
    // Starts 2 away from A, outside the arrival distance of 1, so the first arrival comes from
    // walking there.
    Enemy u = rig.MakeEnemy({-1, kStandY}, {.author = [&](Enemy& e) {
                                                e.ai->currentEnemyTactic = ENEMYTACTIC::PATROL;
                                                e.ai->waypoints = {a, b, c};
                                            }});
    // Starts with the index the enemy has before any frame, so the list also shows which waypoint
    // it heads for first.
    std::vector<int> visited{u.ai->currentWaypointIndex};
    int arrivedFrame = -1, advancedFrame = -1;
    float arrivedAt = 0;
    // Five entries are the fewest that show the wrap from 2 to 0 and that the patrol goes on after
    // it.
    for (int i = 0; i < 600 && visited.size() < 5; ++i) {
        rig.Frames(1);
        if (u.ai->WaypointSpotted() && arrivedFrame < 0) {
            arrivedFrame = i;
            // Measured against A alone, because only the first arrival is recorded.
            arrivedAt = std::fabs(u.X() - a->Position().x);
        }
        if (u.ai->currentWaypointIndex != visited.back()) {
            visited.push_back(u.ai->currentWaypointIndex);
            if (advancedFrame < 0) advancedFrame = i;
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(advancedFrame, arrivedFrame + 1) << "wait 0: the next waypoint from the frame after arriving";
    // Reached as soon as it is within twice the margin (0.5), not only once it stands on it.
    EXPECT_LT(arrivedAt, 1.0f);
    // The lower limit shows that arrival is noticed soon after the distance drops below 1, and not
    // only when the enemy is nearly on the spot.
    EXPECT_GT(arrivedAt, 0.8f);
    EXPECT_EQ(u.ai->currentEnemyTactic, ENEMYTACTIC::PATROL);
}

TEST_F(EnemyActionsTest, PatrolFallsBackToCliffWalking) {
    rig.Floor();
    fl::Entity* a = rig.world.CreateEntity("A");
    fl::Entity* b = rig.world.CreateEntity("B");
    fl::Entity* high = rig.world.CreateEntity("High");
    a->SetPosition({-3, kStandY, 0});
    b->SetPosition({3, kStandY, 0});
    high->SetPosition({3, kStandY + 3, 0});
    Enemy u = rig.MakeEnemy({0, kStandY}, {.author = [&](Enemy& e) {
                                               e.ai->currentEnemyTactic = ENEMYTACTIC::PATROL;
                                               e.ai->waypoints = {a, b};
                                           }});
    rig.Frames(2);
    EXPECT_EQ(u.ai->currentEnemyTactic, ENEMYTACTIC::PATROL);
    // The entity goes at the end of the frame, so it takes a second one for the enemy to find a
    // waypoint missing. It then drops the entry from its list, and a single waypoint is too few to
    // patrol.
    rig.world.Destroy(b);
    rig.Frames(2);
    EXPECT_EQ(u.ai->currentEnemyTactic, ENEMYTACTIC::MOVETOCLIFF) << "one waypoint left";
    EXPECT_EQ(u.ai->waypoints.size(), 1u);

    // A walker without a jump cannot reach a waypoint well above it.
    Enemy w = rig.MakeEnemy({0, kStandY}, {.author = [&](Enemy& e) {
                                               e.ai->currentEnemyTactic = ENEMYTACTIC::PATROL;
                                               e.ai->waypoints = {high, a};
                                           }});
    rig.Frames(2);
    EXPECT_EQ(w.ai->currentEnemyTactic, ENEMYTACTIC::MOVETOCLIFF);

    // A flyer and a walker that can jump go on patrolling towards the same waypoint.
    Enemy flyer = rig.MakeEnemy({0, kStandY + 1}, {.flying = true, .author = [&](Enemy& e) {
                                                       e.ai->currentEnemyTactic = ENEMYTACTIC::PATROL;
                                                       e.ai->waypoints = {high, a};
                                                   }});
    Enemy jumper = rig.MakeEnemy({0, kStandY}, {.author = [&](Enemy& e) {
                                                    e.ai->currentEnemyTactic = ENEMYTACTIC::PATROL;
                                                    e.ai->waypoints = {high, a};
                                                    // Added while the enemy is being set up, so the jump
                                                    // is already there when the patrol first judges
                                                    // whether it can reach the high waypoint.
                                                    e.e->AddComponent<frost::UnitJump>();
                                                }});
    rig.Frames(2);
    EXPECT_EQ(flyer.ai->currentEnemyTactic, ENEMYTACTIC::PATROL);
    EXPECT_EQ(jumper.ai->currentEnemyTactic, ENEMYTACTIC::PATROL);
}

TEST_F(EnemyActionsTest, DeathSwitchesTheAIOffForGood) {
    rig.Floor();
    Enemy u = rig.MakeEnemy({0, kStandY}, {.author = [](Enemy& e) {
                                               e.ai->currentEnemyTactic = ENEMYTACTIC::MOVE;
                                           }});
    rig.Frames(2);
    u.state->SetCurrentState(frost::UNITSTATE::DEATH);
    rig.Frames(1);
    EXPECT_FALSE(u.ai->EnableAI());
    // Chill and other tactics only run in the active states.
    u.ai->SetEnableAI(true);
    // Clears the input left over from walking. MOVE would set it to 1 or -1 again if it ran, so a
    // 0 afterwards means it did not.
    u.movement->OnMove({0, 0}, frost::MOVESOURCE::TACTICS);
    u.state->SetCurrentState(frost::UNITSTATE::HURT);
    rig.Frames(1);
    EXPECT_EQ(u.Input().x, 0);
}

}  // namespace
