// UnitFrost: freezes a unit into a frost block. The unit stops in state FREEZED with its
// pose held and a slippery collider, and falls under the world's gravity until the block
// thaws or breaks and frees it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_material.h"
#include "game/shared/shared_types.h"

namespace fl {
class Template;
}

namespace frost {

class UnitMain;

class UnitFrost : public fl::Component, public IFrostable {
    FL_COMPONENT(UnitFrost)

public:
    bool Frost(fl::Entity* source) override;  // true also when already frozen
    void Defrost() override;

    UnitMain* uMain = nullptr;
    std::shared_ptr<fl::Template> frostBlock;
    float freezeTime = 0;  // above 0: given to the frost block; else the block keeps its own
    fl::PhysicsMaterialRef ice;
    std::string freezeSFX;

protected:
    void OnStart() override;

private:
    fl::PhysicsMaterialRef defaultMaterial;
    float defaultGravityScale = 0;
};

}  // namespace frost
