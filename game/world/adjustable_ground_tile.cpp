/*
 * Registers the four parts of a tile shape under their names, so that data assets can fill them
 * in.
 */
#include "game/world/adjustable_ground_tile.h"

namespace frost {

FL_DESCRIBE_RECORD(AdjustableGroundTile) {
    type.Field("tile", &AdjustableGroundTile::tile)
        .Field("height", &AdjustableGroundTile::height)
        .Field("position", &AdjustableGroundTile::position)
        .Field("direction", &AdjustableGroundTile::direction);
}

}  // namespace frost
