// BlockSpawner: drops ground blocks, one at a time. When its block is gone it asks for the
// next no sooner than 2 s after the last spawn and spawns it 1 s after asking, so blocks
// come at least 3 s apart.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "game/shared/shared_types.h"

namespace fl {
class Template;
}

namespace frost {

class UnitSFX;

class BlockSpawner : public fl::Component {
    FL_COMPONENT(BlockSpawner)

public:
    void SpawnBlock();
    fl::Entity* CurrentBlock() const { return block.Get(); }
    bool BlockSpawned() const { return blockSpawned; }
    float SpawnTime() const { return spawnTime; }

    std::shared_ptr<fl::Template> blockItem;
    std::vector<fl::SpritePtr> spritesList;  // by library number
    TILELIBRARY spriteNum = TILELIBRARY::FOREST;
    fl::Entity* spawnPosition = nullptr;  // where blocks appear; the spawner itself when not set
    std::shared_ptr<fl::Template> spawnVFX;
    std::string spawnSFX;
    UnitSFX* uSFX = nullptr;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    fl::Routine SpawnBlockRoutine();

    fl::EntityRef block;
    bool blockSpawned = false;
    float spawnTime = 0;
};

}  // namespace frost
