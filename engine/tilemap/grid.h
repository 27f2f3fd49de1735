// The grid tilemaps are laid on: square cells one world unit wide. Cell (i, j) covers
// local x from i to i+1 and y from j to j+1, so negative points floor to negative cells.
#pragma once

#include <cmath>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {

// An integer cell coordinate; z is kept for the callers that carry one and is 0 for cells
// found from world points.
struct Vec3Int {
    int x = 0, y = 0, z = 0;
    constexpr Vec3Int() = default;
    constexpr Vec3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3Int operator+(Vec3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3Int operator-(Vec3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr bool operator==(const Vec3Int&) const = default;
    constexpr auto operator<=>(const Vec3Int&) const = default;
};

class Grid : public Component {
    FL_COMPONENT(Grid)
public:
    static constexpr float kCellSize = 1.0f;

    // Cell of a point in the grid's local space (z = 0).
    static Vec3Int LocalToCell(Vec2 local) {
        return {static_cast<int>(std::floor(local.x / kCellSize)), static_cast<int>(std::floor(local.y / kCellSize)), 0};
    }
    static Vec2 CellToLocal(Vec3Int cell) { return {cell.x * kCellSize, cell.y * kCellSize}; }
    static Vec2 CellCenterLocal(Vec3Int cell) {
        return {(cell.x + 0.5f) * kCellSize, (cell.y + 0.5f) * kCellSize};
    }

    // The same through this entity's transform.
    Vec3Int WorldToCell(Vec3 world) const;
    Vec3 CellToWorld(Vec3Int cell) const;  // the cell's lower-left corner
    Vec3 CellCenter(Vec3Int cell) const;
};

// World conversions for anything placed on a grid: the entity's own transform with unit cells.
Vec3Int WorldToCellOf(const Entity& e, Vec3 world);
Vec3 CellToWorldOf(const Entity& e, Vec3Int cell);
Vec3 CellCenterOf(const Entity& e, Vec3Int cell);

}  // namespace fl

template <>
struct std::hash<fl::Vec3Int> {
    size_t operator()(const fl::Vec3Int& v) const noexcept {
        size_t h = static_cast<uint32_t>(v.x);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(v.y);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(v.z);
        return h;
    }
};
