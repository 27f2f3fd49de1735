// UnitAttack: what enemy tactics and the hero's throw input call to attack. Each kind of
// attack derives from it; the unit keeps at most one.
#pragma once

#include "engine/core/component.h"

namespace frost {

class UnitAttack : public fl::Component {
public:
    virtual void OnAttack() = 0;
};

}  // namespace frost
