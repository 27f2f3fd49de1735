// The snail's shell, the flyer's wing beat and the mushroom-fed spawner on real units.
#include <cmath>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "engine/physics/box_collider.h"
#include "game/enemies/enemy_spawner.h"
#include "game/enemies/mushroom_trigger.h"
#include "game/enemies/shell.h"
#include "game/enemies/snail_shell_move.h"
#include "game/enemies/unit_flap.h"
#include "tests/enemies/enemy_rig.h"

namespace {

using enemy_rig::Enemy;
using enemy_rig::EnemyOptions;
using enemy_rig::kEnemy;
using enemy_rig::kGround;
using enemy_rig::kStandY;
using frost::UNITSTATE;

// Drives a snail shell, a winged flyer and a mushroom-fed stump through stepped physics and checks
// the velocities, states and damage that result. The shell tests share one path: MakeShell builds
// the unit and leaves pointers to its sliding and hitting parts in the fixture, a few frames run,
// Kick starts the slide, and the test then reads the shell frame by frame. The rig's animator clip
// carries no events, so the tests send the "AE_" messages themselves. The spawner tests call Spawn
// directly to measure the hop, then drop bodies onto the stump to see which of them sets it off.
class ShellTest : public enemy_rig::EnemyTest {
protected:
    // A shell at rest: no tactics, a hit trigger child that hurts the player and enemies.
    Enemy MakeShell(fl::Vec2 at, int steps = 30) {
        // MakeEnemy runs this callback before it adds UnitMain and activates the unit, so the
        // values here are in place from the first active frame. They also replace the rig's own:
        // walk speed 5 instead of 2, knock-back {4, 0} instead of {3, 6}. The captures by
        // reference hold because the callback has finished by the time MakeEnemy returns.
        return rig.MakeEnemy(at, {.health = 5, .author = [&](Enemy& e) {
                                      e.ai->SetEnableAI(false);
                                      auto slick = std::make_shared<fl::PhysicsMaterial>();
                                      // Friction with the floor would eat into the slide, and the
                                      // tests expect a steady 5 units per second to within 0.01.
                                      slick->friction = 0;
                                      e.body->SetMaterial(slick);
                                      e.movement->defaultWalkSpeed = 5;
                                      e.movement->defaultWalkOffAcceleration = 0.05f;
                                      e.hurt->knockBackForce = {4, 0};
                                      e.hurt->iTime = 0;
                                      // A child of the shell, so the hit area travels with it;
                                      // being a trigger, it reports overlaps without pushing what
                                      // it meets.
                                      fl::Entity* box = rig.world.CreateEntity("HitBox", e.e);
                                      box->SetLayer(12);
                                      auto* bc = box->AddComponent<fl::BoxCollider>();
                                      bc->SetSize({1.0f, 0.8f});
                                      bc->SetTrigger(true);
                                      shellHit = box->AddComponent<frost::Shell>();
                                      shellHit->CollisionLayer = fl::LayerMask::Of(unit_rig::kPlayer) | fl::LayerMask::Of(kEnemy);
                                      shellHit->hitSFX = "event:/enemy/shell_hit";
                                      move = e.e->AddComponent<frost::SnailShellMove>();
                                      move->constantVelocityUpdatesNum = steps;
                                      move->hitBC = bc;
                                  }});
    }
    // What the kick clip does: AE_MoveStart a few steps after the blow, then AE_HurtEnd.
    void Kick(Enemy& shell, float fromX) {
        fl::Entity* foot = rig.world.CreateEntity("Foot");
        foot->SetPosition({fromX, kStandY, 0});
        ASSERT_TRUE(shell.hurt->Hit(foot));
        rig.Frames(2);
        fl::Registry::SendOp(*shell.e, "AE_MoveStart");
        fl::Registry::SendOp(*shell.e, "AE_HurtEnd");
    }
    // Both are set by MakeShell and point at the shell built last; they stay null in a test that
    // builds none.
    frost::SnailShellMove* move = nullptr;
    frost::Shell* shellHit = nullptr;
};

TEST_F(ShellTest, KickedShellSlidesForExactlyItsStepCountThenRests) {
    rig.Floor();
    Enemy shell = MakeShell({0, kStandY}, 30);
    rig.Frames(3);
    EXPECT_FALSE(move->hitBC->Enabled()) << "harmless at rest";
    Kick(shell, -1);  // from the left
    EXPECT_EQ(move->simpleMoveDirection.x, 1);
    int steps = 0;
    // The cap of 100 ends the loop if the slide never does, and the count check then fails instead
    // of the test hanging. Speed is checked only while the slide is still on, since the frame that
    // ends it may already have changed the velocity.
    while (move->Sliding() && steps < 100) {
        rig.Frames(1);
        ++steps;
        if (move->Sliding()) EXPECT_NEAR(shell.V().x, 5, 0.01f);
    }
    EXPECT_EQ(steps, 30);
    // The movement's own walk state lasts until its input is cleared, one frame on.
    rig.Frames(1);
    EXPECT_EQ(shell.State(), UNITSTATE::IDLE);
    EXPECT_FALSE(move->hitBC->Enabled());
}

TEST_F(ShellTest, WallReversesTheShellOncePerContactWithABounce) {
    rig.Floor();
    rig.Box("Wall", {2.5f, 1}, {1, 2}, kGround);
    // The wall's near face is at 2.5 - 0.5 = 2. A budget of 200 steps outlasts the 60 frames
    // watched, so the slide cannot run out before the shell gets there.
    Enemy shell = MakeShell({0, kStandY}, 200);
    rig.Frames(3);
    Kick(shell, -1);
    int reversals = 0;
    float bounceVy = 0;
    for (int i = 0; i < 60; ++i) {
        const float before = move->simpleMoveDirection.x;
        rig.Frames(1);
        // Comparing the direction across a single frame catches each flip as it happens, and the
        // hop is read in that same frame, before gravity wears it down. A shell that flipped again
        // on every step of one contact would push the count past 1.
        if (move->simpleMoveDirection.x != before) {
            ++reversals;
            bounceVy = shell.V().y;
            // The bounce clip ends the hit state.
            fl::Registry::SendOp(*shell.e, "AE_HitEnd");
        }
    }
    EXPECT_EQ(reversals, 1);
    EXPECT_EQ(move->simpleMoveDirection.x, -1);
    EXPECT_GT(bounceVy, 0) << "hops off the wall at half the walk speed, less a step of gravity";
    EXPECT_LE(bounceVy, 2.5f);
    EXPECT_LT(shell.V().x, 0);
}

TEST_F(ShellTest, ShellHitsWhatItMeetsAndStops) {
    rig.Floor();
    // With its tactics off the victim does not walk away, so the shell has a still target 2 units
    // off.
    Enemy victim = rig.MakeEnemy({2, kStandY}, {.health = 3, .author = [](Enemy& e) { e.ai->SetEnableAI(false); }});
    Enemy shell = MakeShell({0, kStandY}, 200);
    rig.Frames(3);
    Kick(shell, -1);
    // Stops at the first change of health, so the checks below see the moment of impact and not
    // what follows it.
    for (int i = 0; i < 40 && victim.hurt->CurrentHealth() == 3; ++i) rig.Frames(1);
    EXPECT_EQ(victim.hurt->CurrentHealth(), 2);
    EXPECT_FALSE(move->Sliding()) << "the shell stops at its victim";
    EXPECT_LT(shell.hurt->CurrentHealth(), 5) << "and takes a blow itself";
    EXPECT_EQ(shell.hurt->IncomeAttackDirection(), -1) << "knocked back off the victim";
}

TEST_F(ShellTest, ShellPassingSomethingItCannotHurtSparksEveryStepOfTheOverlap) {
    rig.Floor();
    Enemy shell = MakeShell({0, kStandY}, 200);
    // A harmless thing of the player's layer over the shell's path, inside its hit area only.
    move->hitBC->SetSize({1.0f, 2.2f});
    fl::Entity* sign = rig.Box("Sign", {2, kStandY + 0.95f}, {0.4f, 0.2f}, unit_rig::kPlayer);
    // What the sign carries is not the sign: the shell strikes only what it touches.
    auto* carried = rig.world.CreateEntity("Carried", sign)->AddComponent<unit_rig::Breakable>();
    // Effects are counted by their tag at the end, so the template has to carry "Spark" as its tag
    // and not merely as its name.
    shellHit->hitVFX = fl::Template::FromJson("Spark", fl::Json::parse(R"({"name": "Spark", "tag": "Spark"})"),
                                              "Spark.json");
    rig.Frames(3);
    Kick(shell, -1);
    int overlapSteps = 0;
    for (int i = 0; i < 50; ++i) {
        rig.Frames(1);
        // The half widths add up to 0.5 + 0.2 = 0.7. The slightly tighter 0.69 leaves out grazing
        // frames at either end, which is why the upper bound below allows two more sparks than
        // counted steps.
        if (std::abs(shell.X() - 2) < 0.69f) ++overlapSteps;  // areas' half widths, less a step
    }
    // Past 3 the hit area's rear edge is beyond 2.5 and so clear of the sign, whose far edge is at
    // 2.2; the whole overlap has been counted.
    ASSERT_GT(shell.X(), 3) << "slid past the sign";
    EXPECT_TRUE(move->Sliding()) << "nothing it can hurt stops it";
    EXPECT_EQ(carried->blows, 0);
    const int sparks = static_cast<int>(rig.world.FindAllWithTag("Spark").size());
    EXPECT_GE(sparks, overlapSteps) << "one effect per physics step of the overlap";
    EXPECT_LE(sparks, overlapSteps + 2);
}

TEST(FlapTest, RemapAndFlapSpeed) {
    EXPECT_FLOAT_EQ(frost::UnitFlap::remap(-1, -1, 1, 0.5f, 1.75f), 0.5f);
    // Zero lies halfway through -1 to 1, so the result is halfway through the output range: 0.5 +
    // 0.5 * 1.25 = 1.125.
    EXPECT_FLOAT_EQ(frost::UnitFlap::remap(0, -1, 1, 0.5f, 1.75f), 1.125f);
    EXPECT_FLOAT_EQ(frost::UnitFlap::remap(1, -1, 1, 0.5f, 1.75f), 1.75f);
    EXPECT_FLOAT_EQ(frost::UnitFlap::remap(3, -1, 1, 0.5f, 1.75f), 1.75f) << "clamped";
}

// Borrows the fixture for its rig alone; no shell is built.
TEST_F(ShellTest, FlapLiftsByTheVerticalInput) {
    rig.Floor();
    frost::UnitFlap* flap = nullptr;
    Enemy flyer = rig.MakeEnemy({0, 4}, {.flying = true, .author = [&](Enemy& e) {
                                             e.ai->SetEnableAI(false);
                                             flap = e.e->AddComponent<frost::UnitFlap>();
                                             flap->defaultFlapSpeed = 2;
                                         }});
    rig.Frames(1);
    struct Case {
        float input, vy;
    };
    // The input is remapped to a factor from 0.5 to 1.75 and multiplied by the flap speed of 2: -1
    // gives 1, 0 gives 2.25 and 1 gives 3.5.
    for (Case c : {Case{-1, 1}, Case{0, 2.25f}, Case{1, 3.5f}}) {
        flyer.movement->OnMove({0.2f, c.input}, frost::MOVESOURCE::TACTICS);
        // Starting from a fall of -3 shows that the flap replaces the vertical speed and does not
        // add to it, while the sideways 0.7 must survive. No frame runs before the reading, so
        // neither gravity nor movement can blur it.
        flyer.body->SetVelocity({0.7f, -3});
        fl::Registry::SendOp(*flyer.e, "AE_Flap");
        EXPECT_FLOAT_EQ(flyer.V().y, c.vy) << "input " << c.input;
        EXPECT_FLOAT_EQ(flyer.V().x, 0.7f);
    }
}

class SpawnerTest : public enemy_rig::EnemyTest {
protected:
    // The stump is a unit trigger box standing on y 0, with the spawner and the mushroom trigger
    // on the same entity. The template's "Spawned" tag is what lets a test count the results.
    frost::EnemySpawner* MakeSpawner() {
        fl::Entity* e = rig.world.CreateEntity("Stump");
        e->SetPosition({0, 0.5f, 0});
        auto* bc = e->AddComponent<fl::BoxCollider>();
        bc->SetSize({1, 1});
        bc->SetTrigger(true);
        auto* spawner = e->AddComponent<frost::EnemySpawner>();
        spawner->enemyTemplate = fl::Template::FromJson("Spawned", fl::Json::parse(R"({
            "name": "Spawned", "layer": "Enemy", "tag": "Spawned",
            "components": [
                {"type": "Body", "bodyType": "dynamic", "gravityScale": 0, "freezeRotation": true},
                {"type": "BoxCollider", "size": [0.8, 0.8]},
                {"type": "UnitState"}, {"type": "UnitAnimator"}, {"type": "UnitSFX"}, {"type": "UnitVFX"},
                {"type": "UnitCollisions"}, {"type": "UnitMovement", "enableMovement": false},
                {"type": "UnitMain"}
            ]})"), "Spawned.json");
        e->AddComponent<frost::MushroomTrigger>();
        return spawner;
    }
};

TEST_F(SpawnerTest, SpawnedEnemyHopsUpAndToItsFacing) {
    frost::EnemySpawner* spawner = MakeSpawner();
    rig.Frames(1);
    int left = 0, right = 0;
    std::set<int> ups, sides;  // every whole speed of the ranges turns up in 40 spawns
    // If the speeds are drawn evenly, the chance that 40 spawns miss one of the three upward
    // speeds is about 3 * (2/3)^40, less than one in a million.
    for (int i = 0; i < 40; ++i) {
        fl::Entity* e = spawner->Spawn();
        ASSERT_NE(e, nullptr);
        const fl::Vec2 v = e->GetComponent<fl::Body>()->Velocity();
        const int facing = static_cast<int>(e->GetComponent<frost::UnitMovement>()->CurrentDirection());
        EXPECT_TRUE(v.y == 5 || v.y == 6 || v.y == 7) << v.y;
        // Multiplying by the facing folds both sides into one check: -3 while facing -1 gives 3,
        // and an enemy hopping backwards would give a negative number. Exact comparison works
        // because whole numbers this small are exact in a float.
        EXPECT_TRUE(v.x * facing == 2 || v.x * facing == 3) << v.x << " facing " << facing;
        (facing < 0 ? left : right)++;
        ups.insert(static_cast<int>(v.y));
        sides.insert(static_cast<int>(v.x * facing));
        // Clears each enemy before the next is spawned, so the spawns cannot pile up on one
        // another.
        rig.world.DestroyImmediate(e);
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_EQ(ups, (std::set<int>{5, 6, 7}));
    EXPECT_EQ(sides, (std::set<int>{2, 3}));
}

TEST_F(SpawnerTest, OnlyMushroomsFeedTheSpawner) {
    rig.Floor();
    MakeSpawner();
    // Both bodies share start, size, layer and speed, leaving the tag as the difference that
    // matters. The EntityRef is returned because a raw pointer would dangle once the mushroom is
    // destroyed, whereas the reference then tests false.
    auto drop = [&](const char* name, const char* tag) {
        fl::Entity* e = rig.Box(name, {0, 3}, {0.5f, 0.5f}, 9, tag);
        auto* body = e->AddComponent<fl::Body>();
        body->SetVelocity({0, -5});
        return fl::EntityRef(e);
    };
    fl::EntityRef rock = drop("Rock", "Untagged");
    fl::EntityRef mushroom = drop("Mushroom", "Mushroom");
    rig.Frames(40);
    EXPECT_FALSE(mushroom) << "eaten";
    EXPECT_TRUE(rock);
    // Exactly one: the rock yields nothing, and the mushroom is not spent twice while it overlaps
    // the stump.
    EXPECT_EQ(rig.world.FindAllWithTag("Spawned").size(), 1u);
}

}  // namespace
