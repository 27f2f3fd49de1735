/*
 * Drives an Animator through a small controller written as JSON and checks which state, sprite and
 * events come out. A Rig builds a world with one entity carrying the renderer, the event recorder
 * and the animator; time reaches the animator either through World::Frame and the animation system
 * or directly through Animator::Update. Events come back by name to EventLog, whose list shows
 * their order and number. Sprites must be registered before a controller is parsed, because clips
 * look up their frames by name at that point. The last tests leave the rig aside and check the
 * messages of refused controllers and the loading of two shipped ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/pixel_art.h"
#include "engine/render/sprite_renderer.h"

using namespace fl;

namespace {

// Records every animation event it receives, with its argument.
class EventLog : public Component {
    FL_COMPONENT(EventLog)
public:
    std::vector<std::string> seen;
    void AE_Start() { seen.push_back("Start"); }
    void AE_Hit(int n) { seen.push_back("Hit " + std::to_string(n)); }
    void AE_Sound(const std::string& s) { seen.push_back("Sound " + s); }
    // to_string gives six decimals, so 0.5 becomes 0.500000 and the first four characters leave
    // 0.50.
    void AE_Scale(float f) { seen.push_back("Scale " + std::to_string(f).substr(0, 4)); }
    void AE_Step() { seen.push_back("Step"); }
    void AE_Tick() { seen.push_back("Tick"); }
};

}  // namespace

// A clip names its event function as text, and these are the names the clips in kController use.
// The member's parameter decides which argument of the event it gets: none, the int, the string or
// the float.
FL_DESCRIBE(EventLog) {
    type.Op("AE_Start", &EventLog::AE_Start)
        .Op("AE_Hit", &EventLog::AE_Hit)
        .Op("AE_Sound", &EventLog::AE_Sound)
        .Op("AE_Scale", &EventLog::AE_Scale)
        .Op("AE_Step", &EventLog::AE_Step)
        .Op("AE_Tick", &EventLog::AE_Tick);
}

namespace {

// The sprite registry is shared by the whole test program while a Rig is built many times, so the
// flag lets the frames be added only once.
void AddFrames() {
    static bool done = false;
    if (done) return;
    done = true;
    // One palette entry, then six sprites of a single pixel each. The tests compare sprite names,
    // so the picture itself does not matter.
    std::string text = "palette\n k #000000\n";
    for (const char* n : {"t_idle_0", "t_idle_1", "t_attack_0", "t_attack_1", "t_attack_2", "t_attack_3"})
        text += std::string("sprite ") + n + "\n k\nend\n";
    for (auto& s : PixelArt::Parse(text, "anim_test.px")) Sprites::Add(s);
}

// Idle loops (0.4 s, a Tick at 0.1); Attack plays once (0.4 s) with events, then returns
// to Idle at its end; Hurt is reached from any state.
const char* kController = R"({
  "parameters": [ {"name": "Attack", "type": "trigger"}, {"name": "Hurt", "type": "trigger"},
                  {"name": "Run", "type": "bool"}, {"name": "isFalling", "type": "float"} ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"frameRate": 5, "frames": ["t_idle_0", "t_idle_1"],
                             "events": [{"time": 0.1, "function": "AE_Tick"}]}},
    {"name": "Attack", "clip": {"frameRate": 10, "loop": false,
        "frames": {"prefix": "t_attack_", "count": 4},
        "events": [{"time": 0.25, "function": "AE_Sound", "string": "swing"},
                   {"time": 0.0, "function": "AE_Start"},
                   {"time": 0.1, "function": "AE_Hit", "int": 1},
                   {"time": 0.2, "function": "AE_Hit", "int": 2},
                   {"time": 0.4, "function": "AE_Scale", "float": 0.5}]}},
    {"name": "Hurt", "clip": {"frameRate": 10, "loop": false, "frames": ["t_idle_0"]}},
    {"name": "Fall", "clip": {"frameRate": 10, "frames": ["t_idle_1"]}},
    {"name": "Run", "clip": {"frameRate": 10, "length": 0.5, "frames": ["t_idle_0"],
                             "events": [{"time": 0.0, "function": "AE_Step"}]}}
  ],
  "transitions": [
    {"from": "Any", "to": "Hurt", "conditions": ["Hurt"]},
    {"from": "Idle", "to": "Attack", "conditions": ["Attack"]},
    {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Idle", "to": "Fall", "conditions": [{"parameter": "isFalling", "mode": "greater", "threshold": 0.1}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Run", "mode": "if"}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Run", "mode": "ifNot"}]},
    {"from": "Hurt", "to": "Idle", "hasExitTime": true, "exitTime": 1}
  ]
})";

struct Rig {
    World world;
    Entity* e;
    Animator* animator;
    SpriteRenderer* renderer;
    EventLog* log;
    Rig() {
        AddFrames();
        Time::SetMaximumDeltaTime(2.0f);  // let one frame span a whole clip
        e = world.CreateEntity("Hero");
        renderer = e->AddComponent<SpriteRenderer>();
        log = e->AddComponent<EventLog>();
        animator = e->AddComponent<Animator>();
        animator->SetController(AnimatorController::FromJson("Test", Json::parse(kController), "test.json"));
        // Needed for World::Frame to move the animator. Tests that call Update on the animator
        // directly do not depend on it.
        world.AddSystem<AnimationSystem>(world);
    }
    std::string Sprite() const { return renderer->sprite ? renderer->sprite->name : ""; }
};

TEST(Animator, TriggerTransitionAndEventsInOrderWithinOneLongFrame) {
    Rig r;
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    // No frame has run yet: setting the controller alone enters the default state and shows its
    // first sprite.
    EXPECT_EQ(r.Sprite(), "t_idle_0");
    // The trigger is taken before the frame's time is spent, so all of the 0.45 s counts from the
    // start of Attack. The sound at 0.25 stands first in the JSON but is heard fourth, and the
    // event at 0.4, exactly on the clip's end, still fires before the state is left.
    r.animator->SetTrigger("Attack");
    // 0.45 s: all of Attack (0.4 s, events sorted by time), back to Idle for 0.05 s.
    r.world.Frame(0.45f);
    EXPECT_EQ(r.log->seen, (std::vector<std::string>{"Start", "Hit 1", "Hit 2", "Sound swing", "Scale 0.50"}));
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(r.animator->IsTriggerSet("Attack"));  // consumed
    // 0.45 - 0.4 leaves 0.05 s in Idle, an eighth of its clip. That is short of the Tick at 0.1,
    // which is why the list above ends with Scale.
    EXPECT_NEAR(r.animator->NormalizedTime(), 0.05f / 0.4f, 1e-4);
    r.world.Frame(0.1f);  // Idle passes its Tick at 0.1
    EXPECT_EQ(r.log->seen.back(), "Tick");
}

TEST(Animator, ClipFramesFollowTimeAndHoldOnTheLastFrame) {
    Rig r;
    r.animator->SetTrigger("Attack");
    struct Step {
        float dt;
        const char* sprite;
    } steps[] = {{0.0f, "t_attack_0"}, {0.15f, "t_attack_1"}, {0.1f, "t_attack_2"}, {0.1f, "t_attack_3"}};
    // The steps add up to clip times 0, 0.15, 0.25 and 0.35. Apart from the first they fall in the
    // middle of a 0.1 s frame, so rounding cannot tip them into a neighbour. The step of zero
    // still takes the trigger and shows the first attack sprite.
    for (auto& s : steps) {
        r.animator->Update(s.dt);
        EXPECT_EQ(r.Sprite(), s.sprite) << "after +" << s.dt;
    }
    // Speed scales time: at half speed 0.1 s is 0.05 s of clip.
    r.animator->Play("Attack");
    // Play has put Attack back to its beginning from 0.35 s. The two updates then reach clip times
    // 0.05 and 0.1, and the second is exactly where the next sprite begins.
    r.animator->SetSpeed(0.5f);
    r.animator->Update(0.1f);
    EXPECT_EQ(r.Sprite(), "t_attack_0");
    r.animator->Update(0.1f);
    EXPECT_EQ(r.Sprite(), "t_attack_1");
}

TEST(Animator, ALoopingClipFiresItsEventOncePerLoopHoweverTheFramesFall) {
    // Idle is 0.4 s with a Tick at 0.1: in 1.0 s the clip passes 0.1, 0.5 and 0.9.
    struct Case {
        const char* what;
        std::vector<float> frames;
        size_t ticks;
    } cases[] = {
        {"small frames", std::vector<float>(10, 0.1f), 3},
        {"one long frame", {1.0f}, 3},
        {"frames ending on the event", {0.1f, 0.4f, 0.4f}, 3},
        {"frames just short of it", {0.09f, 0.4f}, 1},
    };
    for (const Case& c : cases) {
        // A new rig per case, because the event list and the clip time would otherwise carry over.
        // In the third case the frames end at 0.1, 0.5 and 0.9, so an event on a border must not
        // fire again in the following frame. In the last they end at 0.09 and 0.49, passing only
        // the event at 0.1.
        Rig r;
        for (float dt : c.frames) r.animator->Update(dt);
        EXPECT_EQ(r.log->seen.size(), c.ticks) << c.what;
    }
    // An event at time 0 fires when the state begins and at every loop start.
    Rig run;
    run.animator->SetBool("Run", true);
    run.animator->Update(1.2f);  // 0, 0.5, 1.0
    EXPECT_EQ(run.log->seen, (std::vector<std::string>{"Step", "Step", "Step"}));
    // Run is 0.2 s into its third loop here. Its way back to Idle has a condition and no exit
    // time, so it leaves in the middle of the loop.
    run.animator->SetBool("Run", false);
    run.animator->Update(0.01f);
    EXPECT_EQ(run.animator->CurrentStateName(), "Idle");
}

TEST(Animator, ADisabledAnimatorFiresNothingAndKeepsItsFrame) {
    Rig r;
    r.animator->SetTrigger("Attack");
    r.world.Frame(0.15f);
    ASSERT_EQ(r.Sprite(), "t_attack_1");
    size_t events = r.log->seen.size();
    float t = r.animator->NormalizedTime();
    r.animator->SetEnabled(false);
    // One second in all, more than twice the length of Attack, so any time leaking through would
    // finish the clip and fire its remaining events.
    for (int i = 0; i < 10; ++i) r.world.Frame(0.1f);
    EXPECT_EQ(r.log->seen.size(), events);
    EXPECT_EQ(r.Sprite(), "t_attack_1");
    // Compared exactly, not nearly: while disabled the time must not be touched at all.
    EXPECT_EQ(r.animator->NormalizedTime(), t);
    // Enabled again, it goes on from where it stopped.
    r.animator->SetEnabled(true);
    // Goes on from 0.15 to 0.25, passing the hit at 0.2 and ending right on the sound, which
    // counts as reached.
    r.world.Frame(0.1f);
    EXPECT_EQ(r.Sprite(), "t_attack_2");
    EXPECT_EQ(r.log->seen.back(), "Sound swing");
}

TEST(Animator, TriggersAreResetByNameFromTheParameterList) {
    Rig r;
    r.animator->SetTrigger("Attack");
    r.animator->SetTrigger("Hurt");
    std::vector<std::string> triggers;
    for (const AnimatorParameter& p : r.animator->Parameters())
        if (p.type == ANIMPARAM::TRIGGER) {
            triggers.push_back(p.name);
            r.animator->ResetTrigger(p.name);
        }
    EXPECT_EQ(triggers, (std::vector<std::string>{"Attack", "Hurt"}));
    // With both triggers cleared no transition out of Idle applies. Had a reset missed, this frame
    // would have entered Hurt or Attack.
    r.world.Frame(0.1f);
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(r.animator->IsTriggerSet("Attack"));
    // A trigger nobody uses yet stays pending until a transition takes it.
    r.animator->SetTrigger("Hurt");
    r.animator->SetTrigger("Attack");
    r.world.Frame(0.01f);
    EXPECT_EQ(r.animator->CurrentStateName(), "Hurt");  // any-state transitions come first
    // Hurt has no transition that asks for Attack, so that trigger is neither used nor lost while
    // Hurt plays.
    EXPECT_TRUE(r.animator->IsTriggerSet("Attack"));
    // Hurt has had 0.01 s of its 0.1 s, so it ends within this frame. Idle is entered and left
    // again at once, which means one frame can pass through two transitions.
    r.world.Frame(0.1f);  // Hurt ends, Idle takes the pending Attack
    EXPECT_EQ(r.animator->CurrentStateName(), "Attack");
}

TEST(Animator, FloatConditionsAndUnknownParametersAreWarnedOnce) {
    Rig r;
    // Below the threshold of 0.1, so Idle stays; the 0.5 set further down is above it.
    r.animator->SetFloat("isFalling", 0.05f);
    r.world.Frame(0.02f);
    EXPECT_EQ(r.animator->CurrentStateName(), "Idle");
    r.animator->SetFloat("isFalling", 0.5f);
    r.world.Frame(0.02f);
    EXPECT_EQ(r.animator->CurrentStateName(), "Fall");

    LogCapture capture;
    r.animator->SetTrigger("Jump");
    r.animator->SetTrigger("Jump");
    r.animator->SetBool("Attack", true);  // a trigger, not a bool
    EXPECT_EQ(capture.CountExact("Animator on Hero: parameter \"Jump\" does not exist"), 1);
    EXPECT_TRUE(capture.ContainsSubstring("\"Attack\" is a TRIGGER, not a BOOL"));
}

TEST(AnimatorController, LoadErrorsNameTheFileAndTheField) {
    // No Rig is built here, so the sprites the cases refer to have to be registered directly.
    // Without them the cases would stop at a missing sprite before reaching the mistake they are
    // about.
    AddFrames();
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"states": []})", "states: expected a list of states"},
        {R"({"states": [{"name": "A", "clip": {"frames": ["missing"]}}]})",
         "states[0].clip: test.json: clip C/A: frames[0]: no sprite named \"missing\""},
        {R"({"states": [{"name": "A", "clip": {"frames": ["t_idle_0"]}}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
         "transitions[0].to: no state \"B\""},
        {R"({"states": [{"name": "A", "clip": {"frames": ["t_idle_0"]}}], "transitions": [{"from": "Any", "to": "A"}]})",
         "transitions[0]: a transition needs a condition or an exit time"},
        {R"({"parameters": [{"name": "x", "type": "float"}], "states": [{"name": "A", "clip": {"frames": ["t_idle_0"]}}],
            "transitions": [{"from": "Any", "to": "A", "conditions": ["x"]}]})",
         "transitions[0].conditions[0].mode: \"if\" does not fit the number parameter \"x\""},
        {R"({"states": [{"name": "A", "clip": {"frames": ["t_idle_0"], "events": [{"time": 2, "function": "AE_X"}]}}]})",
         "events[0].time: outside the clip"},
        {R"({"states": [{"name": "A", "clip": {"frames": ["t_idle_0"]}, "sped": 2}]})", "states[0].sped: unknown field"},
    };
    for (const Case& c : cases) {
        try {
            AnimatorController::FromJson("C", Json::parse(c.json), "test.json");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const LoadError& e) {
            std::string what = e.what();
            // rfind with position 0 can match only at the very start, so this is a prefix test:
            // the message must open with the file and the controller. The field and the reason may
            // follow anywhere after that.
            EXPECT_EQ(what.rfind("test.json: controller C: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.expect), std::string::npos) << what;
        }
    }
}

TEST(AnimatorController, ShippedControllersLoad) {
    for (const char* name : {"Hero", "Coin"}) {
        std::shared_ptr<AnimatorController> c;
        // The assignment sits inside the check, so c stays null when loading throws. The test
        // below then skips that controller and the loop still tries the next name.
        EXPECT_NO_THROW(c = AssetLoader<AnimatorController>::Load(name)) << name;
        if (c) {
            EXPECT_FALSE(c->states.empty());
        }
    }
}

}  // namespace
