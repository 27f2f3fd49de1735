/*
 * Checks when a waiting routine resumes and what ends it. A Stepper's routines and its update hook
 * write to one list of steps, so the list shows where in the frame each resume falls. A routine
 * runs up to its first wait inside StartRoutine; after that World::Frame resumes it: physics waits
 * after the step and before the update, frame waits after the update, and end-of-frame waits later
 * in the same frame.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"

using namespace fl;

namespace {

// A component whose routines write down when each step ran.
class Stepper : public Component {
public:
    std::vector<std::string> steps;
    int physicsSteps = 0;
    float deltaSeenAfterStep = -1;

    // Writes "first", waits once in the way that kind selects, then writes "resumed". The seconds
    // matter only to the two timed waits.
    Routine Waits(WaitKind kind, float seconds = 0) {
        steps.push_back("first");
        switch (kind) {
            case WaitKind::GAME_SECONDS: co_await WaitSeconds(seconds); break;
            case WaitKind::REAL_SECONDS: co_await WaitSecondsRealtime(seconds); break;
            case WaitKind::PHYSICS_STEP:
                co_await NextPhysicsStep();
                // Read straight after resuming, because the frame's own delta time is in force
                // again by the time the test could look.
                deltaSeenAfterStep = Time::DeltaTime();
                break;
            case WaitKind::FRAME: co_await NextFrame(); break;
            case WaitKind::END_OF_FRAME: co_await EndOfFrame(); break;
            default: break;
        }
        steps.push_back("resumed");
    }
    Routine Forever() {
        for (;;) {
            // The tick is written before the wait, so starting the routine already counts one.
            steps.push_back("tick");
            co_await NextFrame();
        }
    }
    Routine Parent() {
        steps.push_back("parent");
        // Awaiting another routine starts it at once and holds this one until it has finished.
        co_await Waits(WaitKind::FRAME);
        steps.push_back("parent done");
    }
    void OnPhysicsStep() override { ++physicsSteps; }
    void OnUpdate() override { steps.push_back("update"); }
};

class Routines : public ::testing::Test {
protected:
    World world;
    // Members are initialised in the order they are declared, so world must stay above this line.
    Stepper* s = world.CreateEntity("S")->AddComponent<Stepper>();
    std::vector<std::string> Steps(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }
};

TEST_F(Routines, FirstStepRunsInsideTheStartingCall) {
    s->StartRoutine(s->Waits(WaitKind::FRAME));
    EXPECT_EQ(s->steps, Steps({"first"}));
}

TEST_F(Routines, NextFrameResumesAfterTheNextFramesUpdate) {
    // Gets the first frame out of the way, so that the list then holds only what the routine and
    // one ordinary update write.
    world.Frame(0.01f);
    s->steps.clear();
    s->StartRoutine(s->Waits(WaitKind::FRAME));
    world.Frame(0.01f);
    EXPECT_EQ(s->steps, Steps({"first", "update", "resumed"}));
}

TEST_F(Routines, EndOfFrameResumesInTheSameFrameAfterUpdates) {
    world.Frame(0.01f);
    s->steps.clear();
    struct Starter : Component {
        Stepper* s;
        bool done = false;
        void OnUpdate() override {
            if (!done) s->StartRoutine(s->Waits(WaitKind::END_OF_FRAME));
            done = true;
        }
    };
    auto* st = world.CreateEntity("Starter")->AddComponent<Starter>();
    st->s = s;
    world.Frame(0.01f);  // Starter's first update starts it after the Stepper's update
    EXPECT_EQ(s->steps, Steps({"update", "first", "resumed"}));
}

TEST_F(Routines, PhysicsStepWaitResumesAfterTheStepAndReadsTheFixedStep) {
    s->StartRoutine(s->Waits(WaitKind::PHYSICS_STEP));
    world.Frame(0.005f);  // no step due yet
    EXPECT_EQ(s->steps, Steps({"first", "update"}));
    // 0.005 and 0.02 add up to more than a fixed step, so a step now falls due. Entries 0 and 1
    // are already "first" and "update", which puts the resume at index 2.
    world.Frame(0.02f);
    EXPECT_EQ(s->steps[2], "resumed") << "resumed after the step, before the frame's update";
    EXPECT_FLOAT_EQ(s->deltaSeenAfterStep, Time::FixedDeltaTime());
}

TEST_F(Routines, GameSecondsStopWithTimeScaleZeroButRealSecondsDoNot) {
    Time::SetTimeScale(0);
    auto* other = world.CreateEntity("O")->AddComponent<Stepper>();
    s->StartRoutine(s->Waits(WaitKind::GAME_SECONDS, 0.1f));
    other->StartRoutine(other->Waits(WaitKind::REAL_SECONDS, 0.1f));
    // 20 frames of 0.02 make 0.4 real seconds, well past the 0.1 wait, while game time stands
    // still.
    for (int i = 0; i < 20; ++i) world.Frame(0.02f);
    EXPECT_EQ(s->physicsSteps, 0) << "no physics steps while time is stopped";
    EXPECT_EQ(std::count(s->steps.begin(), s->steps.end(), "resumed"), 0);
    EXPECT_EQ(std::count(other->steps.begin(), other->steps.end(), "resumed"), 1);
    EXPECT_FLOAT_EQ(Time::GameTime(), 0.0f);
    Time::SetTimeScale(1);
    // 6 frames of 0.02 give 0.12 game seconds, enough for the wait that has been held up so far.
    for (int i = 0; i < 6; ++i) world.Frame(0.02f);
    EXPECT_EQ(std::count(s->steps.begin(), s->steps.end(), "resumed"), 1);
}

TEST_F(Routines, GameSecondsResumeOnceTheTimeHasPassed) {
    s->StartRoutine(s->Waits(WaitKind::GAME_SECONDS, 0.1f));
    // Four frames make 0.08 seconds, still short of 0.1. The fifth brings the time up to it.
    for (int i = 0; i < 4; ++i) world.Frame(0.02f);
    EXPECT_EQ(std::count(s->steps.begin(), s->steps.end(), "resumed"), 0);
    world.Frame(0.02f);
    EXPECT_EQ(std::count(s->steps.begin(), s->steps.end(), "resumed"), 1);
}

TEST_F(Routines, DeactivationAndStopAllEndRoutinesButDisablingTheComponentDoesNot) {
    s->StartRoutine(s->Forever());
    world.Frame(0.01f);
    s->SetEnabled(false);
    world.Frame(0.01f);
    // One tick from the start and one from each frame, including the frame in which the component
    // was disabled.
    EXPECT_EQ(std::count(s->steps.begin(), s->steps.end(), "tick"), 3);
    s->GetEntity()->SetActive(false);
    world.Frame(0.01f);
    EXPECT_EQ(std::count(s->steps.begin(), s->steps.end(), "tick"), 3);
    // Deactivating the entity removes the routine for good. Activating it again below does not
    // bring it back.
    EXPECT_EQ(world.Routines().Count(), 0);

    s->GetEntity()->SetActive(true);
    s->SetEnabled(true);
    s->StartRoutine(s->Forever());
    s->StopAllRoutines();
    world.Frame(0.01f);
    // The new routine adds the fourth tick inside StartRoutine and is stopped before any frame can
    // add a fifth.
    EXPECT_EQ(std::count(s->steps.begin(), s->steps.end(), "tick"), 4);
}

TEST_F(Routines, StopRoutineEndsOnlyThatOne) {
    RoutineId a = s->StartRoutine(s->Forever());
    auto* o = world.CreateEntity("O")->AddComponent<Stepper>();
    o->StartRoutine(o->Forever());
    s->StopRoutine(a);
    // StopRoutine also clears the id it was given, so a stopped routine's id tests false.
    EXPECT_FALSE(a);
    world.Frame(0.01f);
    EXPECT_EQ(std::count(s->steps.begin(), s->steps.end(), "tick"), 1);
    EXPECT_EQ(std::count(o->steps.begin(), o->steps.end(), "tick"), 2);
}

TEST_F(Routines, AwaitingARoutineWaitsForItsEnd) {
    s->StartRoutine(s->Parent());
    EXPECT_EQ(s->steps, Steps({"parent", "first"}));
    world.Frame(0.01f);
    // The inner routine ends and the outer one goes on within the same frame, with no extra frame
    // between them.
    EXPECT_EQ(s->steps, Steps({"parent", "first", "update", "resumed", "parent done"}));
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutines) {
    s->StartRoutine(s->Forever());
    world.Destroy(s->GetEntity());
    world.Frame(0.01f);
    EXPECT_EQ(world.Routines().Count(), 0);
}

}  // namespace
