/*
 * Sums frame time into a sunk distance and a clock, and rebuilds the position from the starting
 * one each frame, so no error builds up in the entity itself.
 */
#include "game/dressing/snowfall.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/time.h"

namespace frost {

FL_DESCRIBE(Snowfall) {
    type.Field("fallSpeed", &Snowfall::fallSpeed)
        .Field("sway", &Snowfall::sway)
        .Field("swayPeriod", &Snowfall::swayPeriod)
        .Field("wrapHeight", &Snowfall::wrapHeight);
}

void Snowfall::OnStart() { home = GetEntity()->LocalPosition(); }

void Snowfall::OnUpdate() {
    float dt = fl::Time::DeltaTime();
    clock += dt;
    sunk += fallSpeed * dt;
    // Keeps the remainder: with wrap 12, 12.3 becomes 0.3.
    if (wrapHeight > 0) sunk = std::fmod(sunk, wrapHeight);
    float side = swayPeriod > 0 ? sway * std::sin(clock * 2.0f * 3.14159265f / swayPeriod) : 0.0f;
    GetEntity()->SetLocalPosition({home.x + side, home.y - sunk, home.z});
}

}  // namespace frost
