// One input device: a layout ("Keyboard", "Mouse", "Gamepad") and the current values of its
// base controls. Devices are owned by the InputSystem; code keeps their id, not the pointer,
// because a game controller can go away at any frame.
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <string>

#include "engine/core/math.h"

namespace fl {

// How a pad names its face buttons: letters (A B X Y) or shapes (cross circle square triangle).
enum class PADSTYLE { XBOX = 0, PLAYSTATION = 1 };

class InputDevice {
public:
    InputDevice(int id, std::string layout, std::string name)
        : id(id), layout(std::move(layout)), name(std::move(name)) {}
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    int Id() const { return id; }
    const std::string& Layout() const { return layout; }
    const std::string& Name() const { return name; }
    // A base control's value; buttons and triggers use x, sticks and positions both.
    Vec2 Read(const std::string& control) const {
        auto it = values.find(control);
        return it == values.end() ? Vec2{} : it->second;
    }
    const std::map<std::string, Vec2>& Values() const { return values; }
    bool IsGameController() const { return controller != nullptr; }
    // SDL's controller type when it is a real pad, else read from the name ("DualSense").
    PADSTYLE PadStyle() const;

    // Written by the InputSystem only.
    std::map<std::string, Vec2> values;
    // Game controllers opened from SDL.
    SDL_GameController* controller = nullptr;
    SDL_JoystickID instanceId = -1;
    std::string guid;  // the pad model's SDL GUID (per-pad bindings are kept by it)
    std::array<float, SDL_CONTROLLER_AXIS_MAX> rawAxes{};

private:
    int id;
    std::string layout;
    std::string name;
};

}  // namespace fl
