// A device driven by code: tests and tools set its controls per frame. Its changes go
// through the same update as real devices (and into recordings).
//
//   ScriptedDevice keys("Keyboard");
//   keys.Press("space");             // seen in the next input update
//   keys.At(30, "space", 0);         // released in the update of frame 30
#pragma once

#include <string>

#include "engine/core/math.h"

namespace fl {

class ScriptedDevice {
public:
    explicit ScriptedDevice(const std::string& layout, const std::string& name = "");
    ~ScriptedDevice();  // its controls return to zero in the next update
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    int Id() const { return id; }
    const std::string& Layout() const { return layout; }

    // `control` is a base control of the layout ("space", "leftStick", "dpad/down"), with or
    // without its "<Layout>/" prefix. Unknown controls throw std::invalid_argument.
    void Set(const std::string& control, float value) { Set(control, Vec2{value, 0}); }
    void Set(const std::string& control, Vec2 value);
    void Press(const std::string& control) { Set(control, 1.0f); }
    void Release(const std::string& control) { Set(control, 0.0f); }
    // The same, in the input update of a given frame (InputSystem::FrameIndex numbering).
    void At(int frame, const std::string& control, float value) { At(frame, control, Vec2{value, 0}); }
    void At(int frame, const std::string& control, Vec2 value);

private:
    std::string Control(const std::string& control) const;
    std::string layout;
    int id = 0;
};

}  // namespace fl
