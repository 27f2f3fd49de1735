/*
 * Steps the light fader, the colour fader and the light blinker through 0.02 s frames and checks
 * the intensities and colours they leave behind. A counter component is bound to the fader's
 * finish event by name; on each call it also records the watched lights, which shows whether they
 * had their final values before the event went out. Waiting loops stop at the first report or at a
 * frame limit, so a fade that never ends fails its test instead of hanging it.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/dressing/color_fader.h"
#include "game/dressing/ligh_fader.h"
#include "game/dressing/light_blinker.h"

using namespace fl;
using namespace frost;

namespace {

// Counts the calls a bound event makes to it.
class FinishCounter : public Component {
    FL_COMPONENT(FinishCounter)
public:
    int calls = 0;
    // One entry per call, taken inside the callback, so it holds the intensities at the moment of
    // the report and not those of a later frame.
    std::vector<std::vector<float>> snapshots;
    std::vector<Light2D*> watch;
    void Finished() {
        ++calls;
        std::vector<float> s;
        for (auto* l : watch) s.push_back(l->Intensity());
        snapshots.push_back(s);
    }
};

}  // namespace

FL_DESCRIBE(FinishCounter) { type.Op("Finished", &FinishCounter::Finished); }

namespace {

class Faders : public ::testing::Test {
protected:
    // The declaration order counts: holder is created in world, and counter is added to holder.
    World world;
    Entity* holder = world.CreateEntity("Holder");
    FinishCounter* counter = holder->AddComponent<FinishCounter>();

    // Also makes the counter watch these lights in place of any earlier ones, so a second call
    // changes what the snapshots hold.
    std::vector<Light2D*> Lights(int n, float intensity) {
        std::vector<Light2D*> out;
        for (int i = 0; i < n; ++i) {
            auto* l = world.CreateEntity("Lamp" + std::to_string(i))->AddComponent<Light2D>();
            l->SetIntensity(intensity);
            out.push_back(l);
        }
        counter->watch = out;
        return out;
    }
    // Binds by name, so the strings have to match the FL_DESCRIBE registration; the empty argument
    // is there because Finished takes none.
    void Wire(BoundEvent& e) { e.AddCall({holder, "FinishCounter", "Finished", {}}); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.02f);
    }
};

TEST_F(Faders, OneByOneBringsEachLightToTheTargetInTurnAndReportsOnceAtTheEnd) {
    auto* f = holder->AddComponent<LighFader>();
    f->lightsList = Lights(3, 0.0f);
    f->fadeType = FADESEQUENCE::ONEBYONE;
    f->intensityTarget = 2.0f;
    f->fadeSpeed = 5.0f;
    Wire(f->OnFadeFinished);
    world.Frame(0.02f);
    f->FadeAllLights();
    // While light 0 is moving the others wait.
    Steps(3);
    EXPECT_GT(f->lightsList[0]->Intensity(), 0.0f);
    EXPECT_EQ(f->lightsList[1]->Intensity(), 0.0f);
    bool sawLight1MovingWithLight0Done = false;
    // The flag needs only one frame in which light 1 has started and light 2 has not; in it light
    // 0 must be exactly on 2.0, not merely close.
    for (int i = 0; i < 400 && counter->calls == 0; ++i) {
        world.Frame(0.02f);
        if (f->lightsList[1]->Intensity() > 0 && f->lightsList[2]->Intensity() == 0)
            sawLight1MovingWithLight0Done |= f->lightsList[0]->Intensity() == 2.0f;
    }
    EXPECT_TRUE(sawLight1MovingWithLight0Done);
    ASSERT_EQ(counter->calls, 1);
    EXPECT_EQ(counter->snapshots[0], std::vector<float>({2.0f, 2.0f, 2.0f}));
    // Runs on after the end to catch a second report.
    Steps(20);
    EXPECT_EQ(counter->calls, 1);
}

// Lights faded together move as one, end on the target from within 0.1 of it and report once.
TEST_F(Faders, SimultaneousFadeMovesTheLightsAsOneAndSetsThemOnTheTargetAtTheEnd) {
    // fadeType is not set here: the test relies on the default being the simultaneous fade.
    auto* f = holder->AddComponent<LighFader>();
    f->lightsList = Lights(3, 0.0f);
    f->intensityTarget = 2.0f;
    f->fadeSpeed = 5.0f;
    Wire(f->OnFadeFinished);
    world.Frame(0.02f);
    f->FadeAllLights();
    float last = 0;
    for (int i = 0; i < 400 && counter->calls == 0; ++i) {
        // Read before the frame is run, so when the loop ends this still holds the intensity from
        // before the finishing step.
        last = f->lightsList[0]->Intensity();
        for (auto* l : f->lightsList) ASSERT_EQ(l->Intensity(), last) << "step " << i;
        world.Frame(0.02f);
    }
    ASSERT_EQ(counter->calls, 1);
    EXPECT_GT(last, 1.9f) << "the last step before the end came within 0.1";
    EXPECT_LT(last, 2.0f);
    EXPECT_EQ(counter->snapshots[0], std::vector<float>({2.0f, 2.0f, 2.0f}));
}

TEST_F(Faders, ThreeSingleFadesRunTogetherAndReportThreeTimes) {
    auto* f = holder->AddComponent<LighFader>();
    f->lightsList = Lights(3, 0.0f);
    f->intensityTarget = 1.5f;
    f->fadeSpeed = 5.0f;
    Wire(f->OnFadeFinished);
    world.Frame(0.02f);
    // Each FadeLight is a fade of its own with its own report, so three calls give three reports
    // where FadeAllLights gives one.
    f->FadeLight(0);
    f->FadeLight(1);
    f->FadeLight(2);
    Steps(2);
    for (auto* l : f->lightsList) EXPECT_GT(l->Intensity(), 0.0f);
    Steps(200);
    EXPECT_EQ(counter->calls, 3);
    for (auto* l : f->lightsList) EXPECT_EQ(l->Intensity(), 1.5f);
}

TEST_F(Faders, ALightWithinTheToleranceIsSetAndReportsAtOnce) {
    auto* f = holder->AddComponent<LighFader>();
    f->lightsList = Lights(1, 0.95f);
    f->intensityTarget = 1.0f;
    Wire(f->OnFadeFinished);
    // 0.95 is 0.05 short of the target, inside the tolerance, so the light is set and the event
    // fires within this call, with no frame run.
    f->FadeLight(0);
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(f->lightsList[0]->Intensity(), 1.0f);
}

TEST_F(Faders, BadLightNumberAndEmptySimultaneousFadeAreErrors) {
    auto* f = holder->AddComponent<LighFader>();
    Wire(f->OnFadeFinished);
    LogCapture log;
    // The list is empty, so even index 0 is out of range. This call and the simultaneous fade
    // below log one error each and report no finish.
    f->FadeLight(0);
    f->FadeAllLights();
    EXPECT_EQ(log.CountOf(LogLevel::ERROR), 2);
    EXPECT_EQ(counter->calls, 0);
    f->fadeType = FADESEQUENCE::ONEBYONE;
    f->FadeAllLights();  // nothing to wait for: reports at once
    EXPECT_EQ(counter->calls, 1);
}

// Sprites fade one after another or together; however fast the fade, no step passes the
// target, and the end is reported once, with every sprite on the target.
TEST_F(Faders, ColourFadesStayBetweenStartAndTargetInTheirOrderAndEndOnTheTarget) {
    // At speed 200 a 0.02 s frame gives a factor of 4, far beyond the 0.8 of alpha between start
    // and target, so a step that was not limited would overshoot.
    struct Case {
        FADESEQUENCE type;
        float speed;
    } cases[] = {{FADESEQUENCE::ONEBYONE, 5}, {FADESEQUENCE::SIMULTANEOUSLY, 5},
                 {FADESEQUENCE::ONEBYONE, 200}, {FADESEQUENCE::SIMULTANEOUSLY, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " at " + std::to_string(c.speed));
        // A new world for each case keeps the fader and counter of the previous one from running
        // on.
        World w;
        Entity* e = w.CreateEntity("Gems");
        auto* count = e->AddComponent<FinishCounter>();
        auto* f = e->AddComponent<ColorFader>();
        for (int i = 0; i < 2; ++i) f->lightsList.push_back(w.CreateEntity("Gem")->AddComponent<SpriteRenderer>());
        f->fadeType = c.type;
        f->colorTarget = {1, 1, 1, 0.2f};
        f->fadeSpeed = c.speed;
        f->OnFadeFinished.AddCall({e, "FinishCounter", "Finished", {}});
        w.Frame(0.02f);  // a frame time for the first step
        f->FadeAllSprites();
        const float second = f->lightsList[1]->GetColor().a;
        EXPECT_LT(f->lightsList[0]->GetColor().a, 1.0f) << "the first step is taken at once";
        if (c.type == FADESEQUENCE::ONEBYONE) EXPECT_EQ(second, 1.0f) << "the second waits for the first";
        else EXPECT_EQ(second, f->lightsList[0]->GetColor().a);
        for (int i = 0; i < 400 && count->calls == 0; ++i) {
            for (auto* sprite : f->lightsList) {
                // The small slack allows for float rounding when a step lands on the target.
                ASSERT_GE(sprite->GetColor().a, 0.2f - 1e-6f) << "step " << i;
                ASSERT_LE(sprite->GetColor().a, 1.0f) << "step " << i;
            }
            w.Frame(0.02f);
        }
        ASSERT_EQ(count->calls, 1);
        for (auto* sprite : f->lightsList) EXPECT_NEAR(sprite->GetColor().a, 0.2f, 1e-4f);
        for (int i = 0; i < 20; ++i) w.Frame(0.02f);
        EXPECT_EQ(count->calls, 1);
    }
}

TEST_F(Faders, ColourFadeEndsOnTheToleranceNotOnExactEquality) {
    auto* sprite = world.CreateEntity("Sprite")->AddComponent<SpriteRenderer>();
    auto* f = holder->AddComponent<ColorFader>();
    f->lightsList = {sprite};
    f->colorTarget = {1, 1, 1, 0.2f};
    f->fadeSpeed = 10.0f;
    Wire(f->OnFadeFinished);
    // A single colour fade ends differently from FadeAllSprites: it stops once the colour is
    // within tolerance and does not write the target.
    f->FadeColor(0);
    for (int i = 0; i < 500 && counter->calls == 0; ++i) world.Frame(0.02f);
    ASSERT_EQ(counter->calls, 1);
    Color c = sprite->GetColor();
    EXPECT_TRUE(ColorFader::SameColor(c, f->colorTarget));
    EXPECT_NE(c.a, 0.2f) << "the last stepped colour stays; no snap to the target";
    EXPECT_EQ(c.r, 1.0f);
}

TEST_F(Faders, BlinkerFirstDimsTowardsZeroThenFlickersInsideItsRange) {
    auto* light = Lights(1, 1.0f)[0];
    auto* b = holder->AddComponent<LightBlinker>();
    b->lightSource = light;
    b->fadeSpeed = 4.0f;
    world.Frame(0.02f);
    EXPECT_LT(light->Intensity(), 1.0f);
    // Starts outside any plausible intensity, so the first sample replaces both.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 2000; ++i) {
        world.Frame(0.02f);
        // Skips about the first 12 s, because the opening dim towards zero may leave the range
        // that the flicker has to keep.
        if (i > 600) {
            lowest = std::min(lowest, light->Intensity());
            highest = std::max(highest, light->Intensity());
        }
    }
    EXPECT_GE(lowest, b->intensityMin - 0.01f);
    EXPECT_LE(highest, b->intensityMax + 0.01f);
    EXPECT_GT(highest - lowest, b->intensityShift / 2) << "it keeps drawing new targets";
}

TEST_F(Faders, BlinkerWithATooNarrowRangeWarnsInsteadOfHanging) {
    auto* light = Lights(1, 0.0f)[0];
    auto* b = holder->AddComponent<LightBlinker>();
    b->lightSource = light;
    b->intensityMin = 0.0f;
    b->intensityMax = 0.1f;
    // No two values between 0 and 0.1 lie 0.5 apart, so a search for a new target that far from
    // the last would never end. One warning in three frames shows it is not repeated each frame.
    b->intensityShift = 0.5f;
    LogCapture log;
    Steps(3);
    EXPECT_EQ(log.CountOf(LogLevel::WARNING), 1);
}

}  // namespace
