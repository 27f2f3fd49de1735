/*
 * Breaks tilemap ground one layer at a time. Hit turns the hitter's position into a cell, strikes
 * what stands on or hangs from that tile, throws debris, and then DestroyTile lowers the tile and
 * redraws its neighbours' joints. The link between drawn tiles and their shapes is
 * `dataFromTiles`, built in OnCreate from `tilesDataList`; the tilemap itself holds the current
 * state, so each step looks the cell up again. Cells are addressed by their lower left corner, and
 * the fixed offsets suit cells one unit wide.
 */
#include "game/world/destructable_adjustable_tiles_manager.h"

#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_world.h"
#include "engine/tilemap/tilemap.h"
#include "game/units/camera_shake.h"
#include "game/units/unit_sfx.h"

namespace frost {

// `dataFromTiles` is not registered, because OnCreate rebuilds it from `tilesDataList`.
FL_DESCRIBE(DestructableAdjustableTilesManager) {
    using M = DestructableAdjustableTilesManager;
    type.Field("tilemap", &M::tilemap)
        .Field("tilesDataList", &M::tilesDataList)
        .Field("destroySFX", &M::destroySFX)
        .Field("groundSmallPiece", &M::groundSmallPiece)
        .Field("groundMediumPiece", &M::groundMediumPiece)
        .Field("groundHugePiece", &M::groundHugePiece)
        .Field("piecesNumForSmallGround", &M::piecesNumForSmallGround)
        .Field("piecesNumForMediumGround", &M::piecesNumForMediumGround)
        .Field("piecesNumForHugeGround", &M::piecesNumForHugeGround)
        .Field("enemyLayer", &M::enemyLayer)
        .Field("miscLayer", &M::miscLayer)
        .Field("spikesLayer", &M::spikesLayer)
        .Field("shakeSettings", &M::shakeSettings)
        .Field("uSFX", &M::uSFX);
}

namespace {
const char* kPrefix = "DESTRUCTABLEADJUSTABLETILESMANAGER ";

int Sign(float v) { return v < 0 ? -1 : 1; }  // 0 counts as positive
}  // namespace

// Shapes are keyed by the tile's pointer, so a drawn tile is recognised only if the tilemap holds
// the very tile object that the shape names.
void DestructableAdjustableTilesManager::OnCreate() {
    dataFromTiles.clear();
    for (const auto& data : tilesDataList) {
        if (!data || !data->tile) {
            fl::Log::Error(std::string(kPrefix) + "on " + GetEntity()->Name() + ": a shape without a tile");
            continue;
        }
        // The first entry of a tile stays; a second one could never be drawn apart from it.
        if (!dataFromTiles.emplace(data->tile.get(), data).second)
            fl::Log::Error(std::string(kPrefix) + "on " + GetEntity()->Name() + ": tile " + data->tile->name +
                           " is listed twice in tilesDataList");
    }
}

void DestructableAdjustableTilesManager::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
    if (!tilemap) tilemap = GetEntity()->GetComponentInParent<fl::Tilemap>();
}

fl::Vec3Int DestructableAdjustableTilesManager::CellOf(fl::Vec2 point) const {
    return tilemap ? tilemap->WorldToCell({point.x, point.y, 0}) : fl::Grid::LocalToCell(point);
}

fl::Vec3 DestructableAdjustableTilesManager::Corner(fl::Vec3Int cell) const {
    return tilemap ? tilemap->CellToWorld(cell) : fl::Vec3{static_cast<float>(cell.x), static_cast<float>(cell.y), 0};
}

// Tells an empty cell from one whose tile has no shape, since Hit tries a second cell only for the
// first case. A missing tilemap reads as EMPTY. `shape` is set only with SHAPE and points at the
// shared data, not at a copy.
DestructableAdjustableTilesManager::Lookup DestructableAdjustableTilesManager::Find(
    fl::Vec3Int cell, const AdjustableGroundTile*& shape) const {
    shape = nullptr;
    fl::TilePtr tile = tilemap ? tilemap->GetTile(cell) : nullptr;
    if (!tile) return Lookup::EMPTY;
    auto it = dataFromTiles.find(tile.get());
    if (it == dataFromTiles.end()) {
        fl::Log::Error(std::string(kPrefix) + "on " + GetEntity()->Name() + ": tile " + tile->name + " in cell (" +
                       std::to_string(cell.x) + ", " + std::to_string(cell.y) + ") is not one of its shapes");
        return Lookup::UNREGISTERED;
    }
    shape = it->second.get();
    return Lookup::SHAPE;
}

