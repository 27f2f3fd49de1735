/*
 * Checks how UnitAnimator passes trigger, bool and float requests on to the animator beside it.
 * The fixture builds one entity with a small controller and runs a frame; the tests then make
 * requests through unitAnimator and read the effect back from the shared animator. The last test
 * builds its own world to cover an entity without an animator.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "tests/units/unit_world.h"

using namespace frost;

namespace {

class UnitAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto controller = fl::AnimatorController::FromJson("UnitsTest", fl::Json::parse(R"({
            "parameters": [
                {"name": "Idle", "type": "trigger"}, {"name": "grounded", "type": "bool"},
                {"name": "Walk", "type": "trigger"}, {"name": "isFalling", "type": "float"},
                {"name": "Fall", "type": "trigger"}
            ],
            "states": [{"name": "Idle", "clip": {"length": 1}}]
        })"), "UnitsTest.json");
        fl::Entity* e = world.CreateEntity("Hero");
        // Kept inactive until the controller is set and both components are attached, so
        // UnitAnimator finds a ready animator when it wakes.
        e->SetActive(false);
        animator = e->AddComponent<fl::Animator>();
        animator->SetController(controller);
        unitAnimator = e->AddComponent<UnitAnimator>();
        e->SetActive(true);
        world.Frame(0.02f);
    }

    // The triggers pending on the animator, in parameter order.
    std::vector<std::string> Pending() const {
        // Looks only at the controller's three triggers; one added there must be added to this
        // list too, or it would stay unseen.
        std::vector<std::string> out;
        for (const char* t : {"Idle", "Walk", "Fall"})
            if (animator->IsTriggerSet(t)) out.push_back(t);
        return out;
    }

    fl::World world;  // no animation system: triggers stay pending until reset
    fl::Animator* animator = nullptr;
    UnitAnimator* unitAnimator = nullptr;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(UnitAnimatorTest, FindsTheAnimatorOnItsEntity) { EXPECT_EQ(unitAnimator->animator, animator); }

TEST_F(UnitAnimatorTest, RepeatIsIgnoredAndEveryRequestResetsTheOthers) {
    unitAnimator->SetAnimatorTrigger("Fall");
    EXPECT_EQ(Pending(), Names{"Fall"});

    // Consumed by a transition; asking again does not set it again.
    animator->ResetTrigger("Fall");
    unitAnimator->SetAnimatorTrigger("Fall");
    EXPECT_EQ(Pending(), Names{});
    EXPECT_EQ(unitAnimator->newTriggerName, "Fall");

    // Triggers set by other code are reset too, but do not count as the last request.
    animator->SetTrigger("Walk");
    // "Fall" is also the last name requested, but here it is set directly on the animator.
    animator->SetTrigger("Fall");
    animator->SetBool("grounded", true);
    // "Idle" differs from the last request, so it goes through: Walk and Fall are cleared, while
    // the bool keeps its value.
    unitAnimator->SetAnimatorTrigger("Idle");
    EXPECT_EQ(Pending(), Names{"Idle"});
    EXPECT_TRUE(animator->GetBool("grounded"));

    // Accepted again because "Idle" came in between: a request is compared with the latest one
    // only.
    unitAnimator->SetAnimatorTrigger("Fall");
    EXPECT_EQ(Pending(), Names{"Fall"});
    EXPECT_EQ(unitAnimator->oldTriggerName, "Fall");
}

TEST_F(UnitAnimatorTest, BoolAndFloatGoStraightThrough) {
    unitAnimator->SetAnimatorBool("grounded", true);
    unitAnimator->SetAnimatorFloat("isFalling", -0.5f);
    EXPECT_TRUE(animator->GetBool("grounded"));
    EXPECT_FLOAT_EQ(animator->GetFloat("isFalling"), -0.5f);
    EXPECT_EQ(unitAnimator->oldTriggerName, "");
}

TEST(UnitAnimator, WithoutAnAnimatorReportsAtCreationAndFirstActivation) {
    fl::World world;
    fl::LogCapture log;
    auto* ua = world.CreateEntity("Statue")->AddComponent<UnitAnimator>();
    // The entity is active from the start, so the first report comes before any frame has run.
    EXPECT_EQ(log.CountExact("No animator found inside Statue"), 1);
    world.Frame(0.02f);
    // The count is a running total: one from creation plus one from this frame.
    EXPECT_EQ(log.CountExact("No animator found inside Statue"), 2);
    ua->SetAnimatorTrigger("Idle");  // nothing to drive, and no crash
    ua->SetAnimatorBool("grounded", true);
    ua->SetAnimatorFloat("isFalling", 1);
    EXPECT_EQ(ua->animator, nullptr);
}
