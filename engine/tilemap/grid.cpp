/*
 * Converts world points to cells and back through an entity's local space, where a cell is one
 * unit wide; Grid's methods pass in their own entity.
 */
#include "engine/tilemap/grid.h"

#include "engine/core/entity.h"

namespace fl {

FL_DESCRIBE(Grid) {}

Vec3Int WorldToCellOf(const Entity& e, Vec3 world) {
    return Grid::LocalToCell(e.InverseTransformPoint(world.xy()));
}

Vec3 CellToWorldOf(const Entity& e, Vec3Int cell) {
    // World z comes from the entity, so cell.z has no effect here.
    return Vec3(e.TransformPoint(Grid::CellToLocal(cell)), e.Position().z);
}

Vec3 CellCenterOf(const Entity& e, Vec3Int cell) {
    return Vec3(e.TransformPoint(Grid::CellCenterLocal(cell)), e.Position().z);
}

Vec3Int Grid::WorldToCell(Vec3 world) const { return WorldToCellOf(*GetEntity(), world); }
Vec3 Grid::CellToWorld(Vec3Int cell) const { return CellToWorldOf(*GetEntity(), cell); }
Vec3 Grid::CellCenter(Vec3Int cell) const { return CellCenterOf(*GetEntity(), cell); }

}  // namespace fl
