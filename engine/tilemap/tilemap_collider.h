// TilemapCollider: the physics shape of the Tilemap on the same entity, kept in step with
// its cells. Each chunk of cells is one ShapeCollider on this entity (a static body of its
// own, or part of the entity's Body if it has one), so contacts and queries report the
// tilemap's entity, and a changed cell rebuilds only the chunk that holds it. The rebuild
// waits for the next physics step or query: many changes in one chunk cost one rebuild.
#pragma once

#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_material.h"
#include "engine/tilemap/chunk_shapes.h"
#include "engine/tilemap/tilemap.h"

namespace fl {

class ShapeCollider;

class TilemapCollider : public Component {
    FL_COMPONENT(TilemapCollider)
public:
    bool IsTrigger() const { return isTrigger; }
    bool OneWay() const { return oneWay; }

    // How many times a chunk's shapes were built (every chunk once after enabling, then
    // once per changed chunk before the next step or query).
    int ChunkRebuilds() const { return chunkRebuilds; }
    int ChunkColliderCount() const { return static_cast<int>(chunkColliders.size()); }
    ShapeCollider* ChunkCollider(Vec3Int chunk) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The chunk's shapes are built again when the physics next needs them.
    void MarkChunkDirty(Vec3Int chunk);
    ShapeSet BuildChunk(Vec3Int chunk);

    Tilemap* tilemap = nullptr;
    int listener = 0;
    std::unordered_map<Vec3Int, ShapeCollider*> chunkColliders;
    int chunkRebuilds = 0;

    bool isTrigger = false;       // authored
    bool oneWay = false;          // authored: solid from above only
    PhysicsMaterialRef material;  // authored
};

}  // namespace fl
