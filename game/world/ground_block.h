// GroundBlock: a loose block of earth that falls, lands with a thud and breaks under a
// blow. One that sinks more than a unit below where it landed turns into a three-layer
// tile of the shaped tilemap held by the entity named "Destructable", and is gone.
#pragma once

#include <vector>

#include "engine/core/entity.h"
#include "engine/render/sprite.h"
#include "game/shared/shared_types.h"
#include "game/world/block.h"

namespace fl {
class Body;
}

namespace frost {

class GroundBlock : public Block, public IDamagable {
    FL_COMPONENT(GroundBlock)

public:
    bool Hit(fl::Entity* hit) override;
    // False while frozen: the block neither updates nor takes blows. Writing it also
    // forgets the landing and switches the bump detector among its children.
    bool IsActive() const { return isActive; }
    void SetIsActive(bool value);
    void SetSprite(int num);
    // While braced the block takes no blow. A block that itself strikes the ground under it
    // (an icicle landing) braces for the strike, or the ground's probe for what stands on the
    // breaking tile would smash the striker with its own blow.
    void SetBraced(bool value) { braced = value; }
    float WorldPosY() const { return worldPosY; }
    bool GroundTouched() const { return groundTouched; }

    fl::Body* rb = nullptr;
    fl::EntityRef destructableGround;
    std::vector<fl::SpritePtr> spritesList;  // by library number
    TILELIBRARY spriteNum = TILELIBRARY::FOREST;
    std::string morphSFX;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Settle();

    bool isActive = true;
    bool braced = false;
    bool spriteUpdated = false;
    float worldPosY = 0;
    bool groundTouched = false;
};

}  // namespace frost