const AdjustableGroundTile* DestructableAdjustableTilesManager::GetTileData(fl::Vec3Int cell) const {
    const AdjustableGroundTile* shape = nullptr;
    Find(cell, shape);
    return shape;
}

// The first match in list order wins. Null means the list has no such shape, and SpawnTile passes
// that on to SetTile, so the tile set needs an entry for each combination the redraws can ask for.
fl::TilePtr DestructableAdjustableTilesManager::GetTile(TILEHEIGHT height, TILEPOSITION position,
                                                        TILEDIRECTION direction) const {
    for (const auto& data : tilesDataList)
        if (data && data->height == height && data->position == position && data->direction == direction)
            return data->tile;
    return nullptr;
}

void DestructableAdjustableTilesManager::SpawnTile(fl::Vec3Int tileCoordinates, TILEHEIGHT tileHeight,
                                                   TILEPOSITION tilePosition, TILEDIRECTION tileDirection) {
    if (!tilemap) return;
    tilemap->SetTile(tileCoordinates, GetTile(tileHeight, tilePosition, tileDirection));
}

bool DestructableAdjustableTilesManager::Hit(fl::Entity* hit) {
    if (!hit || !tilemap) return false;
    fl::Vec3 p = hit->Position();
    fl::Vec2 q{p.x, p.y};
    float fallbackX = p.x;
    // A moving hitter is ahead of its own centre: look a little along its way first.
    if (const fl::Body* body = hit->GetComponent<fl::Body>()) {
        fl::Vec2 v = body->Velocity();
        // A hitter at (3.9, 5.9) moving up and right looks at (4.1, 6.1), cell (4, 6) on a unit
        // grid at the origin. If that is empty, the fallback is x = 3.7 at the same height, cell
        // (3, 6), which catches a hitter that clips the edge of a tile.
        q = {p.x + 0.2f * Sign(v.x), p.y + 0.2f * Sign(v.y)};
        fallbackX = p.x - 0.2f * Sign(v.x);
    }
    const AdjustableGroundTile* shape = nullptr;
    Lookup found = Find(CellOf(q), shape);
    // An unregistered tile ends the blow at once, without a look at the fallback cell.
    if (found == Lookup::UNREGISTERED) return false;
    if (found == Lookup::EMPTY) {
        // Without a body the fallback equals the first point, so an empty cell simply fails again.
        fl::Vec2 fallback{fallbackX, q.y};
        found = Find(CellOf(fallback), shape);
        if (found != Lookup::SHAPE) return false;
        // The later steps work from the point that found the tile, not from the hitter's centre.
        q = fallback;
    }
    // The probes and the debris read the tile before the break changes it.
    HitEnemyOnTile(q);
    HitMiscOnTile(q);
    HitSpikeOnTile(q);
    SpawnProjectiles(q);
    DestroyTile(q);
    return true;
}

// A blow is located by its hitter's position, so a temporary entity is placed at `from` to stand
// in for one. It is destroyed right after the call, so the target must not hold on to it. Only a
// damagable on the target itself counts, not one on its children.
void DestructableAdjustableTilesManager::ProbeHit(fl::Entity* target, fl::Vec3 from) {
    if (!target) return;
    auto* damagable = target->GetComponent<IDamagable>();
    if (!damagable) return;
    fl::World* world = GetWorld();
    fl::Entity* blow = world->CreateEntity("Hit");
    blow->SetPosition(from);
    damagable->Hit(blow);
    world->Destroy(blow);
}

