// UnitMain: the hub of a unit. At creation it finds the unit's body, collider and sibling
// components once, so every component reaches every other through it. Templates create
// the whole tree before any hook runs; code that builds a unit on an active entity adds
// the hub last.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace fl {
class Body;
class BoxCollider;
}  // namespace fl

namespace frost {

class UnitAnimator;
class UnitSFX;
class UnitVFX;
class UnitState;
class UnitHurt;
class UnitCollisions;
class UnitMovement;

class UnitMain : public fl::Component {
    FL_COMPONENT(UnitMain)

public:
    UnitAnimator* uAnimator = nullptr;
    UnitSFX* uSFX = nullptr;
    UnitVFX* uVFX = nullptr;
    UnitState* uState = nullptr;
    UnitHurt* uHurt = nullptr;  // absent on units that cannot be hurt
    UnitCollisions* uCollisions = nullptr;
    UnitMovement* uMovement = nullptr;
    fl::Body* rb = nullptr;
    fl::BoxCollider* bc = nullptr;  // its bounds and edge radius size every probe

protected:
    void OnCreate() override;
};

}  // namespace frost
