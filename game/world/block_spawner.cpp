/*
 * Keeps one block in play by polling in OnUpdate. OnStart spawns the first block; later ones go
 * through a routine that waits and calls SpawnBlock again. `blockSpawned` and `spawnTime` are
 * shared by both paths and hold back a second request while one is pending.
 */
#include "game/world/block_spawner.h"

#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "game/units/unit_sfx.h"
#include "game/world/ground_block.h"

namespace frost {

FL_DESCRIBE(BlockSpawner) {
    type.Field("blockItem", &BlockSpawner::blockItem)
        .Field("spritesList", &BlockSpawner::spritesList)
        .Field("spriteNum", &BlockSpawner::spriteNum)
        .Field("spawnPosition", &BlockSpawner::spawnPosition)
        .Field("spawnVFX", &BlockSpawner::spawnVFX)
        .Field("spawnSFX", &BlockSpawner::spawnSFX)
        .Field("uSFX", &BlockSpawner::uSFX);
}

void BlockSpawner::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
    int num = static_cast<int>(spriteNum);
    auto* sr = GetEntity()->GetComponent<fl::SpriteRenderer>();
    // A number outside the list leaves the spawner's own sprite as it is.
    if (sr && num >= 0 && num < static_cast<int>(spritesList.size())) sr->SetSprite(spritesList[static_cast<size_t>(num)]);
    SpawnBlock();
}

void BlockSpawner::SpawnBlock() {
    blockSpawned = true;
    spawnTime = fl::Time::GameTime();
    fl::Vec3 at = (spawnPosition ? spawnPosition : GetEntity())->Position();
    if (blockItem) {
        block = GetWorld()->Instantiate(*blockItem, at, {0, 0, 0});
        if (auto* ground = block ? block->GetComponent<GroundBlock>() : nullptr)
            ground->SetSprite(static_cast<int>(spriteNum));
    }
    if (spawnVFX) GetWorld()->Instantiate(*spawnVFX, at, {0, 0, 0});
    if (uSFX) uSFX->PlaySFX(spawnSFX, true);
}

void BlockSpawner::OnUpdate() {
    // With a spawn at 0 s and the block lost at 1 s, the flag drops just after 2 s and the next
    // block comes about 1 s later.
    if (!block && blockSpawned && fl::Time::GameTime() - spawnTime > 2) blockSpawned = false;
    if (!block && !blockSpawned) {
        blockSpawned = true;
        // Restarting the clock keeps the 2 s check from passing during the routine's 1 s wait.
        spawnTime = fl::Time::GameTime();
        StartRoutine(SpawnBlockRoutine());
    }
}

fl::Routine BlockSpawner::SpawnBlockRoutine() {
    co_await fl::WaitSeconds(1);
    SpawnBlock();
}

}  // namespace frost
