/*
 * Registers the fields of a camera shake under the names by which its data asset refers to them.
 */
#include "game/units/camera_shake_settings.h"

namespace frost {

FL_DESCRIBE_RECORD(CameraShakeSettings) {
    type.Field("cameraShakeAmplitude", &CameraShakeSettings::cameraShakeAmplitude)
        .Field("cameraShakeFrequency", &CameraShakeSettings::cameraShakeFrequency)
        .Field("cameraShakeDuration", &CameraShakeSettings::cameraShakeDuration);
}

}  // namespace frost