void DestructableAdjustableTilesManager::HitEnemyOnTile(fl::Vec2 point) {
    fl::Vec3Int c = CellOf(point);
    const AdjustableGroundTile* shape = GetTileData(c);
    auto* physics = fl::PhysicsWorld::Of(GetWorld());
    if (!shape || !physics) return;
    fl::Vec3 corner = Corner(c);
    bool high = shape->position == TILEPOSITION::HIGH;
    // With the corner at y = 5, a HIGH tile is probed from 5.8 to 6.2, around the top of the cell,
    // and a LOW one from 5.0 to 5.8, inside the cell.
    float startY = corner.y + (high ? 0.8f : 0.0f);
    float length = high ? 0.4f : 0.8f;
    // Three columns cover the width of the tile. Targets are not merged between columns, so a wide
    // enemy can take a blow from more than one.
    for (float k : {0.2f, 0.5f, 0.8f}) {
        float x = corner.x + k;
        // Hits are collected before any is dealt, so a blow that moves a unit cannot skip one.
        std::vector<fl::Entity*> targets;
        for (const fl::RaycastHit& h : physics->RaycastAll({x, startY}, {0, 1}, length, enemyLayer))
            targets.push_back(h.entity);
        for (fl::Entity* target : targets) ProbeHit(target, {x, corner.y + 1.2f, corner.z});
    }
}

// Unlike the enemy probe, this uses one central column and the same span, 0.8 to 1.3 above the
// corner, for both tile positions.
void DestructableAdjustableTilesManager::HitMiscOnTile(fl::Vec2 point) {
    fl::Vec3Int c = CellOf(point);
    auto* physics = fl::PhysicsWorld::Of(GetWorld());
    if (!physics) return;
    fl::Vec3 corner = Corner(c);
    float x = corner.x + 0.5f;
    std::vector<fl::Entity*> targets;
    for (const fl::RaycastHit& h : physics->RaycastAll({x, corner.y + 0.8f}, {0, 1}, 0.5f, miscLayer))
        targets.push_back(h.entity);
    for (fl::Entity* target : targets) ProbeHit(target, {x, corner.y + 1.2f, corner.z});
}

void DestructableAdjustableTilesManager::HitSpikeOnTile(fl::Vec2 point) {
    fl::Vec3Int c = CellOf(point);
    const AdjustableGroundTile* shape = GetTileData(c);
    auto* physics = fl::PhysicsWorld::Of(GetWorld());
    if (!shape || !physics) return;
    fl::Vec3 corner = Corner(c);
    bool high = shape->position == TILEPOSITION::HIGH;
    float x = corner.x + 0.5f;
    // With the corner at y = 5, a HIGH tile casts from 6 up to 6.85 and down to 5.15, and a LOW
    // one from 5 up to 5.85 and down to 4.15.
    float originY = corner.y + (high ? 1.0f : 0.0f);
    fl::Entity* above = nullptr;
    fl::Entity* below = nullptr;
    // Both casts are made before either blow, so breaking the upper spike cannot change what the
    // lower cast finds.
    if (fl::RaycastHit up = physics->Raycast({x, originY}, {0, 1}, 0.85f, spikesLayer)) above = up.entity;
    if (fl::RaycastHit down = physics->Raycast({x, originY}, {0, -1}, 0.85f, spikesLayer)) below = down.entity;
    ProbeHit(above, {x, originY, corner.z});
    ProbeHit(below, {x, high ? corner.y : corner.y - 0.9f, corner.z});
}

void DestructableAdjustableTilesManager::SpawnProjectiles(fl::Vec2 point) {
    const AdjustableGroundTile* shape = GetTileData(CellOf(point));
    if (!shape) return;
    fl::World& world = *GetWorld();
    // The height is the one before the break. Taller tiles throw more sizes of debris and from
    // higher up, each size with its own count from the array for that height.
    switch (shape->height) {
        case TILEHEIGHT::SINGLE:
            ThrowPieces(world, groundSmallPiece, piecesNumForSmallGround[0], {point.x, point.y, 0});
            break;
        case TILEHEIGHT::DOUBLE: {
            fl::Vec3 at{point.x, point.y + 0.5f, 0};
            ThrowPieces(world, groundSmallPiece, piecesNumForMediumGround[0], at);
            ThrowPieces(world, groundMediumPiece, piecesNumForMediumGround[1], at);
            break;
        }
        case TILEHEIGHT::TRIPLE: {
            fl::Vec3 at{point.x, point.y + 1.0f, 0};
            ThrowPieces(world, groundSmallPiece, piecesNumForHugeGround[0], at);
            ThrowPieces(world, groundMediumPiece, piecesNumForHugeGround[1], at);
            ThrowPieces(world, groundHugePiece, piecesNumForHugeGround[2], at);
            break;
        }
    }
}

