// Collision geometry of one tilemap chunk, built from its tiles' collision boxes.
//
// Solid ground becomes outline loops: neighbouring tiles share no inner edges, so units
// slide across seams without catching. The tiles' boxes may have any size; their edges
// are laid on a compressed grid (one column per distinct x, one row per distinct y), the
// grid's outline is traced and mapped back to world units.
// Triggers and one-way platforms need filled shapes instead: there the boxes are merged
// along rows first (a floor is one box), then equal spans are stacked.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/physics/shape_collider.h"
#include "engine/tilemap/tilemap.h"

namespace fl {

// Every collision box of the chunk's tiles, in the tilemap's local space.
std::vector<Box> ChunkTileBoxes(const Tilemap& map, Vec3Int chunk);

std::vector<Box> MergeBoxes(std::vector<Box> boxes);
std::vector<std::vector<Vec2>> OutlineBoxes(const std::vector<Box>& boxes);

enum class CHUNKSHAPE { OUTLINE = 0, BOXES = 1 };
ShapeSet ChunkShapes(const Tilemap& map, Vec3Int chunk, CHUNKSHAPE kind);

}  // namespace fl
