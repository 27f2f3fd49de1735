// IcicleDrop: an icicle hanging from a ceiling, a falling block held still until a unit of
// `CollisionLayer` passes under it (into the trigger below it). Then it cracks and, after
// `dropDelay`, falls under its own gravity with its point (the `tip` child) hurting what it
// falls on. Once it lands the point is blunt; it strikes the ground it landed on once, so a
// snow ledge under it gives way and the icicle settles into the ground as falling blocks do.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace fl {
class Body;
class Collider;
}  // namespace fl

namespace frost {

class GroundBlock;
class UnitSFX;

class IcicleDrop : public fl::Component {
    FL_COMPONENT(IcicleDrop)

public:
    void OnTriggerEnter(fl::Collider& other) override;

    bool Dropped() const { return dropped; }
    bool Landed() const { return landed; }

    fl::LayerMask CollisionLayer;   // who sets it off
    float dropDelay = 0.25f;        // from the crack to the fall, seconds of game time
    float fallGravity = 2;          // gravity scale once it falls
    std::string crackSFX;
    fl::Entity* tip = nullptr;      // the hurting point, live only while falling
    fl::Entity* sensor = nullptr;   // the trigger under it, off once it falls

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    fl::Routine Drop();
    void StrikeGround();

    fl::Body* rb = nullptr;
    GroundBlock* block = nullptr;
    UnitSFX* uSFX = nullptr;
    bool dropped = false;
    bool falling = false;
    bool landed = false;
};

}  // namespace frost
