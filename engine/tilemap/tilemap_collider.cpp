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
    listener = tilemap->AddChangeListener([this](Vec3Int cell) { RebuildChunk(Tilemap::ChunkOf(cell)); });
    for (Vec3Int chunk : tilemap->Chunks()) RebuildChunk(chunk);
    // Chunks emptied while disabled.
    for (auto& [chunk, c] : chunkColliders)
        if (!tilemap->GetChunk(chunk)) RebuildChunk(chunk);
}

void TilemapCollider::OnDisable() {
    if (tilemap && listener) tilemap->RemoveChangeListener(listener);
    listener = 0;
    for (auto& [chunk, c] : chunkColliders) c->SetEnabled(false);
}

void TilemapCollider::OnDestroy() {
    for (auto& [chunk, c] : chunkColliders) GetEntity()->DestroyComponent(c);
    chunkColliders.clear();
}

void TilemapCollider::RebuildChunk(Vec3Int chunk) {
    ShapeSet shapes = ChunkShapes(*tilemap, chunk, isTrigger || oneWay ? CHUNKSHAPE::BOXES : CHUNKSHAPE::OUTLINE);
    ShapeCollider*& c = chunkColliders[chunk];
    if (!c) {
        if (shapes.Empty()) {
            chunkColliders.erase(chunk);
            return;
        }
        c = GetEntity()->AddComponent<ShapeCollider>();
    }
    // Settings may have changed while disabled.
    if (c->IsTrigger() != isTrigger) c->SetTrigger(isTrigger);
    c->SetOneWay(oneWay);
    if (c->Material() != material) c->SetMaterial(material);
    c->SetShapes(std::move(shapes));
    if (!c->Enabled()) c->SetEnabled(true);
    ++chunkRebuilds;
}

}  // namespace fl