// Empty and unregistered cells count as no match, so ground is not joined to either.
bool DestructableAdjustableTilesManager::Matches(fl::Vec3Int cell, TILEPOSITION position, int height) const {
    const AdjustableGroundTile* shape = nullptr;
    if (Find(cell, shape) != Lookup::SHAPE) return false;
    return shape->position == position && static_cast<int>(shape->height) == height;
}

// A neighbour of the old height loses its joint with the broken cell, one of the new height
// gains one; its far side joins as the far cell dictates.
void DestructableAdjustableTilesManager::RedrawNeighbour(fl::Vec3Int c, int side,
                                                         const AdjustableGroundTile& broken) {
    fl::Vec3Int near = {c.x + side, c.y, c.z};
    fl::Vec3Int far = {c.x + 2 * side, c.y, c.z};
    int oldHeight = static_cast<int>(broken.height);
    int newHeight = oldHeight - 1;
    TILEPOSITION p = broken.position;
    bool left = side < 0;
    // In a row of five equal tiles, breaking the third makes the second a RIGHTTILE and the fourth
    // a LEFTTILE. In a row of three, both neighbours have no matching far cell and become
    // SEPARATETILE.
    if (Matches(near, p, oldHeight)) {
        TILEDIRECTION joined = left ? TILEDIRECTION::RIGHTTILE : TILEDIRECTION::LEFTTILE;
        SpawnTile(near, broken.height, p, Matches(far, p, oldHeight) ? joined : TILEDIRECTION::SEPARATETILE);
    } else if (newHeight > 0 && Matches(near, p, newHeight)) {
        TILEDIRECTION end = left ? TILEDIRECTION::LEFTTILE : TILEDIRECTION::RIGHTTILE;
        SpawnTile(near, static_cast<TILEHEIGHT>(newHeight), p,
                  Matches(far, p, newHeight) ? TILEDIRECTION::MIDTILE : end);
    }
}

void DestructableAdjustableTilesManager::DestroyTile(fl::Vec2 point) {
    fl::Vec3Int c = CellOf(point);
    const AdjustableGroundTile* found = GetTileData(c);
    if (!found) return;
    // The shape is copied: the redraws below may replace what the pointer describes.
    const AdjustableGroundTile broken = *found;
    if (uSFX) uSFX->PlaySFX(destroySFX, false);
    if (shakeSettings) CameraShake::ShakeInstance(*shakeSettings);

    // The redraws ask for the neighbours' existing height and position and change only the joints,
    // so the matches below still compare the same heights.
    RedrawNeighbour(c, -1, broken);
    RedrawNeighbour(c, +1, broken);

    if (broken.height == TILEHEIGHT::SINGLE) {
        // No tilemap check is needed here: a shape was found, and Find yields none without a
        // tilemap.
        tilemap->ClearTile(c);
        return;
    }
    int newHeight = static_cast<int>(broken.height) - 1;
    TILEPOSITION p = broken.position;
    // The lowered tile joins neighbours that already have its new height. A TRIPLE broken with a
    // DOUBLE of the same position only on its left becomes a DOUBLE RIGHTTILE, the right end of
    // that run.
    bool leftMatches = Matches({c.x - 1, c.y, c.z}, p, newHeight);
    bool rightMatches = Matches({c.x + 1, c.y, c.z}, p, newHeight);
    TILEDIRECTION direction = TILEDIRECTION::SEPARATETILE;
    if (leftMatches && rightMatches) direction = TILEDIRECTION::MIDTILE;
    else if (rightMatches) direction = TILEDIRECTION::LEFTTILE;
    else if (leftMatches) direction = TILEDIRECTION::RIGHTTILE;
    else if (broken.height == TILEHEIGHT::DOUBLE) {
        // A one-layer tile left beside ground of the other position ends against it.
        const AdjustableGroundTile* right = nullptr;
        if (Find({c.x + 1, c.y, c.z}, right) == Lookup::SHAPE && right->position != p)
            direction = TILEDIRECTION::RIGHTTILE;
    }
    // Losing a layer keeps the tile's position, so HIGH ground stays HIGH until its last layer is
    // cleared.
    SpawnTile(c, static_cast<TILEHEIGHT>(newHeight), p, direction);
}

}  // namespace frost
