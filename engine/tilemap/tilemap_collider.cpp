/*
 * Gives each filled tilemap chunk its own ShapeCollider on the same entity, so an edit rebuilds
 * one chunk instead of the map. While enabled, a listener turns each changed cell into a dirty
 * chunk, and the shape source calls back into BuildChunk for the shapes.
 */
#include "engine/tilemap/tilemap_collider.h"

#include "engine/core/assets.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/shape_collider.h"

namespace fl {

FL_DESCRIBE(TilemapCollider) {
    type.Field("isTrigger", &TilemapCollider::isTrigger)
        .Field("oneWay", &TilemapCollider::oneWay)
        .Field("material", &TilemapCollider::material);
}

ShapeCollider* TilemapCollider::ChunkCollider(Vec3Int chunk) const {
    auto it = chunkColliders.find({chunk.x, chunk.y, 0});
    return it == chunkColliders.end() ? nullptr : it->second;
}

void TilemapCollider::OnEnable() {
    tilemap = GetEntity()->GetComponent<Tilemap>();
    if (!tilemap) {
        Log::Error("TilemapCollider: no Tilemap on " + GetEntity()->Name());
        return;
    }
    listener = tilemap->AddChangeListener([this](Vec3Int cell) { MarkChunkDirty(Tilemap::ChunkOf(cell)); });
    // Edits made while disabled went unheard, so every filled chunk is marked again.
    for (Vec3Int chunk : tilemap->Chunks()) MarkChunkDirty(chunk);
    // Chunks emptied while disabled.
    for (auto& [chunk, c] : chunkColliders)
        if (!tilemap->GetChunk(chunk)) MarkChunkDirty(chunk);
}

// Colliders are switched off but kept, ready for reuse on the next enable.
void TilemapCollider::OnDisable() {
    if (tilemap && listener) tilemap->RemoveChangeListener(listener);
    listener = 0;
    for (auto& [chunk, c] : chunkColliders) c->SetEnabled(false);
}

void TilemapCollider::OnDestroy() {
    for (auto& [chunk, c] : chunkColliders) GetEntity()->DestroyComponent(c);
    chunkColliders.clear();
}

// Needs tilemap to be set. An emptied chunk keeps its collider, which is only invalidated and
// serves again if tiles return.
void TilemapCollider::MarkChunkDirty(Vec3Int chunk) {
    auto it = chunkColliders.find(chunk);
    ShapeCollider* c = it == chunkColliders.end() ? nullptr : it->second;
    if (!c) {
        if (!tilemap->GetChunk(chunk)) return;  // nothing there, nothing built
        c = GetEntity()->AddComponent<ShapeCollider>();
        chunkColliders[chunk] = c;
        c->SetShapeSource([this, chunk] { return BuildChunk(chunk); });
    } else {
        c->Invalidate();
    }
    // Settings may have changed while disabled.
    if (c->IsTrigger() != isTrigger) c->SetTrigger(isTrigger);
    c->SetOneWay(oneWay);
    if (c->Material() != material) c->SetMaterial(material);
    if (!c->Enabled()) c->SetEnabled(true);
}

ShapeSet TilemapCollider::BuildChunk(Vec3Int chunk) {
    ++chunkRebuilds;
    if (!tilemap) return {};
    // Triggers and one-way colliders use boxes; solid ones use the outline.
    return ChunkShapes(*tilemap, chunk, isTrigger || oneWay ? CHUNKSHAPE::BOXES : CHUNKSHAPE::OUTLINE);
}

}  // namespace fl
