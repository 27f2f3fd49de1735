// Control paths and the names of the controls each device layout has.
//
// A path names a layout and a control: "<Keyboard>/space", "<Gamepad>/leftStick",
// "<Gamepad>/dpad/down", "<Mouse>/rightButton", "<Pointer>/press". Base controls are the values devices store;
// derived controls ("<Keyboard>/ctrl", "<Gamepad>/leftStick/up", "<Gamepad>/dpad") are
// computed from base controls when read.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fl {

// How a derived control is computed from its base controls.
enum class DERIVEDCONTROL : uint8_t {
    NONE,      // a base control, read as it is
    EITHER,    // the larger of two keys ("<Keyboard>/ctrl")
    DPAD,      // the d-pad as a vector, or one of its axes
    DPAD_X,
    DPAD_Y,
    STICK_UP,  // a part of a stick
    STICK_DOWN,
    STICK_LEFT,
    STICK_RIGHT,
    STICK_X,
    STICK_Y,
};

// A path resolved once: reading it is an index into the devices of its layout.
struct ControlPath {
    std::string layout;   // "Keyboard", "Mouse", "Gamepad", "Pointer"
    std::string control;  // "space", "leftStick/up"
    std::vector<std::string> baseControls;  // the stored controls this one is read from
    bool isBase = false;                     // a control devices store (read as it is)
    bool isVector = false;                   // two-dimensional (see InputControls::IsVector)
    int layoutIndex = -1;                    // see InputControls::LayoutIndex
    std::vector<int> baseSlots;              // the slot of each of baseControls
    DERIVEDCONTROL derived = DERIVEDCONTROL::NONE;

    std::string ToString() const { return "<" + layout + ">/" + control; }
    bool DependsOn(const std::string& layoutName, const std::string& baseControl) const;
    bool DependsOn(int layoutIdx, int baseSlot) const;
};

class InputControls {
public:
    // Parses "<Layout>/control"; nullopt with `error` set when the layout or control is unknown.
    static std::optional<ControlPath> Parse(const std::string& path, std::string* error = nullptr);
    static bool IsLayout(const std::string& layout);
    // Devices keep the values of their layout's base controls in slots: the index of a
    // layout (-1 when unknown), how many base controls it has, the slot of one (-1 when it
    // is not one) and whether that one is two-dimensional.
    static int LayoutIndex(const std::string& layout);
    static int BaseCount(int layoutIndex);
    static int BaseSlot(int layoutIndex, const std::string& control);
    static bool IsVectorSlot(int layoutIndex, int slot);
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
