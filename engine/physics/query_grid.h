// QueryGrid: boxes filed by the cells of a uniform grid, for the physics' queries over
// shapes that rarely move (static bodies, tilemap outlines). A query visits only the
// cells its box covers, so its cost does not grow with the size of the map. A box
// covering very many cells is kept apart and checked on every query.
// Internal to the physics module.
#pragma once

#include <box2d/b2_collision.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fl {

class QueryGrid {
public:
    // Files `box`; the id stays the box's until Remove (freed ids are handed out again).
    int Add(const b2AABB& box);
    void Remove(int id);
    void Move(int id, const b2AABB& box);

    // Calls f(id) once for every box overlapping `box` (touching counts), in no set order.
    template <class F>
    void Query(const b2AABB& box, F&& f) {
        if (filed == 0 || !b2TestOverlap(bounds, box)) return;
        ++stamp;
        auto visit = [&](int id) {
            Item& item = items[id];
            if (item.stamp == stamp) return;
            item.stamp = stamp;
            if (b2TestOverlap(item.box, box)) f(id);
        };
        Range r = RangeOf(box);
        if (r.Cells() > static_cast<int64_t>(cells.size())) {
            for (auto& [key, ids] : cells)
                for (int id : ids) visit(id);
        } else {
            for (int y = r.y0; y <= r.y1; ++y)
                for (int x = r.x0; x <= r.x1; ++x) {
                    auto it = cells.find(Key(x, y));
                    if (it != cells.end())
                        for (int id : it->second) visit(id);
                }
        }
        for (int id : large) visit(id);
    }

private:
    static constexpr float kCell = 2.0f;           // world units
    static constexpr int64_t kLargeCells = 256;   // a box over more cells goes to `large`
    struct Range {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        int64_t Cells() const { return int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1); }
    };
    struct Item {
        b2AABB box;
        Range range;
        bool large = false;
        bool live = false;
        uint64_t stamp = 0;
    };
    // Far-away and endless boxes (a ray of length 1e6) stay within the cell numbers. Inline:
    // every query asks it, most for a box within one or two cells.
    static int CellOf(float v) {
        float c = v * (1.0f / kCell);
        if (!(c > -1e9f)) return -1000000000;  // also NaN
        if (!(c < 1e9f)) return 1000000000;
        int i = static_cast<int>(c);  // rounds towards zero: one down below zero
        return i > c ? i - 1 : i;
    }
    static Range RangeOf(const b2AABB& box) {
        return {CellOf(box.lowerBound.x), CellOf(box.lowerBound.y), CellOf(box.upperBound.x), CellOf(box.upperBound.y)};
    }
    static uint64_t Key(int x, int y) { return uint64_t(uint32_t(x)) << 32 | uint32_t(y); }
    void File(int id);
    void Unfile(int id);

    std::vector<Item> items;  // by id
    std::vector<int> freeIds;
    std::unordered_map<uint64_t, std::vector<int>> cells;
    std::vector<int> large;
    b2AABB bounds;   // holds every box filed since the grid was last empty
    int filed = 0;   // boxes filed now
    uint64_t stamp = 0;  // queries so far: a box met in one query is offered once
};

}  // namespace fl
