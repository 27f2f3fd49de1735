/*
 * Keeps tiles in a hash map of square chunks that exist only while they hold a tile. SetTile is
 * the single place where cells change: it creates or drops the chunk, keeps the chunk and map
 * counts in step, raises the version and then tells the listeners. Reads find the chunk with floor
 * division and index into it, while whole-map walks go through the sorted chunk list.
 */
#include "engine/tilemap/tilemap.h"

#include <algorithm>
#include <climits>

#include "engine/core/entity.h"

namespace fl {

FL_DESCRIBE(Tilemap) {
    type.Field("color", &Tilemap::color)
        .Field("sortingOrder", &Tilemap::sortingOrder)
        .Field("sortingLayer", &Tilemap::sortingLayer);
}

namespace {
// Rounds toward minus infinity for positive b, where plain division would put cells -15 to 15 in
// one chunk. With b = 16, -1 and -16 give -1, and -17 gives -2.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

Vec3Int Tilemap::ChunkOf(Vec3Int cell) { return {FloorDiv(cell.x, kChunkSize), FloorDiv(cell.y, kChunkSize), 0}; }

// Subtracting the chunk origin keeps the local position in 0 to 15 for negative cells too: cell
// (-1, 2) is in chunk (-1, 0) at 2 * 16 + 15 = 47.
int Tilemap::IndexInChunk(Vec3Int cell) {
    int lx = cell.x - FloorDiv(cell.x, kChunkSize) * kChunkSize;
    int ly = cell.y - FloorDiv(cell.y, kChunkSize) * kChunkSize;
    return ly * kChunkSize + lx;
}

const TileCell* Tilemap::GetCell(Vec3Int cell) const {
    auto it = chunks.find(ChunkOf(cell));
    if (it == chunks.end()) return nullptr;
    const TileCell& c = it->second->cells[IndexInChunk(cell)];
    return c.tile ? &c : nullptr;
}

TilePtr Tilemap::GetTile(Vec3Int cell) const {
    const TileCell* c = GetCell(cell);
    return c ? c->tile : nullptr;
}

void Tilemap::SetTile(Vec3Int cell, TilePtr tile, uint8_t flips) {
    cell.z = 0;
    Vec3Int key = ChunkOf(cell);
    auto it = chunks.find(key);
    if (it == chunks.end()) {
        if (!tile) return;
        it = chunks.emplace(key, std::make_unique<Chunk>()).first;
    }
    Chunk& chunk = *it->second;
    TileCell& c = chunk.cells[IndexInChunk(cell)];
    // Cleared cells carry no flips, so clearing an empty cell counts as no change below.
    if (!tile) flips = 0;
    if (c.tile == tile && c.flips == flips) return;
    // 1 when filling, -1 when clearing, 0 when one tile replaces another.
    int delta = (tile ? 1 : 0) - (c.tile ? 1 : 0);
    c.tile = std::move(tile);
    c.flips = flips;
    chunk.count += delta;
    tileCount += delta;
    // Ends the life of chunk and c, so neither may be used after this. Listeners run later and
    // already find the chunk gone.
    if (chunk.count == 0) chunks.erase(it);
    ++version;
    // Copy: a listener may add or remove listeners.
    auto current = listeners;
    for (auto& [id, l] : current) l(cell);
}

void Tilemap::ClearAllTiles() {
    // Cells are gathered first because SetTile frees a chunk with its last tile, which would pull
    // it from under the walk.
    std::vector<Vec3Int> filled;
    ForEachTile([&](Vec3Int cell, const TileCell&) { filled.push_back(cell); });
    for (Vec3Int cell : filled) SetTile(cell, nullptr);
}

void Tilemap::ForEachTile(const std::function<void(Vec3Int, const TileCell&)>& visit) const {
    for (Vec3Int key : Chunks()) {
        const Chunk& chunk = *chunks.at(key);
        Vec3Int origin = ChunkOrigin(key);
        for (int i = 0; i < kChunkSize * kChunkSize; ++i)
            if (chunk.cells[i].tile) visit({origin.x + i % kChunkSize, origin.y + i / kChunkSize, 0}, chunk.cells[i]);
    }
}

bool Tilemap::CellBounds(Vec3Int& min, Vec3Int& max) const {
    if (tileCount == 0) return false;
    min = {INT_MAX, INT_MAX, 0};
    max = {INT_MIN, INT_MIN, 0};
    // Both corners are inclusive: a single tile gives min equal to max.
    ForEachTile([&](Vec3Int c, const TileCell&) {
        min = {std::min(min.x, c.x), std::min(min.y, c.y), 0};
        max = {std::max(max.x, c.x), std::max(max.y, c.y), 0};
    });
    return true;
}

std::vector<Vec3Int> Tilemap::Chunks() const {
    std::vector<Vec3Int> keys;
    keys.reserve(chunks.size());
    for (auto& [k, c] : chunks) keys.push_back(k);
    // Bottom row first, left to right: a stable order for drawing and for tests.
    std::sort(keys.begin(), keys.end(), [](Vec3Int a, Vec3Int b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return keys;
}

const Tilemap::Chunk* Tilemap::GetChunk(Vec3Int chunk) const {
    auto it = chunks.find({chunk.x, chunk.y, 0});
    return it == chunks.end() ? nullptr : it->second.get();
}

int Tilemap::AddChangeListener(ChangeListener listener) {
    listeners.emplace_back(nextListener, std::move(listener));
    return nextListener++;
}

void Tilemap::RemoveChangeListener(int id) {
    std::erase_if(listeners, [id](auto& p) { return p.first == id; });
}

Vec3Int Tilemap::WorldToCell(Vec3 world) const { return WorldToCellOf(*GetEntity(), world); }
Vec3 Tilemap::CellToWorld(Vec3Int cell) const { return CellToWorldOf(*GetEntity(), cell); }
Vec3 Tilemap::CellCenter(Vec3Int cell) const { return CellCenterOf(*GetEntity(), cell); }

}  // namespace fl
