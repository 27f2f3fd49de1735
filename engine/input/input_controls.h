// Control paths and the names of the controls each device layout has.
//
// A path names a layout and a control: "<Keyboard>/space", "<Gamepad>/leftStick",
// "<Gamepad>/dpad/down", "<Mouse>/rightButton", "<Pointer>/press". Base controls are the values devices store;
// derived controls ("<Keyboard>/ctrl", "<Gamepad>/leftStick/up", "<Gamepad>/dpad") are
// computed from base controls when read.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace fl {

struct ControlPath {
    std::string layout;   // "Keyboard", "Mouse", "Gamepad", "Pointer"
    std::string control;  // "space", "leftStick/up"
    std::vector<std::string> baseControls;  // the stored controls this one is read from
    bool isBase = false;                     // a control devices store (read as it is)

    std::string ToString() const { return "<" + layout + ">/" + control; }
    bool DependsOn(const std::string& layoutName, const std::string& baseControl) const;
};

class InputControls {
public:
    // Parses "<Layout>/control"; nullopt with `error` set when the layout or control is unknown.
    static std::optional<ControlPath> Parse(const std::string& path, std::string* error = nullptr);
    static bool IsLayout(const std::string& layout);
    // True for a control devices store directly (replay files hold only these).
    static bool IsBaseControl(const std::string& layout, const std::string& control);
    // Two-dimensional controls (sticks, d-pad, pointer position).
    static bool IsVector(const std::string& layout, const std::string& control);

    // Keyboard control name of a scancode, "" for keys we do not name.
    static const char* KeyName(SDL_Scancode scancode);
    // Gamepad control name of an SDL game-controller button, "" when unnamed.
    static const char* GamepadButtonName(SDL_GameControllerButton button);
    // Mouse control name of an SDL mouse button, "" when unnamed.
    static const char* MouseButtonName(Uint8 button);
};

}  // namespace fl
