/*
 * Steers a camera from the FollowCamera components below it. At the end of a frame the live one
 * takes its aim from the target, moves a damped body position toward it, clamps that to the
 * bounds, adds noise, and writes zoom and position to the camera. Noise comes after the clamp, so
 * a shake can reach slightly past the bounds. A process-wide list holds each instance from
 * construction to destruction, which lets ForgetTarget clear pointers in disabled ones too.
 */
#include "engine/render/follow_camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/component_list.h"

namespace fl {

FL_DESCRIBE_RECORD(CameraNoise) {
    type.Field("amplitudeGain", &CameraNoise::amplitudeGain)
        .Field("frequencyGain", &CameraNoise::frequencyGain)
        .Field("amplitude", &CameraNoise::amplitude)
        .Field("frequency", &CameraNoise::frequency);
}

FL_DESCRIBE_RECORD(CameraFraming) {
    type.Field("trackedObjectOffset", &CameraFraming::trackedObjectOffset)
        .Field("cameraDistance", &CameraFraming::cameraDistance)
        .Field("damping", &CameraFraming::damping);
}

FL_DESCRIBE(FollowCamera) {
    type.Field("follow", &FollowCamera::follow)
        .Field("priority", &FollowCamera::priority)
        .Field("noise", &FollowCamera::noise)
        .Field("framing", &FollowCamera::framing)
        .Field("useBounds", &FollowCamera::useBounds)
        .Field("boundsMin", &FollowCamera::boundsMin)
        .Field("boundsMax", &FollowCamera::boundsMax);
}

namespace {
ComponentList<FollowCamera>& All() {
    static ComponentList<FollowCamera> list;
    return list;
}

float Hash(int64_t i, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u ^ (seed * 0x85EBCA77u);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / float(0x7FFFFF) - 1.0f;  // [-1, 1]
}

// The value at the end of one cell is the same Hash that starts the next, so the curve has no
// jumps at whole numbers. The fade is flat at both ends and gives 0.5 at f = 0.5.
float ValueNoise(double t, uint32_t seed) {
    double fl = std::floor(t);
    auto i = static_cast<int64_t>(fl);
    float f = static_cast<float>(t - fl);
    float fade = f * f * f * (f * (f * 6 - 15) + 10);
    return Lerp(Hash(i, seed), Hash(i + 1, seed), fade);
}

// Fraction of the remaining gap closed in dt: most of it (99%) within `damping` seconds.
float DampFactor(float damping, float dt) {
    // Zero damping means locked on, and returning here also avoids dividing by zero.
    if (damping <= 0.0f) return 1.0f;
    // With damping 0.3 and dt 1/60 this closes about 23% of the gap. The exponential makes two
    // half steps equal one full step toward a fixed aim, so the motion does not depend on the
    // frame rate; dt 0 moves nothing.
    return 1.0f - std::exp(-4.6f * dt / damping);
}
}  // namespace

float SmoothNoise(double t, uint32_t seed) {
    // The weights add up to 1, which keeps the sum within the range of a single octave.
    return 0.7f * ValueNoise(t, seed) + 0.3f * ValueNoise(t * 2.13 + 17.3, seed + 101);
}

FollowCamera::FollowCamera() { All().Add(this); }

FollowCamera::~FollowCamera() { All().Remove(this); }

void FollowCamera::ForgetTarget(const Entity* e) {
    for (FollowCamera* v : All().Items())
        if (v->follow == e) v->follow = nullptr;
}

void FollowCamera::SetBounds(Vec2 min, Vec2 max) {
    boundsMin = min;
    boundsMax = max;
    useBounds = true;
}

float FollowCamera::Zoom() const {
    // A distance of 20 gives 10 / 20 = 0.5. The lower limit keeps the zoom positive and finite, as
    // SetZoom refuses anything else.
    return kReferenceDistance / std::max(framing.cameraDistance, 0.01f);
}

Vec2 FollowCamera::TrackedPoint() const {
    if (follow && !follow->IsDestroyed())
        return follow->Position().xy() + framing.trackedObjectOffset.xy();
    return lastAim;
}

Camera* FollowCamera::TargetCamera() const { return GetEntity()->GetComponentInParent<Camera>(); }

bool FollowCamera::IsLive() const {
    Camera* cam = TargetCamera();
    if (!cam || !IsActiveAndEnabled()) return false;
    const FollowCamera* live = nullptr;
    // The strict comparison lets the first of several equal priorities win, so no two of them
    // drive the camera at once.
    for (FollowCamera* v : cam->GetEntity()->GetComponentsInChildren<FollowCamera>())
        if (v->Enabled() && (!live || v->priority > live->priority)) live = v;
    return live == this;
}

Vec2 FollowCamera::ClampToBounds(Vec2 c, float zoom) const {
    if (!useBounds) return c;
    Vec2 half = Camera::ViewHalfSize(zoom);
    auto axis = [](float v, float lo, float hi, float h) {
        // Bounds from 0 to 20 against a half view of 15 leave no room, so the centre is 10; with
        // bounds from 0 to 100 it may range from 15 to 85.
        if (hi - lo <= 2 * h) return (lo + hi) * 0.5f;  // level smaller than the view: centre it
        return Clamp(v, lo + h, hi - h);
    };
    return {axis(c.x, boundsMin.x, boundsMax.x, half.x), axis(c.y, boundsMin.y, boundsMax.y, half.y)};
}

void FollowCamera::OnEnable() {
    snapNext = true;
    // Starting from the camera's own centre means that, without a target, the first snap aims
    // where the camera already is.
    if (Camera* cam = TargetCamera()) lastAim = body = cam->Center();
}

void FollowCamera::OnEndOfFrame() {
    if (IsLive()) UpdateCamera(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

void FollowCamera::UpdateCamera(float dt, float realDt) {
    Camera* cam = TargetCamera();
    if (!cam) return;
    float zoom = Zoom();
    Vec2 aim = TrackedPoint();
    // Remembered so that losing the target holds the camera's aim in place.
    lastAim = aim;
    if (snapNext) {
        body = aim;
        snapNext = false;
    } else {
        body.x += (aim.x - body.x) * DampFactor(framing.damping.x, dt);
        body.y += (aim.y - body.y) * DampFactor(framing.damping.y, dt);
    }
    // The clamped value is kept in body, so the next frame's damping starts at the edge and not
    // from a point beyond it.
    body = ClampToBounds(body, zoom);

    // The phase is accumulated, not computed from total time, so changing the frequency alters the
    // speed of the shake without a jump.
    noisePhase += static_cast<double>(realDt) * noise.frequency * noise.frequencyGain;
    float gain = noise.amplitudeGain;
    noiseOffset = gain == 0.0f ? Vec2{}
                               : Vec2{noise.amplitude.x * gain * SmoothNoise(noisePhase, 1),
                                      noise.amplitude.y * gain * SmoothNoise(noisePhase, 2)};

    cam->SetZoom(zoom);
    Entity* ce = cam->GetEntity();
    Vec2 p = body + noiseOffset;
    // The camera's own z is preserved; only x and y follow.
    ce->SetPosition({p.x, p.y, ce->Position().z});
}

}  // namespace fl
