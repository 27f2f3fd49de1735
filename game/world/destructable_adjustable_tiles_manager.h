// DestructableAdjustableTilesManager: breakable ground drawn in layers. A blow peels one
// layer off the tile at the point of impact (three → two → one → none) and redraws its
// neighbours of the same run so ends and joints stay right. First it hits whatever stands
// on the tile or hangs from it, throws debris, shakes the camera and plays a sound.
// Levels with falling ground blocks keep it on or under an entity named "Destructable".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/tilemap/grid.h"
#include "engine/tilemap/tile.h"
#include "game/shared/shared_types.h"
#include "game/world/adjustable_ground_tile.h"
#include "game/world/debris.h"

namespace fl {
class Tilemap;
}

namespace frost {

struct CameraShakeSettings;
class UnitSFX;

class DestructableAdjustableTilesManager : public fl::Component, public IDamagable {
    FL_COMPONENT(DestructableAdjustableTilesManager)

public:
    // True when a tile was found at the point of impact and peeled.
    bool Hit(fl::Entity* hit) override;
    // Draws the shape with these three values in the cell; empties it when the set has none.
    void SpawnTile(fl::Vec3Int tileCoordinates, TILEHEIGHT tileHeight, TILEPOSITION tilePosition,
                   TILEDIRECTION tileDirection);
    // The probes that hit what stands on or hangs from the tile at `point`.
    void HitEnemyOnTile(fl::Vec2 point);
    void HitMiscOnTile(fl::Vec2 point);
    void HitSpikeOnTile(fl::Vec2 point);

    // The shape drawn in a cell (null when empty or unregistered).
    const AdjustableGroundTile* GetTileData(fl::Vec3Int cell) const;
    fl::TilePtr GetTile(TILEHEIGHT height, TILEPOSITION position, TILEDIRECTION direction) const;

    fl::Tilemap* tilemap = nullptr;
    std::vector<std::shared_ptr<AdjustableGroundTile>> tilesDataList;
    std::string destroySFX;
    PieceList groundSmallPiece;
    PieceList groundMediumPiece;
    PieceList groundHugePiece;
    std::array<int, 3> piecesNumForSmallGround{};   // x small
    std::array<int, 3> piecesNumForMediumGround{};  // x small, y medium
    std::array<int, 3> piecesNumForHugeGround{};    // x small, y medium, z large
    fl::LayerMask enemyLayer;
    fl::LayerMask miscLayer;
    fl::LayerMask spikesLayer;
    std::shared_ptr<CameraShakeSettings> shakeSettings;
    UnitSFX* uSFX = nullptr;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    enum class Lookup { EMPTY, SHAPE, UNREGISTERED };
    Lookup Find(fl::Vec3Int cell, const AdjustableGroundTile*& shape) const;
    fl::Vec3Int CellOf(fl::Vec2 point) const;
    fl::Vec3 Corner(fl::Vec3Int cell) const;  // the cell's lower-left corner in the world
    bool Matches(fl::Vec3Int cell, TILEPOSITION position, int height) const;
    void SpawnProjectiles(fl::Vec2 point);
    void DestroyTile(fl::Vec2 point);
    void RedrawNeighbour(fl::Vec3Int cell, int side, const AdjustableGroundTile& broken);
    // A blow from a temporary entity named "Hit" at `from`, so the receiver knows where it came from.
    void ProbeHit(fl::Entity* target, fl::Vec3 from);

    std::unordered_map<const fl::Tile*, std::shared_ptr<AdjustableGroundTile>> dataFromTiles;
};

}  // namespace frost
