// The hero's white fade used by the spawner (fade-in) and the finish (fade-out): the alpha
// of its sprite renderer moves towards a target once per physics step.
#pragma once

#include "engine/core/entity.h"
#include "engine/core/routine.h"

namespace frost {

// Starts at `alpha` and steps lerp(alpha, target, frame time x speed) until within 0.01 of
// the target, or until the hero or its sprite renderer is gone. The last value stays.
fl::Routine FadeHeroAlpha(fl::EntityRef hero, float alpha, float target, float speed);

}  // namespace frost
