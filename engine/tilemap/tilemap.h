// Tilemap: a layer of tiles on the unit grid, cell → tile. Cells are stored in square
// chunks so the collider and the renderer can work on the part that changed.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/tilemap/grid.h"
#include "engine/tilemap/tile.h"

namespace fl {

struct TileCell {
    TilePtr tile;
    uint8_t flips = 0;  // TileFlip bits
};

class Tilemap : public Component {
    FL_COMPONENT(Tilemap)
public:
    static constexpr int kChunkSize = 16;
    struct Chunk {
        std::array<TileCell, kChunkSize * kChunkSize> cells;  // row by row from the lower left
        int count = 0;
    };

    // Cells are planar: z is ignored.
    TilePtr GetTile(Vec3Int cell) const;
    const TileCell* GetCell(Vec3Int cell) const;  // null when empty
    bool HasTile(Vec3Int cell) const { return GetCell(cell) != nullptr; }
    // A null tile clears the cell.
    void SetTile(Vec3Int cell, TilePtr tile, uint8_t flips = 0);
    void ClearTile(Vec3Int cell) { SetTile(cell, nullptr); }
    void ClearAllTiles();
    int TileCount() const { return tileCount; }

    // Every filled cell, chunk by chunk.
    void ForEachTile(const std::function<void(Vec3Int cell, const TileCell&)>& visit) const;
    // Smallest box of cells holding every tile; false when the map is empty.
    bool CellBounds(Vec3Int& min, Vec3Int& max) const;

    // The grid conversions, through this entity's transform.
    Vec3Int WorldToCell(Vec3 world) const;
    Vec3 CellToWorld(Vec3Int cell) const;  // lower-left corner
    Vec3 CellCenter(Vec3Int cell) const;

    // Drawing: a tint for every tile and the order among renderers (higher draws later).
    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { sortingOrder = order; }
    const std::string& SortingLayer() const { return sortingLayer; }

    // Chunks: the chunk coordinate of a cell, the filled chunks, one chunk's cells.
    static Vec3Int ChunkOf(Vec3Int cell);
    static Vec3Int ChunkOrigin(Vec3Int chunk) { return {chunk.x * kChunkSize, chunk.y * kChunkSize, 0}; }
    std::vector<Vec3Int> Chunks() const;
    const Chunk* GetChunk(Vec3Int chunk) const;

    // Told the cell after every change (the collider keeps in step this way).
    using ChangeListener = std::function<void(Vec3Int cell)>;
    int AddChangeListener(ChangeListener listener);
    void RemoveChangeListener(int id);
    // Grows with every change; renderers compare it to know when to redraw.
    uint64_t Version() const { return version; }

private:
    static int IndexInChunk(Vec3Int cell);
    std::unordered_map<Vec3Int, std::unique_ptr<Chunk>> chunks;
    int tileCount = 0;
    uint64_t version = 0;
    std::vector<std::pair<int, ChangeListener>> listeners;
    int nextListener = 1;

    Color color;                // authored
    int sortingOrder = 0;       // authored
    std::string sortingLayer;   // authored
};

}  // namespace fl
