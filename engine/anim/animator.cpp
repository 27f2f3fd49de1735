/*
 * Runs sprite state machines. Parameter writes land in one float array; Update tests the
 * controller's transitions against it, moves clip time forward in steps, sends the events it
 * passes and then hands the current frame to the sprite renderer. The enabled animators of all
 * worlds share one list, and AnimationSystem walks a copy of it, using a second set of live
 * objects to skip those destroyed meanwhile. Serial numbers for state entries and value changes
 * tell the code when an event handler has interfered and when a search for a transition can be
 * skipped.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "engine/core/engine_modules.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/render/component_list.h"
#include "engine/render/sprite_renderer.h"

namespace fl {

namespace {
// Slack in clip seconds, so that rounding in accumulated time neither misses an exit time or event
// nor meets the same one twice.
constexpr double kEps = 1e-6;
// Enough for any real chain of transitions in one frame; stops zero-time ping-pong.
constexpr int kMaxStepsPerUpdate = 64;

ComponentList<Animator>& ActiveList() {
    static ComponentList<Animator> list;
    return list;
}
// Filled by the constructor and emptied by the destructor, so a raw pointer can be tested here
// without being dereferenced.
std::unordered_set<const Animator*>& LiveAnimators() {
    static std::unordered_set<const Animator*> set;
    return set;
}
// Returned by reference when there is no state or controller, so these must outlive the call.
const std::string kNoState;
const std::vector<AnimatorParameter> kNoParameters;

ModuleRegistration animModule("anim", 40, [](World& world, const LaunchOptions&) {
    world.AddSystem<AnimationSystem>(world);
});
}  // namespace

FL_DESCRIBE(Animator) {
    type.Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Op("SetTrigger", &Animator::SetTrigger)
        .Op("ResetTrigger", &Animator::ResetTrigger)
        .Op("SetSpeed", &Animator::SetSpeed);
}

Animator::Animator() { LiveAnimators().insert(this); }

Animator::~Animator() {
    LiveAnimators().erase(this);
    ActiveList().Remove(this);
}

const std::vector<Animator*>& Animator::Active() { return ActiveList().Items(); }

void Animator::OnCreate() { FindTarget(); }

void Animator::OnEnable() {
    ActiveList().Add(this);
    if (!target) FindTarget();
    // Only an animator that has no state yet starts at the default; one enabled again goes on from
    // the state and time it had.
    if (state < 0 && controller) {
        EnterState(controller->defaultState);
        ApplySprite();
    }
}

void Animator::OnDisable() { ActiveList().Remove(this); }

void Animator::FindTarget() {
    Entity* e = GetEntity();
    if (!e) return;
    target = e->GetComponent<SpriteRenderer>();
    if (!target) target = e->GetComponentInChildren<SpriteRenderer>(true);
}

void Animator::SetController(std::shared_ptr<AnimatorController> value) {
    controller = std::move(value);
    // Emptied here because SyncValues only compares counts: a new controller with as many
    // parameters as the old one would otherwise inherit its values.
    values.clear();
    state = -1;
    if (controller) {
        EnterState(controller->defaultState);
        ApplySprite();
    }
}

// ---- parameters --------------------------------------------------------------------------

int Animator::Param(const std::string& name, ANIMPARAM type) const {
    // Gives an index that is valid in `values`, or -1 for no controller, an unknown name or a
    // wrong type, so callers need only test for i >= 0.
    if (!controller) return -1;
    int i = controller->FindParameter(name);
    if (i < 0) {
        // insert().second is true only the first time. The prefixes keep the kinds of warning
        // apart within one set.
        if (warned.insert("param:" + name).second)
            Log::Warning("Animator on " + GetEntity()->Name() + ": parameter \"" + name + "\" does not exist");
        return -1;
    }
    if (controller->parameters[i].type != type) {
        if (warned.insert("type:" + name).second)
            Log::Warning("Animator on " + GetEntity()->Name() + ": parameter \"" + name + "\" is a " +
                         EnumToString(controller->parameters[i].type) + ", not a " + EnumToString(type));
        return -1;
    }
    SyncValues();
    return i;
}

// A count that differs from the controller's resets every value to its default. The serial moves
// on so that TryTransition looks again.
void Animator::SyncValues() const {
    if (values.size() == controller->parameters.size()) return;
    values.clear();
    for (auto& p : controller->parameters) values.push_back(p.defaultValue);
    ++valuesSerial;
}

// The 1 stays until a transition uses the trigger or ResetTrigger clears it, so setting it twice
// before then counts once.
void Animator::SetTrigger(const std::string& name) {
    if (int i = Param(name, ANIMPARAM::TRIGGER); i >= 0) Store(i, 1);
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = Param(name, ANIMPARAM::TRIGGER); i >= 0) Store(i, 0);
}
bool Animator::IsTriggerSet(const std::string& name) const {
    int i = Param(name, ANIMPARAM::TRIGGER);
    return i >= 0 && values[i] != 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Param(name, ANIMPARAM::BOOL); i >= 0) Store(i, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(const std::string& name) const {
    int i = Param(name, ANIMPARAM::BOOL);
    return i >= 0 && values[i] != 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (int i = Param(name, ANIMPARAM::FLOAT); i >= 0) Store(i, value);
}
float Animator::GetFloat(const std::string& name) const {
    int i = Param(name, ANIMPARAM::FLOAT);
    return i >= 0 ? values[i] : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (int i = Param(name, ANIMPARAM::INT); i >= 0) Store(i, static_cast<float>(value));
}
int Animator::GetInteger(const std::string& name) const {
    int i = Param(name, ANIMPARAM::INT);
    return i >= 0 ? static_cast<int>(values[i]) : 0;
}

const std::vector<AnimatorParameter>& Animator::Parameters() const {
    return controller ? controller->parameters : kNoParameters;
}

// ---- states ------------------------------------------------------------------------------

void Animator::EnterState(int index) {
    // Conditions and speed parameters index `values` directly, so it has to be filled before a
    // state runs.
    SyncValues();
    state = index;
    stateTime = 0;
    startEvents = true;
    // Counts entries, not states: entering the same state again also moves it on, which is how
    // AdvanceClip notices a restart made by a handler.
    ++stateSerial;
}

void Animator::Play(const std::string& name, float normalizedTime) {
    if (!controller) return;
    int i = controller->FindState(name);
    if (i < 0) {
        Log::Warning("Animator on " + GetEntity()->Name() + ": no state \"" + name + "\"");
        return;
    }
    EnterState(i);
    // EnterState has just set the time to 0, so the start offset must follow it. With a 0.4 s
    // clip, 0.5 starts at 0.2 s; negative input starts at 0.
    stateTime = std::max(0.0f, normalizedTime) * controller->states[i].clip->length;
    // A start further in skips the events at time 0 and any others before that point.
    startEvents = stateTime == 0;
    ApplySprite();
}

const std::string& Animator::CurrentStateName() const {
    return controller && state >= 0 ? controller->states[state].name : kNoState;
}

float Animator::NormalizedTime() const {
    if (!controller || state < 0) return 0;
    return static_cast<float>(stateTime / controller->states[state].clip->length);
}

int Animator::CurrentFrame() const {
    if (!controller || state < 0) return -1;
    const AnimationClip& clip = *controller->states[state].clip;
    // stateTime is not wrapped: at 0.9 s a looping 0.4 s clip shows its frame for 0.1 s, while a
    // held one stays at 0.4 s.
    double t = clip.loop ? std::fmod(stateTime, static_cast<double>(clip.length)) : std::min<double>(stateTime, clip.length);
    return clip.FrameIndexAt(static_cast<float>(t));
}

// Clip seconds per second of animator time. Update adds no time while this is zero or negative, so
// a speed parameter of 0 freezes the clip.
double Animator::StateRate() const {
    const AnimatorState& s = controller->states[state];
    double rate = s.speed;
    if (s.speedParameter >= 0) rate *= values[s.speedParameter];
    return rate;
}

// All conditions must hold. An empty list holds too, which lets a transition depend on exit time
// alone.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        float v = values[c.parameter];
        bool ok = true;
        switch (c.mode) {
            case CONDITIONMODE::IF: ok = v != 0; break;
            case CONDITIONMODE::IFNOT: ok = v == 0; break;
            case CONDITIONMODE::GREATER: ok = v > c.threshold; break;
            case CONDITIONMODE::LESS: ok = v < c.threshold; break;
            // Values are stored as floats, so both sides are rounded first: 2.4 equals 2.
            case CONDITIONMODE::EQUALS: ok = std::lround(v) == std::lround(c.threshold); break;
            case CONDITIONMODE::NOTEQUAL: ok = std::lround(v) != std::lround(c.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
    double len = controller->states[state].clip->length;
    // Compared with unwrapped time, so once reached it stays reached, also in later passes of a
    // looping clip.
    return stateTime >= t.exitTime * len - kEps;
}

// Finds the nearest exit time still ahead, or infinity. Conditions are not looked at, so Update
// may stop at a boundary and take nothing. With a 0.4 s clip and exit times 0.5 and 1, the
// boundaries are 0.2 and 0.4; at 0.2 only 0.4 remains.
double Animator::NextExitBoundary() const {
    double len = controller->states[state].clip->length;
    double best = std::numeric_limits<double>::infinity();
    for (const AnimatorTransition& t : controller->transitions) {
        if (!t.hasExitTime || (t.from != state && t.from != AnimatorTransition::kAnyState)) continue;
        double b = t.exitTime * len;
        if (b > stateTime + kEps) best = std::min(best, b);
    }
    return best;
}

bool Animator::TryTransition() {
    if (quietState == stateSerial && quietValues == valuesSerial && quietController == controller.get()) return false;
    bool waitsForTime = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : controller->transitions) {
            if (pass == 0) {
                if (t.from != AnimatorTransition::kAnyState || (t.to == state && !t.canTransitionToSelf)) continue;
            } else if (t.from != state) {
                continue;
            }
            if (t.hasExitTime) {
                // Noted before the time test: such a transition can become possible through time
                // alone, so this search must not be remembered as quiet.
                waitsForTime = true;
                if (!ExitTimeReached(t)) continue;
            }
            if (!ConditionsHold(t)) continue;
            // Clears only the triggers this transition names. Writing past Store leaves
            // valuesSerial alone, but EnterState moves stateSerial and so ends any quiet period.
            for (const AnimatorCondition& c : t.conditions)
                if (controller->parameters[c.parameter].type == ANIMPARAM::TRIGGER) values[c.parameter] = 0;
            EnterState(t.to);
            return true;
        }
    }
    if (!waitsForTime) {
        quietState = stateSerial;
        quietValues = valuesSerial;
        quietController = controller.get();
    }
    return false;
}

// ---- time and events -----------------------------------------------------------------------

void Animator::Fire(const AnimationEvent& e) {
    // SendOp stands first in the test so that the event is sent every time, while the warning
    // comes once per event name.
    if (Registry::SendOp(*GetEntity(), e.function, e.argument) == 0 && warned.insert("event:" + e.function).second)
        Log::Warning("Animation event \"" + e.function + "\" of clip " + controller->states[state].clip->name +
                     " has no receiver on " + GetEntity()->Name());
}

bool Animator::AdvanceClip(double delta, bool exactTo, double to) {
    const AnimationClip& clip = *controller->states[state].clip;
    double from = stateTime;
    // Landing on the boundary itself, not on a rounded sum, keeps the exit time from being
    // narrowly missed.
    if (!exactTo) to = from + delta;
    bool includeFrom = startEvents;
    startEvents = false;
    // Time moves before events fire, so a handler that calls Play has its new time kept.
    stateTime = to;
    if (clip.events.empty()) return true;
    uint64_t serial = stateSerial;
    double len = clip.length;
    // One pass early in case rounding put `from` just past a loop start.
    int64_t k0 = clip.loop ? std::max<int64_t>(0, static_cast<int64_t>(std::floor(from / len)) - 1) : 0;
    // For a looping 0.4 s clip going from 0.3 to 0.95, k runs from 0 to 2. An event at 0.1 falls
    // at 0.1, 0.5 and 0.9; the first is already behind, the other two fire.
    int64_t k1 = clip.loop ? static_cast<int64_t>(std::floor(to / len)) : 0;
    for (int64_t k = k0; k <= k1; ++k) {
        for (const AnimationEvent& e : clip.events) {
            double at = k * len + e.time;
            bool passed = (at > from + kEps || (includeFrom && at >= from - kEps)) && at <= to + kEps;
            if (!passed) continue;
            Fire(e);
            // After a disable or a state change the remaining events belong to a state that is no
            // longer playing.
            if (!IsActiveAndEnabled() || serial != stateSerial) return false;
        }
    }
    return true;
}

void Animator::Update(float dt) {
    if (!controller || !IsActiveAndEnabled()) return;
    if (state < 0) EnterState(controller->defaultState);
    if (!target) FindTarget();  // a renderer added after the animator
    double remaining = std::max(0.0, static_cast<double>(dt) * speed);
    // Conditions set since the last frame take effect before time moves on.
    TryTransition();
    for (int step = 0; step < kMaxStepsPerUpdate; ++step) {
        // Read again in each step, since a transition may have led to a state with another speed.
        double rate = StateRate();
        if (remaining <= 0 || rate <= 0) break;
        double clipStep = remaining * rate;
        double boundary = NextExitBoundary();
        bool toBoundary = boundary - stateTime < clipStep;
        double advance = toBoundary ? boundary - stateTime : clipStep;
        // The rest of the frame's time is dropped when a handler interfered; a newly entered state
        // still shows its picture at once.
        if (!AdvanceClip(advance, toBoundary, boundary)) {
            if (IsActiveAndEnabled()) ApplySprite();
            return;
        }
        // Turns clip seconds back into animator seconds. At rate 2 with 0.1 left, a boundary 0.05
        // ahead costs 0.025 and leaves 0.075 for the next state.
        remaining = toBoundary ? remaining - advance / rate : 0;
        TryTransition();
    }
    ApplySprite();
}

void Animator::ApplySprite() {
    if (!target || !controller || state < 0) return;
    const AnimationClip& clip = *controller->states[state].clip;
    if (clip.frames.empty()) return;  // event-only clips leave the picture alone
    int i = CurrentFrame();
    if (i >= 0) target->sprite = clip.frames[i];
}

void AnimationSystem::Animate(float dt) {
    // Handlers may enable, disable or destroy animators while others advance.
    snapshot = Animator::Active();
    // The live set is asked before the pointer is used. Animators disabled during the walk are
    // turned away by Update itself, and those enabled during it wait for the next walk.
    for (Animator* a : snapshot)
        if (LiveAnimators().count(a) && a->GetWorld() == &world) a->Update(dt);
}

}  // namespace fl
