// IceBlock: the frost block that encases a frozen thing. It is a child of what it holds:
// solid to stand on, it thaws after its freeze time (its clip throws the ice off and frees
// the parent) and breaks at once under a blow. Frozen again before its clip marks the
// freeze done, it starts its time over and knocks the frozen thing away from the source.
#pragma once

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/shared/shared_types.h"
#include "game/world/block.h"

namespace fl {
class BoxCollider;
class Template;
}  // namespace fl

namespace frost {

class IceBlock : public Block, public IDamagable, public IFrostable {
    FL_COMPONENT(IceBlock)

public:
    bool Hit(fl::Entity* source) override;  // taken unless it comes from a unit standing on it
    bool Frost(fl::Entity* source) override;
    void Defrost() override;
    void AE_FrostEnd();
    void AE_Defrost();
    void AE_Destroy();

    float FreezeTime() const { return freezeTime; }
    void SetFreezeTime(float v) { freezeTime = v; }
    bool Freezed() const { return freezed; }

    float freezeTime = 3;
    fl::Vec2 knockBackForce;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    fl::Routine ThawRoutine();
    void SetTrigger(const char* name);
    void DefrostParent();

    bool freezed = false;
    bool isGroundTouched = false;
};

// Spawns `frostBlock` at the bottom of the entity's box collider as its child, with
// `freezeTime` when above 0 (else the template's own). Null when it could not be built.
fl::Entity* EncaseInIce(fl::Entity& target, const fl::BoxCollider* bc, const fl::Template* frostBlock, float freezeTime);

}  // namespace frost
