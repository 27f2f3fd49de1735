/*
 * Pins down the rules of UnitState: its starting values, how a write shifts the current value into
 * the previous one, and when writes stop being accepted. Most tests use a bare UnitState with no
 * entity or world, since the shifting needs neither. The last test needs both, because the default
 * layer is taken from the entity when the world runs its first frame.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/units/unit_state.h"

using namespace frost;
using enum UNITSTATE;

namespace {

// One write and the pair of values expected right after it; a refused write is expressed by
// repeating the pair of the step before.
struct Step {
    UNITSTATE write;
    UNITSTATE current;
    UNITSTATE previous;
};

// The steps build on each other and on whatever the caller wrote before. The checks don't stop the
// loop, so the index in the message tells which write went wrong.
void RunSequence(UnitState& s, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        s.SetCurrentState(steps[i].write);
        EXPECT_EQ(s.CurrentState(), steps[i].current) << "after write " << i;
        EXPECT_EQ(s.PreviousState(), steps[i].previous) << "after write " << i;
    }
}

}  // namespace

TEST(UnitState, FreshStateMatchesTheTable) {
    UnitState s;
    EXPECT_EQ(s.CurrentState(), IDLE);
    EXPECT_EQ(s.PreviousState(), IDLE);
    EXPECT_FALSE(s.CurrentGroundedState());
    EXPECT_FALSE(s.PreviousGroundedState());
    EXPECT_EQ(s.SurfaceMaterial(), "");
    EXPECT_FALSE(s.OnPlatform());
    EXPECT_FALSE(s.Flying());
    EXPECT_FALSE(s.Slime());
    EXPECT_EQ(s.DefaultLayer(), 0);
    EXPECT_FALSE(s.IsStateChanged());

    EXPECT_EQ(s.StatesReadyToFall(), (StateSet{IDLE, WALK, FALL}));
    EXPECT_EQ(s.StatesReadyToRotate(), (StateSet{IDLE, WALK, JUMP, SECONDJUMP, FALL, ATTACK, HIDE}));
    EXPECT_EQ(s.StatesNoRotate(), (StateSet{WALLJUMP, WALLSLIDE, FREEZED}));
    EXPECT_EQ(s.StatesWithoutSpeedCalculation(), (StateSet{WALLJUMP, SLEEP, HIDE, FREEZED}));
    EXPECT_EQ(s.StatesWithNoMove(), (StateSet{ATTACK, HURT, STUNNED, FREEZED, DEATH}));
    EXPECT_EQ(s.StatesReadyToAttack(), (StateSet{IDLE, WALK, ATTACK}));
    EXPECT_EQ(s.StatesReadyToThrow(), (StateSet{IDLE, WALK, FALL, JUMP}));
    EXPECT_EQ(s.StatesReadyToHurt(), (StateSet{IDLE, WALK, JUMP, WALLJUMP, SECONDJUMP, FALL, WALLSLIDE, CLIMBSTAIRS,
                                               ATTACK, STUNNED, SLEEP}));
    EXPECT_EQ(s.StatesReadyToHitDown(), (StateSet{IDLE, WALK, JUMP, JUMPDOWN, WALLJUMP, SECONDJUMP, FALL, ATTACK}));
}

// The lock depends on the previous state being DEATH, not the current one. That is why FALL is
// still accepted straight after DEATH: it moves DEATH into previous, and from then on IDLE and
// WALK change neither value.
TEST(UnitState, HurtThenDeathThenFallLocksTheState) {
    UnitState s;
    s.SetCurrentState(HURT);  // previous IDLE, current HURT
    ASSERT_EQ(s.PreviousState(), IDLE);
    RunSequence(s, {{DEATH, DEATH, HURT}, {FALL, FALL, DEATH}, {IDLE, FALL, DEATH}, {WALK, FALL, DEATH}});
}

TEST(UnitState, DeathWrittenTwiceLocks) {
    UnitState s;
    s.SetCurrentState(WALK);
    // The second DEATH is accepted and shifts the first into previous, which closes the lock.
    RunSequence(s, {{DEATH, DEATH, WALK}, {DEATH, DEATH, DEATH}, {IDLE, DEATH, DEATH}});
}

TEST(UnitState, WritingTheCurrentValueIsAcceptedAndIsNoChange) {
    UnitState s;
    s.SetCurrentState(FALL);
    EXPECT_TRUE(s.IsStateChanged());
    // An equal value still shifts: the pair goes from IDLE, FALL to FALL, FALL, so the change flag
    // drops.
    s.SetCurrentState(FALL);
    EXPECT_EQ(s.PreviousState(), FALL);
    EXPECT_FALSE(s.IsStateChanged());

    s.SetCurrentState(JUMP);
    // Copies current into previous without a new write, turning FALL, JUMP into JUMP, JUMP.
    s.UpdatePreviousState();
    EXPECT_EQ(s.PreviousState(), JUMP);
    EXPECT_FALSE(s.IsStateChanged());
}

TEST(UnitState, PreviousStateWriteTouchesOnlyPrevious) {
    UnitState s;
    s.SetCurrentState(JUMPDOWN);
    s.SetPreviousState(DEATH);
    EXPECT_EQ(s.CurrentState(), JUMPDOWN);
    s.SetCurrentState(IDLE);  // the lock follows the previous state, however it got there
    EXPECT_EQ(s.CurrentState(), JUMPDOWN);
}

TEST(UnitState, GroundedWriteShiftsEveryTime) {
    // Run from both starting values to show that just the last two writes count.
    for (bool before : {false, true}) {
        UnitState s;
        s.SetCurrentGroundedState(before);
        s.SetCurrentGroundedState(true);
        s.SetCurrentGroundedState(false);
        EXPECT_FALSE(s.CurrentGroundedState()) << "before " << before;
        EXPECT_TRUE(s.PreviousGroundedState()) << "before " << before;
    }
    UnitState s;
    s.SetCurrentGroundedState(true);
    s.SetCurrentGroundedState(true);  // a repeated value shifts too
    EXPECT_TRUE(s.PreviousGroundedState());
}

TEST(UnitState, DefaultLayerIsTheLayerAtFirstActivation) {
    fl::World world;
    fl::Entity* e = world.CreateEntity("Unit");
    e->SetLayer(7);
    auto* s = e->AddComponent<UnitState>();
    EXPECT_EQ(s->DefaultLayer(), 0);
    world.Frame(0.02f);
    EXPECT_EQ(s->DefaultLayer(), 7);
    // A later layer change must not replace the recorded value, so 7 is expected again after
    // another frame.
    e->SetLayer(3);
    world.Frame(0.02f);
    EXPECT_EQ(s->DefaultLayer(), 7);
}
