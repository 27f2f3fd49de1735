/*
 * Passes animation requests on to the animator of the same entity. The animator is looked up at
 * creation and again at start if it is still missing; without one, requests change nothing on
 * screen. Bools and floats go straight through, while triggers are compared with the last one
 * sent.
 */
#include "game/units/unit_animator.h"

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace frost {

FL_DESCRIBE(UnitAnimator) {}

void UnitAnimator::FindAnimator() {
    if (animator) return;
    animator = GetEntity()->GetComponent<fl::Animator>();
    if (!animator) fl::Log::Error("No animator found inside " + GetEntity()->Name());
}

void UnitAnimator::OnCreate() { FindAnimator(); }

void UnitAnimator::OnStart() { FindAnimator(); }

void UnitAnimator::SetAnimatorTrigger(const std::string& name) {
    newTriggerName = name;
    if (name == oldTriggerName) return;
    if (!animator) return;  // reported at creation; the unit just shows no animation
    ResetAllAnimatorTriggers();
    animator->SetTrigger(newTriggerName);
    // Stored only after the trigger was really sent, so a request made without an animator does
    // not block the same name later.
    oldTriggerName = newTriggerName;
}

void UnitAnimator::SetAnimatorBool(const std::string& name, bool state) {
    if (animator) animator->SetBool(name, state);
}

void UnitAnimator::SetAnimatorFloat(const std::string& name, float value) {
    if (animator) animator->SetFloat(name, value);
}

void UnitAnimator::ResetAllAnimatorTriggers() {
    for (const fl::AnimatorParameter& p : animator->Parameters())
        if (p.type == fl::ANIMPARAM::TRIGGER) animator->ResetTrigger(p.name);
}

}  // namespace frost
