/*
 * Files boxes under the grid cells they cover, so that a box can be found by place. File enters an
 * id in each cell of its range, or in the one list `large` when it covers more than kLargeCells
 * cells. Unfile undoes this from the range and flag that File stored. Remove and Move ignore ids
 * that are not live.
 */
#include "engine/physics/query_grid.h"

#include <algorithm>
#include <cmath>

namespace fl {

int QueryGrid::Add(const b2AABB& box) {
    int id;
    // Removed ids are reused, so an id identifies its box only until Remove.
    if (!freeIds.empty()) {
        id = freeIds.back();
        freeIds.pop_back();
    } else {
        id = static_cast<int>(items.size());
        items.emplace_back();
    }
    items[id].box = box;
    items[id].live = true;
    File(id);
    return id;
}

void QueryGrid::Remove(int id) {
    if (id < 0 || id >= static_cast<int>(items.size()) || !items[id].live) return;
    Unfile(id);
    items[id].live = false;
    freeIds.push_back(id);
}

void QueryGrid::Move(int id, const b2AABB& box) {
    if (id < 0 || id >= static_cast<int>(items.size()) || !items[id].live) return;
    Range r = RangeOf(box);
    Item& item = items[id];
    bool large = r.Cells() > kLargeCells;
    if (large == item.large && r.x0 == item.range.x0 && r.y0 == item.range.y0 && r.x1 == item.range.x1 &&
        r.y1 == item.range.y1) {
        item.box = box;  // the same cells; queries still look only inside `bounds`
        bounds = {b2Min(bounds.lowerBound, box.lowerBound), b2Max(bounds.upperBound, box.upperBound)};
        return;
    }
    // Unfile needs the old range, which File overwrites, so it must run first.
    Unfile(id);
    item.box = box;
    File(id);
}

void QueryGrid::File(int id) {
    Item& item = items[id];
    // `bounds` only grows while anything is filed, and restarts from the box when nothing is.
    bounds = filed == 0 ? item.box : b2AABB{b2Min(bounds.lowerBound, item.box.lowerBound), b2Max(bounds.upperBound, item.box.upperBound)};
    ++filed;
    item.range = RangeOf(item.box);
    item.large = item.range.Cells() > kLargeCells;
    if (item.large) {
        large.push_back(id);
        return;
    }
    for (int y = item.range.y0; y <= item.range.y1; ++y)
        for (int x = item.range.x0; x <= item.range.x1; ++x) cells[Key(x, y)].push_back(id);
}

void QueryGrid::Unfile(int id) {
    Item& item = items[id];
    --filed;
    if (item.large) {
        large.erase(std::find(large.begin(), large.end(), id));
        return;
    }
    for (int y = item.range.y0; y <= item.range.y1; ++y)
        for (int x = item.range.x0; x <= item.range.x1; ++x) {
            auto it = cells.find(Key(x, y));
            auto& ids = it->second;
            ids.erase(std::find(ids.begin(), ids.end(), id));
            // Empty cells are dropped so the map holds occupied ones only; `ids` dangles
            // afterwards.
            if (ids.empty()) cells.erase(it);
        }
}

}  // namespace fl
