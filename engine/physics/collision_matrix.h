// Which layers collide with which: 32 layers, every pair colliding unless turned off.
// Read from the "physics" section of the project settings:
//   "ignoreLayerCollisions": [["Player", "Enemy"], ["Items", "Items"]]
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/registry.h"

namespace fl {

class CollisionMatrix {
public:
    CollisionMatrix() { Reset(); }

    bool Collides(int layerA, int layerB) const;
    void SetCollides(int layerA, int layerB, bool collide);  // symmetric
    void Reset();                                            // every pair collides
    // Layers that collide with `layer`, as a mask (for queries "like this body sees").
    LayerMask MaskFor(int layer) const;

    // Applies "ignoreLayerCollisions" of a physics settings section; unknown layer names are
    // logged as errors naming `file` and the field and skipped.
    void Load(const Json& physicsSection, const std::string& file);

private:
    std::array<uint32_t, 32> rows{};
};

// Mask of the named layers; unknown names are logged (naming `where`) and left out.
LayerMask MaskFromNames(const std::vector<std::string>& names, const std::string& where = "");

}  // namespace fl
