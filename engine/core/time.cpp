/*
 * Gives static access to the one shared clock that World's frame loop advances, narrowing its
 * double times to float for callers.
 */
#include "engine/core/time.h"

namespace fl {

float Time::GameTime() { return static_cast<float>(Internal().gameTime); }
float Time::DeltaTime() { return Internal().inPhysics ? Internal().fixedDelta : Internal().frameDelta; }
float Time::UnscaledDeltaTime() { return Internal().unscaledDelta; }
float Time::RealTime() { return static_cast<float>(Internal().realTime); }
float Time::TimeScale() { return Internal().timeScale; }
void Time::SetTimeScale(float scale) { Internal().timeScale = scale < 0 ? 0 : scale; }
float Time::GameSpeed() { return Internal().gameSpeed; }
// Values outside (0, 1] are not clamped to the nearest end: 0 and 1.5 both give 1.
void Time::SetGameSpeed(float speed) { Internal().gameSpeed = speed > 0 && speed <= 1 ? speed : 1.0f; }
float Time::FixedDeltaTime() { return Internal().fixedDelta; }
void Time::SetFixedDeltaTime(float step) {
    // A step of zero would never bring physics time up to the frame's target in World::Frame.
    if (step > 0) Internal().fixedDelta = step;
}
float Time::MaximumDeltaTime() { return Internal().maximumDelta; }
void Time::SetMaximumDeltaTime(float seconds) {
    if (seconds > 0) Internal().maximumDelta = seconds;
}
int Time::FrameCount() { return Internal().frameCount; }
bool Time::InPhysicsStep() { return Internal().inPhysics; }

}  // namespace fl
