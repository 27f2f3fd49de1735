/*
 * Shakes the camera on the same entity by raising its noise gains and letting the amplitude die
 * away. Game code enters through the static call, which forwards to the most recently created
 * component. Shake then sets the gains and starts a routine that lowers the amplitude frame by
 * frame. The player's switch is read at each request, so turning it off does not end a shake
 * already running.
 */
#include "game/units/camera_shake.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/preferences.h"
#include "engine/render/follow_camera.h"
#include "game/progress/preference_keys.h"

namespace frost {

FL_DESCRIBE(CameraShake) {}

CameraShake* CameraShake::instance = nullptr;

CameraShake::~CameraShake() {
    // A newer component may hold the pointer by now, so it is cleared only by its current holder.
    if (instance == this) instance = nullptr;
}

void CameraShake::ShakeInstance(const CameraShakeSettings& settings) {
    if (!instance) {
        fl::Log::Warning("No CameraShake in this scene: camera shake skipped");
        return;
    }
    instance->Shake(settings);
}

void CameraShake::TakeCamera() {
    virtualCamera = GetEntity()->GetComponent<fl::FollowCamera>();
    if (!virtualCamera) {
        fl::Log::Error("No virtual camera found on " + GetEntity()->Name());
        return;
    }
    virtualCamera->Noise().amplitudeGain = 0;
    virtualCamera->Noise().frequencyGain = 0;
}

void CameraShake::OnCreate() {
    instance = this;
    TakeCamera();
}

void CameraShake::OnStart() { TakeCamera(); }

void CameraShake::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool CameraShake::Enabled() { return fl::Preferences::GetInt(PrefKeys::screenShake, 1) != 0; }

void CameraShake::SetEnabled(bool on) {
    fl::Preferences::SetInt(PrefKeys::screenShake, on ? 1 : 0);
    fl::Preferences::Save();
}

void CameraShake::Shake(const CameraShakeSettings& settings) {
    if (!virtualCamera) return;
    if (!Enabled()) {
        // The request still happens (and is seen in the log); the camera stays still.
        fl::Log::Info("CameraShake: screen shake is off: shake of " + std::to_string(settings.cameraShakeDuration) +
                      " s skipped");
        return;
    }
    virtualCamera->Noise().amplitudeGain = settings.cameraShakeAmplitude;
    virtualCamera->Noise().frequencyGain = settings.cameraShakeFrequency;
    // The old routine must stop first, or both would reduce the same gain. The new one takes the
    // amplitude set above as its starting point.
    StopAllRoutines();
    StartRoutine(DoShake(settings.cameraShakeDuration));
}

fl::Routine CameraShake::DoShake(float duration) {
    float timer = duration;
    while (timer > 0) {
        if (!virtualCamera) co_return;
        // From the gain already reduced by earlier steps: it falls off faster than linearly.
        float& gain = virtualCamera->Noise().amplitudeGain;
        // With a duration of 1 s and frames of 0.25 s, a gain of 1 goes 1, 0.75, 0.375, 0.094 and
        // is then set to 0. A duration of 0 never enters the loop, so nothing is divided by it.
        gain = fl::Lerp(gain, 0.0f, fl::Clamp01(1.0f - timer / duration));
        float frame = fl::Time::UnscaledDeltaTime();
        timer -= frame;
        co_await fl::WaitSecondsRealtime(frame);
    }
    if (virtualCamera) virtualCamera->Noise().amplitudeGain = 0;
}

}  // namespace frost
