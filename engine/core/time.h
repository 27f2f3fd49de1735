// Game time, frame time, real time and the time scale of the running world.
#pragma once

namespace fl {

class Time {
public:
    // Seconds of game time since the world started or the last scene load (stops while the
    // time scale is 0).
    static float GameTime();
    // Inside per-physics-step work (and routines resumed after a step) this is the fixed
    // step; elsewhere it is the frame's scaled time.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float RealTime();  // unscaled seconds since start
    static float TimeScale();
    static void SetTimeScale(float scale);
    // A player's choice of a slower game (0..1], on top of the time scale game code sets
    // (pauses and slow-motion keep working with it).
    static float GameSpeed();
    static void SetGameSpeed(float speed);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static float MaximumDeltaTime();  // longest frame time honoured; longer frames are cut
    static void SetMaximumDeltaTime(float seconds);
    static int FrameCount();
    static bool InPhysicsStep();

    // Set by the frame loop only.
    struct Clock;
    static Clock& Internal();
};

struct Time::Clock {
    double gameTime = 0;
    double realTime = 0;
    float frameDelta = 0;
    float unscaledDelta = 0;
    float timeScale = 1;
    float gameSpeed = 1;
    float fixedDelta = 0.02f;
    float maximumDelta = 1.0f / 3.0f;
    double physicsTime = 0;  // game time the physics has been stepped to
    int frameCount = 0;
    bool inPhysics = false;
};

// Read several times by every frame: inline, and constant-initialised (no guard).
inline Time::Clock& Time::Internal() {
    static constinit Clock clock;
    return clock;
}

}  // namespace fl
