// FloorItemsSet: scatters decorations over the ground of a rectangle, row by row, once, on
// first activation; the chance per cell runs linearly from the bottom row to the top row.
// A spot needs ground just below it, must not be buried, and nothing of `skipLayer` above.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class FloorItemsSet : public fl::Component {
    FL_COMPONENT(FloorItemsSet)
public:
    std::vector<std::shared_ptr<fl::Template>> itemsList;
    float spawnChanceOnFirstLayer = 0.5f;
    float spawnChanceOnLastLayer = 0.5f;
    float floorYMin = 0;
    float floorYMax = 0;
    float floorZ = 0;
    float floorXMin = 0;
    float floorXMax = 0;
    float xOffset = 0;  // kept for the designers; the scatter does not use it
    fl::LayerMask spawnOnLayer;
    fl::LayerMask skipLayer;

    static float Remap(float from, float fromMin, float fromMax, float toMin, float toMax) {
        return (from - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
    }
    bool IsGroundUnder(fl::Vec2 pos) const;
    bool IsNeedToSkip(fl::Vec2 pos) const;

protected:
    void OnStart() override;

private:
    void Place(fl::Vec2 at);
};

}  // namespace frost
