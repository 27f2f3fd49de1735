// UnitAnimator: sets the unit's animator parameters, with at most one trigger pending:
// every trigger request resets the others first, and a repeat of the last one is ignored.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace fl {
class Animator;
}

namespace frost {

class UnitAnimator : public fl::Component {
    FL_COMPONENT(UnitAnimator)

public:
    void SetAnimatorTrigger(const std::string& name);
    void SetAnimatorBool(const std::string& name, bool state);
    void SetAnimatorFloat(const std::string& name, float value);

    fl::Animator* animator = nullptr;
    std::string newTriggerName;
    std::string oldTriggerName;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void FindAnimator();
    void ResetAllAnimatorTriggers();
};

}  // namespace frost
