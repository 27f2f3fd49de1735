// CameraShakeSettings: a data asset (content/data/NAME.json) describing one camera shake.
#pragma once

#include "engine/core/registry.h"

namespace frost {

struct CameraShakeSettings {
    FL_RECORD(CameraShakeSettings)

    float cameraShakeAmplitude = 0;  // noise amplitude gain at the start
    float cameraShakeFrequency = 0;  // noise frequency gain during the shake
    float cameraShakeDuration = 0;   // real-time seconds of the decay to zero
};

}  // namespace frost
