/*
 * Holds one 32-bit row per layer, where bit b of row a says whether a and b collide. Writes update
 * both halves of a pair, so a lookup needs only one row. Load turns pairs off by name and
 * MaskFromNames builds a mask from names; both log a bad entry and go on with the next.
 */
#include "engine/physics/collision_matrix.h"

#include "engine/core/log.h"

namespace fl {

bool CollisionMatrix::Collides(int a, int b) const {
    // Checked first, since shifting a 32-bit value by a negative count or by 32 or more is
    // undefined.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (rows[a] >> b) & 1u;
}

void CollisionMatrix::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (collide) {
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    } else {
        // For layers 3 and 5 this clears bit 5 of row 3 and bit 3 of row 5; with a equal to b both
        // lines clear the same bit.
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    }
}

void CollisionMatrix::Reset() { rows.fill(0xFFFFFFFFu); }

LayerMask CollisionMatrix::MaskFor(int layer) const {
    if (layer < 0 || layer >= 32) return LayerMask();
    return LayerMask(rows[layer]);
}

void CollisionMatrix::Load(const Json& section, const std::string& file) {
    // Load only turns pairs off and does not call Reset first, so pairs turned off earlier stay
    // off.
    if (!section.is_object() || !section.contains("ignoreLayerCollisions")) return;
    const Json& list = section["ignoreLayerCollisions"];
    const std::string field = file + ": physics.ignoreLayerCollisions";
    if (!list.is_array()) {
        Log::Error(field + ": expected a list of [layer, layer] pairs");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& pair = list[i];
        std::string where = field + "[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            Log::Error(where + ": expected two layer names");
            continue;
        }
        int a = Layers::NameToLayer(pair[0].get<std::string>());
        int b = Layers::NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) {
            Log::Error(where + ": unknown layer \"" + pair[a < 0 ? 0 : 1].get<std::string>() + "\"");
            continue;
        }
        SetCollides(a, b, false);
    }
}

LayerMask MaskFromNames(const std::vector<std::string>& names, const std::string& where) {
    // An empty list, or one with only unknown names, returns this default mask.
    LayerMask mask;
    for (auto& n : names) {
        int layer = Layers::NameToLayer(n);
        if (layer < 0) {
            Log::Error((where.empty() ? std::string() : where + ": ") + "unknown layer \"" + n + "\"");
            continue;
        }
        mask = mask | LayerMask::Of(layer);
    }
    return mask;
}

}  // namespace fl
