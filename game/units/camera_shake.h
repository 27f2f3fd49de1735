// CameraShake: shakes the level's virtual camera through its noise stage. One sits on the
// virtual camera of each level; the newest one created is reached through Instance().
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "game/shared/shared_types.h"
#include "game/units/camera_shake_settings.h"

namespace fl {
class FollowCamera;
}

namespace frost {

class CameraShake : public fl::Component, public IShake {
    FL_COMPONENT(CameraShake)

public:
    ~CameraShake() override;

    // The camera shake of the running level; null when the level has none.
    static CameraShake* Instance() { return instance; }
    // What game code calls: shakes Instance(), or only warns when the level has none.
    static void ShakeInstance(const CameraShakeSettings& settings);

    // The player's screen-shake switch (on unless switched off in the settings). Off, a
    // shake request only logs itself.
    static bool Enabled();
    static void SetEnabled(bool on);

    // Starts a shake at the settings' gains; a shake in progress is cut off.
    void Shake(const CameraShakeSettings& settings) override;

    fl::FollowCamera* virtualCamera = nullptr;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // Amplitude decays on real time, so a shake goes on while the game is paused.
    fl::Routine DoShake(float duration);
    void TakeCamera();

    static CameraShake* instance;
};

}  // namespace frost
