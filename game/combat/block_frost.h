// BlockFrost: freezes a falling ground block. While encased the block is inactive (it
// neither lands, settles nor takes blows); when the ice thaws or breaks the block breaks too.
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

class GroundBlock;
class UnitSFX;

class BlockFrost : public fl::Component, public IFrostable {
    FL_COMPONENT(BlockFrost)

public:
    bool Frost(fl::Entity* source) override;  // false for a block already inactive
    void Defrost() override;

    GroundBlock* gBlock = nullptr;
    std::shared_ptr<fl::Template> frostBlock;
    float freezeTime = 0;
    fl::PhysicsMaterialRef ice;
    std::string freezeSFX;
    UnitSFX* uSFX = nullptr;

protected:
    void OnStart() override;

private:
    fl::PhysicsMaterialRef defaultMaterial;
};

}  // namespace frost
