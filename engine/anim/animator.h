// Animator: runs an AnimatorController on its entity and shows the current clip's frame
// in the entity's SpriteRenderer (its own, else the first among its children).
//
// Each frame (phase 5, AnimationSystem): transitions whose conditions hold are taken,
// then clip time advances by frame time x speed x the state's speed, stopping at exit
// times to take the transitions waiting for them and playing the rest of the frame in
// the new state. Clip events passed on the way fire once each, in time order, however
// long the frame. A disabled animator keeps its pose and fires nothing.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace fl {

class SpriteRenderer;

class Animator : public Component {
    FL_COMPONENT(Animator)
public:
    Animator();
    ~Animator() override;

    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;

    void SetController(std::shared_ptr<AnimatorController> value);
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }

    // Parameters. Unknown names and wrong types are warned about once and ignored.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    // Is the trigger set and not yet consumed?
    bool IsTriggerSet(const std::string& name) const;
    // The controller's parameter list, in its order.
    const std::vector<AnimatorParameter>& Parameters() const;

    // Jumps to a state (time as a fraction of its clip).
    void Play(const std::string& state, float normalizedTime = 0.0f);
    const std::string& CurrentStateName() const;
    bool IsInState(const std::string& state) const { return CurrentStateName() == state; }
    // Time in the current state as a fraction of its clip (grows past 1 for held clips).
    float NormalizedTime() const;
    int CurrentFrame() const;
    SpriteRenderer* Target() const { return target; }

    // Advances by `dt` seconds of game time (the animation system calls it every frame).
    void Update(float dt);

    // Enabled animators of every world, in the order they were enabled.
    static const std::vector<Animator*>& Active();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int Param(const std::string& name, ANIMPARAM type) const;
    // Parameter values start from the controller's defaults (also after it changes).
    void SyncValues() const;
    void EnterState(int index);
    bool TryTransition();
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t) const;
    double NextExitBoundary() const;
    double StateRate() const;
    // Moves clip time on by `delta` clip seconds, firing the events passed; false when a
    // handler disabled the animator or changed its state.
    bool AdvanceClip(double delta, bool exactTo, double to);
    void Fire(const AnimationEvent& e);
    void ApplySprite();
    void FindTarget();

    void Store(int i, float v) {
        if (values[i] != v) ++valuesSerial;
        values[i] = v;
    }

    mutable std::vector<float> values;  // filled lazily, even by const reads
    mutable uint64_t valuesSerial = 0;  // moves on when a value may change what a condition says
    int state = -1;
    double stateTime = 0;     // clip seconds since the state began, not wrapped
    bool startEvents = false; // events at time 0 fire on the state's first advance
    uint64_t stateSerial = 0;
    // The last look for a transition found none and none of those looked at waited for an
    // exit time: while the state and the values stay as they were, none is found again
    // (most frames of most animators), so the look is not made.
    uint64_t quietState = ~uint64_t{0}, quietValues = 0;
    const AnimatorController* quietController = nullptr;
    SpriteRenderer* target = nullptr;
    mutable std::set<std::string> warned;
};

// Advances every enabled animator of its world in phase 5 of the frame.
class AnimationSystem : public System {
public:
    explicit AnimationSystem(World& world) : world(world) {}
    void Animate(float dt) override;

private:
    World& world;
    std::vector<Animator*> snapshot;  // reused every frame
};

}  // namespace fl
