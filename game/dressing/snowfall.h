// Snowfall: lets a backdrop layer of snowflakes fall. Its entity sinks at `fallSpeed` and
// sways sideways by up to `sway` units; each time it has sunk `wrapHeight` (the height of
// its flake sheet) it goes back up by that much, so two sheets stacked one wrap apart fall
// without a seam. Dressing only: no random draws, nothing that gameplay reads.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace frost {

class Snowfall : public fl::Component {
    FL_COMPONENT(Snowfall)
public:
    float fallSpeed = 1.0f;   // units per second
    float sway = 0.5f;        // units either side
    float swayPeriod = 6.0f;  // seconds per sway
    float wrapHeight = 12.0f; // units sunk before it goes back up

    float Sunk() const { return sunk; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    fl::Vec3 home;
    float sunk = 0;
    float clock = 0;
};

}  // namespace frost
