// IceBlockBasic: a loose ice chunk a snowball leaves against a wall. Each frame it freezes
// the first freezable thing under it (or, failing that, beside it) and is used up; left
// alone it thaws after its life time. Frozen itself, it turns into a solid frost block.
#pragma once

#include <memory>
#include <string>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/physics/physics_material.h"
#include "game/shared/shared_types.h"
#include "game/world/block.h"

namespace fl {
class Template;
}

namespace frost {

class IceBlockBasic : public Block, public IDamagable, public IFrostable {
    FL_COMPONENT(IceBlockBasic)

public:
    bool Hit(fl::Entity* source) override;  // taken unless it comes from a unit standing on it
    bool Frost(fl::Entity* source) override;
    void Defrost() override;
    void AE_Frost();
    void AE_Defrost();
    void AE_Destroy();
    bool Freezed() const { return freezed; }

    float lifeTime = 5;
    std::shared_ptr<fl::Template> frostBlock;
    fl::PhysicsMaterialRef ice;
    float freezeTime = 0;
    fl::LayerMask CollisionFallFrostLayer;
    fl::LayerMask CollisionFrostLayer;
    fl::Vec2 freezeBlocSize{0.5f, 0.5f};
    fl::Vec2 freezeBlocOffsetBottom;
    fl::Vec2 freezeBlocOffsetTop;
    std::string spawnSFX;
    std::string freezeSFX;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool FreezeIn(fl::Vec2 offset, fl::LayerMask mask);
    void SetTrigger(const char* name);
    fl::Routine LifeRoutine();
    fl::Routine FrostRoutine();
    fl::Routine DestroyRoutine();

    bool freezed = false;
};

}  // namespace frost
