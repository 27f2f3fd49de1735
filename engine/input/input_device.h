// One input device: a layout ("Keyboard", "Mouse", "Gamepad") and the current values of its
// base controls. Devices are owned by the InputSystem; code keeps their id, not the pointer,
// because a game controller can go away at any frame.
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace fl {

// How a pad names its face buttons: letters (A B X Y) or shapes (cross circle square triangle).
enum class PADSTYLE { XBOX = 0, PLAYSTATION = 1 };

class InputDevice {
public:
    InputDevice(int id, std::string layout, std::string name);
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
    // The same by the control's slot in its layout (InputControls::BaseSlot): what a read of
    // a resolved path costs each frame.
    Vec2 Read(int slot) const { return slot >= 0 && slot < static_cast<int>(slots.size()) ? slots[slot] : Vec2{}; }
    int LayoutIndex() const { return layoutIndex; }
    const std::map<std::string, Vec2>& Values() const { return values; }
    bool IsGameController() const { return controller != nullptr; }
    // SDL's controller type when it is a real pad, else read from the name ("DualSense").
    PADSTYLE PadStyle() const;

    // Written by the InputSystem only, through Set and Clear (they keep the slots in step).
    void Set(const std::string& control, Vec2 value);
    void Clear();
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
    int layoutIndex = -1;
    std::vector<Vec2> slots;  // base controls of the layout, by slot
};

}  // namespace fl
