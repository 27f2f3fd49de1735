// AssistOptions: the forgiveness a player may dial in, all off by default so everyone gets
// the game as designed unless they choose otherwise.
//
//   coyote time  0..0.15 s   a first jump is still allowed that long after walking off a ledge
//   jump buffer  0..0.15 s   a jump pressed that long before landing is taken on landing
//   game speed   0.5..1      levels run at that fraction of their speed (menus at full speed)
//   checkpoints  0 or 1      a hero who dies after lighting a lamp comes back there (Checkpoint)
//
// Stored in the preferences. A recorded run writes the values in its replay's header and a
// replay is played with the values it names, so replays stay exact whatever the player's own
// settings are (see InputSystem::RunOption).
#pragma once

#include <map>
#include <string>

namespace frost {

class AssistOptions {
public:
    static constexpr float kMaxWindow = 0.15f;
    static constexpr float kMinSpeed = 0.5f;

    // Names of the settings in the preferences and in replay headers.
    static constexpr const char* kCoyote = "coyoteTime";
    static constexpr const char* kBuffer = "jumpBuffer";
    static constexpr const char* kSpeed = "gameSpeed";
    static constexpr const char* kCheckpoints = "checkpoints";

    // The values the running game plays with.
    static float CoyoteTime() { return Value(kCoyote); }
    static float JumpBuffer() { return Value(kBuffer); }
    static float GameSpeed() { return Value(kSpeed); }
    static bool Checkpoints() { return Value(kCheckpoints) > 0; }

    // The player's settings: clamped to their range, stored and saved at once.
    static float Stored(const std::string& name);
    static void Store(const std::string& name, float value);

    static float Default(const std::string& name) { return name == kSpeed ? 1.0f : 0.0f; }
    static float Clamp(const std::string& name, float value);
    // Every setting as the player has it (what a recording writes).
    static std::map<std::string, float> All();

    // The speed levels run at is given to the clock on every scene load; after a change in
    // the settings the running scene takes it at once.
    static void ApplyGameSpeed();

private:
    static float Value(const std::string& name);
};

}  // namespace frost
