// Assists on a real unit: coyote time lets a first jump through shortly after walking off a
// ledge, a jump buffer takes a press made shortly before landing; both only when set.
#include <gtest/gtest.h>

#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "game/units/assist_options.h"
#include "support/temp_dir.h"
#include "tests/units/unit_rig.h"

using frost::AssistOptions;
using frost::UNITSTATE;
using unit_rig::Hero;
using unit_rig::Rig;

namespace {

class Assists : public ::testing::Test {
protected:
    void SetUp() override {
        previous = fl::DataFolder::Path();
        fl::DataFolder::SetPath(dir.path.string());
    }
    void TearDown() override { fl::DataFolder::SetPath(previous); }
    testsupport::TempDir dir;
    std::string previous;
};

// The floor goes away under a standing hero, as when walking off a ledge; the press comes
// some physics steps (0.02 s each) later.
TEST_F(Assists, CoyoteTimeAllowsAFirstJumpShortlyAfterLeavingTheGroundOnlyWhenSet) {
    struct Case {
        float coyote;
        int stepsAfter;
        UNITSTATE result;
    };
    const Case cases[] = {
        {0.0f, 5, UNITSTATE::SECONDJUMP},  // off: the air jump, as designed
        {0.1f, 5, UNITSTATE::JUMP},        // 0.1 s after leaving the ledge
        {0.1f, 7, UNITSTATE::SECONDJUMP},  // too late
        {0.15f, 7, UNITSTATE::JUMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("coyote " + std::to_string(c.coyote) + ", " + std::to_string(c.stepsAfter) + " steps");
        AssistOptions::Store(AssistOptions::kCoyote, c.coyote);
        Rig rig;
        fl::Entity* floor = rig.Floor();
        Hero h = rig.MakeHero({0, unit_test::kStandY});
        rig.Frames(3);
        ASSERT_EQ(h.State(), UNITSTATE::IDLE);
        floor->SetActive(false);
        int left = -1;
        for (int i = 0; i < 20 && left < c.stepsAfter; ++i) {
            rig.Frames(1);
            if (h.State() == UNITSTATE::FALL) ++left;
        }
        ASSERT_EQ(h.State(), UNITSTATE::FALL);
        h.Op("OnJump", 1.0f);
        EXPECT_EQ(h.State(), c.result);
    }
}

// Dropped from 40 units; the press comes some steps before the landing step.
TEST_F(Assists, AJumpBufferTakesAPressMadeJustBeforeLandingOnlyWhenSet) {
    auto landingStep = [] {
        Rig rig;
        rig.Floor();
        Hero h = rig.MakeHero({0, 40});
        int steps = 0;
        bool fell = false;
        while (steps < 300 && !(fell && h.State() == UNITSTATE::IDLE)) {
            rig.Frames(1);
            ++steps;
            fell = fell || h.State() == UNITSTATE::FALL;
        }
        return steps;
    };
    AssistOptions::Store(AssistOptions::kBuffer, 0);
    const int land = landingStep();
    ASSERT_GT(land, 10);
    struct Case {
        float buffer;
        int stepsBefore;
        bool jumps;
    };
    const Case cases[] = {{0.0f, 3, false}, {0.1f, 3, true}, {0.1f, 8, false}, {0.15f, 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("buffer " + std::to_string(c.buffer) + ", " + std::to_string(c.stepsBefore) + " steps");
        AssistOptions::Store(AssistOptions::kBuffer, c.buffer);
        Rig rig;
        rig.Floor();
        Hero h = rig.MakeHero({0, 40}, {.author = [](Hero& x) { x.jump->allowDoubleJump = false; }});
        rig.Frames(land - c.stepsBefore);
        ASSERT_EQ(h.State(), UNITSTATE::FALL);
        h.Op("OnJump", 1.0f);
        EXPECT_EQ(h.State(), UNITSTATE::FALL) << "the press itself does nothing in the air";
        bool jumped = false;
        for (int i = 0; i < c.stepsBefore + 3; ++i) {
            rig.Frames(1);
            jumped = jumped || h.State() == UNITSTATE::JUMP;
        }
        EXPECT_EQ(jumped, c.jumps);
    }
}

TEST_F(Assists, SettingsAreOffByDefaultAndClampedToTheirRanges) {
    EXPECT_EQ(AssistOptions::CoyoteTime(), 0.0f);
    EXPECT_EQ(AssistOptions::JumpBuffer(), 0.0f);
    EXPECT_EQ(AssistOptions::GameSpeed(), 1.0f);
    AssistOptions::Store(AssistOptions::kCoyote, 0.4f);
    AssistOptions::Store(AssistOptions::kSpeed, 0.2f);
    EXPECT_FLOAT_EQ(AssistOptions::CoyoteTime(), 0.15f);
    EXPECT_FLOAT_EQ(AssistOptions::GameSpeed(), 0.5f);
}

}  // namespace
