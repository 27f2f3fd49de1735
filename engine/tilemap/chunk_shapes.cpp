/*
 * Builds the collision shapes of a tilemap chunk, either as outline loops or as merged filled
 * boxes. For outlines, a chunk made only of whole cells is traced straight from its cell bitmap;
 * any other chunk has its tiles' boxes gathered, laid on a grid of their distinct edges and traced
 * there. For filled shapes the same boxes are joined along rows and then stacked. Results are in
 * the tilemap's local space, and a chunk that doesn't exist gives an empty set.
 */
#include "engine/tilemap/chunk_shapes.h"

#include <algorithm>
#include <cmath>

namespace fl {

namespace {

struct Span {
    float x0, y0, x1, y1;
};

// Tile shapes sit on a 1/16 unit pixel grid: anything closer counts as the same edge.
constexpr float kTouch = 1e-3f;

bool Same(float a, float b) { return std::fabs(a - b) <= kTouch; }

// Joins spans that agree on the band and touch along the other axis.
template <class Band, class Along, class Grow>
void Join(std::vector<Span>& spans, Band band, Along along, Grow grow) {
    // Sorting by band and then by start puts joinable spans next to each other, so the loop below
    // need compare each span only with the last one kept.
    std::sort(spans.begin(), spans.end(), [&](const Span& p, const Span& q) {
        auto [p0, p1] = band(p);
        auto [q0, q1] = band(q);
        if (!Same(p0, q0)) return p0 < q0;
        if (!Same(p1, q1)) return p1 < q1;
        return along(p).first < along(q).first;
    });
    std::vector<Span> out;
    for (const Span& s : spans) {
        if (!out.empty()) {
            Span& last = out.back();
            auto [l0, l1] = band(last);
            auto [s0, s1] = band(s);
            if (Same(l0, s0) && Same(l1, s1) && along(s).first <= along(last).second + kTouch) {
                // The larger end is kept because a span may lie wholly inside the previous one,
                // and growing must not shorten it.
                grow(last, std::max(along(last).second, along(s).second));
                continue;
            }
        }
        out.push_back(s);
    }
    spans = std::move(out);
}

// Sorted distinct coordinates, near neighbours folded together.
std::vector<float> Distinct(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    std::vector<float> out;
    for (float x : v)
        if (out.empty() || x - out.back() > kTouch) out.push_back(x);
    return out;
}

int IndexOf(const std::vector<float>& axis, float v) {
    // Searching from slightly below v also finds a coordinate that was folded into a near
    // neighbour. With the axis {0, 1}, v = 1.0005 searches from 0.9995 and gives index 1.
    auto it = std::lower_bound(axis.begin(), axis.end(), v - kTouch);
    return static_cast<int>(it - axis.begin());
}

}  // namespace

std::vector<Box> ChunkTileBoxes(const Tilemap& map, Vec3Int chunk) {
    const Tilemap::Chunk* c = map.GetChunk(chunk);
    if (!c) return {};
    Vec3Int origin = Tilemap::ChunkOrigin(chunk);
    std::vector<Box> boxes;
    boxes.reserve(c->count);
    for (int i = 0; i < Tilemap::kChunkSize * Tilemap::kChunkSize; ++i) {
        const TileCell& cell = c->cells[i];
        if (!cell.tile) continue;
        // Cells are stored row by row: the remainder is the column and the quotient the row, both
        // counted from the chunk's origin.
        Vec2 at{static_cast<float>(origin.x + i % Tilemap::kChunkSize),
                static_cast<float>(origin.y + i / Tilemap::kChunkSize)};
        if (cell.tile->colliderType == TILECOLLIDER::GRID) {  // the common full cell, without a list
            boxes.push_back(Box{at + Vec2{0.5f, 0.5f}, {0.5f, 0.5f}});
            continue;
        }
        for (Box b : cell.tile->CollisionBoxes(cell.flips)) {
            // The tile gives its boxes relative to its cell, with the cell's flips already passed
            // in, so only the cell's corner is added.
            b.center += at;
            boxes.push_back(b);
        }
    }
    return boxes;
}

std::vector<Box> MergeBoxes(std::vector<Box> boxes) {
    std::vector<Span> spans;
    spans.reserve(boxes.size());
    for (const Box& b : boxes) spans.push_back({b.Min().x, b.Min().y, b.Max().x, b.Max().y});
    using P = std::pair<float, float>;
    // The first pass joins along x within equal y bands, the second along y within equal x bands.
    // Four unit tiles in a 2x2 block become two spans of x 0..2, then one box of 2x2. A row of two
    // tiles under a single tile stays two boxes, since their x spans differ.
    Join(spans, [](const Span& s) { return P{s.y0, s.y1}; }, [](const Span& s) { return P{s.x0, s.x1}; },
         [](Span& s, float v) { s.x1 = v; });
    Join(spans, [](const Span& s) { return P{s.x0, s.x1}; }, [](const Span& s) { return P{s.y0, s.y1}; },
         [](Span& s, float v) { s.y1 = v; });
    std::vector<Box> out;
    out.reserve(spans.size());
    for (const Span& s : spans)
        out.push_back(Box{{(s.x0 + s.x1) * 0.5f, (s.y0 + s.y1) * 0.5f}, {(s.x1 - s.x0) * 0.5f, (s.y1 - s.y0) * 0.5f}});
    return out;
}

std::vector<std::vector<Vec2>> OutlineBoxes(const std::vector<Box>& boxes) {
    if (boxes.empty()) return {};
    std::vector<float> xs, ys;
    for (const Box& b : boxes) {
        xs.push_back(b.Min().x);
        xs.push_back(b.Max().x);
        ys.push_back(b.Min().y);
        ys.push_back(b.Max().y);
    }
    xs = Distinct(std::move(xs));
    ys = Distinct(std::move(ys));
    // Cells lie between neighbouring coordinates, so there is one fewer than edges: xs {0, 0.5, 2}
    // makes two columns. Boxes with no width or height can leave zero, which makes an empty
    // bitmap.
    int nx = static_cast<int>(xs.size()) - 1, ny = static_cast<int>(ys.size()) - 1;
    std::vector<char> solid(static_cast<size_t>(std::max(nx, 0)) * std::max(ny, 0), 0);
    for (const Box& b : boxes) {
        int i0 = IndexOf(xs, b.Min().x), i1 = IndexOf(xs, b.Max().x);
        int j0 = IndexOf(ys, b.Min().y), j1 = IndexOf(ys, b.Max().y);
        // The upper index is exclusive. With those xs, a box from 0 to 2 has i0 = 0 and i1 = 2 and
        // fills columns 0 and 1.
        for (int j = j0; j < j1; ++j)
            for (int i = i0; i < i1; ++i) solid[static_cast<size_t>(j) * nx + i] = 1;
    }
    // Outline in grid indices, then back to units: the mapping keeps straight runs straight.
    ShapeSet grid = ShapeSet::FromBitmap(solid, nx, ny, {0, 0}, 1.0f);
    for (auto& loop : grid.loops)
        for (Vec2& p : loop) {
            // Loop points are grid corners, so they run from 0 to nx inclusive and index the nx +
            // 1 coordinates directly. Rounding absorbs float error, and the clamp keeps the index
            // in range.
            int i = std::clamp(static_cast<int>(std::lround(p.x)), 0, nx);
            int j = std::clamp(static_cast<int>(std::lround(p.y)), 0, ny);
            p = {xs[i], ys[j]};
        }
    // A member of a local isn't moved on return by itself; without the move the loops would be
    // copied.
    return std::move(grid.loops);
}

namespace {

// A chunk of whole cells only (the common ground) is its own grid: its bitmap is traced
// directly, which gives the loops the compressed grid would, without the boxes.
bool WholeCellsOutline(const Tilemap& map, Vec3Int chunk, ShapeSet& set) {
    constexpr int n = Tilemap::kChunkSize;
    const Tilemap::Chunk* c = map.GetChunk(chunk);
    // A chunk that doesn't exist counts as handled, leaving the set empty.
    if (!c) return true;
    std::vector<char> solid(n * n, 0);
    for (int i = 0; i < n * n; ++i) {
        const TileCell& cell = c->cells[i];
        if (!cell.tile) continue;
        // One tile of another collider type sends the whole chunk to the box path; the set hasn't
        // been touched by then.
        if (cell.tile->colliderType != TILECOLLIDER::GRID) return false;
        solid[i] = 1;
    }
    Vec3Int origin = Tilemap::ChunkOrigin(chunk);
    // The origin shifts the traced loops from chunk cells to the tilemap's local space, matching
    // what the box path gives.
    set.loops = ShapeSet::FromBitmap(solid, n, n, {float(origin.x), float(origin.y)}, 1.0f).loops;
    return true;
}

}  // namespace

ShapeSet ChunkShapes(const Tilemap& map, Vec3Int chunk, CHUNKSHAPE kind) {
    ShapeSet set;
    // The quick path serves outlines only; when it declines, the boxes are built as for the other
    // kind. The result has either loops or boxes filled, not both.
    if (kind == CHUNKSHAPE::OUTLINE && WholeCellsOutline(map, chunk, set)) return set;
    std::vector<Box> boxes = ChunkTileBoxes(map, chunk);
    if (kind == CHUNKSHAPE::BOXES)
        set.boxes = MergeBoxes(std::move(boxes));
    else
        set.loops = OutlineBoxes(boxes);
    return set;
}

}  // namespace fl
