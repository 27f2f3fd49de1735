// FollowCamera: the virtual camera. It sits on a child of the camera entity (tagged
// "MainCamera") and moves that camera every frame:
//   body     follows the tracked point (follow target + framing offset) with damping,
//            kept inside the level bounds;
//   framing  trackedObjectOffset and cameraDistance (distance 10 = zoom 1, 20 = half);
//   noise    smooth shake of amplitude x amplitudeGain at frequency x frequencyGain;
//            zero gains leave the camera still.
// With several on one camera, the enabled one of highest priority is live.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {

class Camera;

// Noise stage.
struct CameraNoise {
    FL_RECORD(CameraNoise)
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;
    Vec2 amplitude{0.15f, 0.15f};  // world units at gain 1
    float frequency = 6.0f;         // cycles per second at gain 1
};

// Framing stage.
struct CameraFraming {
    FL_RECORD(CameraFraming)
    Vec3 trackedObjectOffset;
    float cameraDistance = 10.0f;
    Vec2 damping{0.3f, 0.3f};  // seconds to close most of the gap; 0 = locked on
};

class FollowCamera : public Component {
    FL_COMPONENT(FollowCamera)
public:
    static constexpr float kReferenceDistance = 10.0f;

    FollowCamera();
    ~FollowCamera() override;
    // Clears every follow target pointing at an entity being destroyed.
    static void ForgetTarget(const Entity* e);

    Entity* follow = nullptr;
    int priority = 10;
    CameraNoise noise;
    CameraFraming framing;
    bool useBounds = false;
    Vec2 boundsMin;
    Vec2 boundsMax;

    Entity* Follow() const { return follow; }
    void SetFollow(Entity* target) { follow = target; }
    CameraNoise& Noise() { return noise; }
    CameraFraming& Framing() { return framing; }

    // Level bounds the view stays inside.
    void SetBounds(Vec2 min, Vec2 max);
    void ClearBounds() { useBounds = false; }
    // The next update jumps to the target without damping.
    void Snap() { snapNext = true; }

    // Zoom the framing's distance gives the camera.
    float Zoom() const;
    // World point the camera aims at: follow target + offset (its last aim without a target).
    Vec2 TrackedPoint() const;
    // Camera centre before noise, after damping and bounds.
    Vec2 BodyPosition() const { return body; }
    Vec2 NoiseOffset() const { return noiseOffset; }
    // The camera this one drives (on its entity or above); null when none.
    Camera* TargetCamera() const;
    bool IsLive() const;

    // One frame: `dt` scaled time for the damping, `realDt` for the noise (a shake goes on
    // while the game is paused). Called at the end of every frame.
    void UpdateCamera(float dt, float realDt);

protected:
    void OnEnable() override;
    void OnEndOfFrame() override;

private:
    Vec2 ClampToBounds(Vec2 center, float zoom) const;

    Vec2 body;
    Vec2 lastAim;
    Vec2 noiseOffset;
    double noisePhase = 0;
    bool snapNext = true;
};

// Smooth noise in about [-1, 1]: value noise with a quintic fade, two octaves.
float SmoothNoise(double t, uint32_t seed);

}  // namespace fl
