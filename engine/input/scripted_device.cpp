/*
 * Registers a device with the input system for as long as the object lives and feeds it changes,
 * either for the next update or for a given frame. Both routes pass through Control(), so a bad
 * name throws before anything is queued.
 */
#include "engine/input/scripted_device.h"

#include <stdexcept>

#include "engine/input/input_controls.h"
#include "engine/input/input_system.h"

namespace fl {

ScriptedDevice::ScriptedDevice(const std::string& layoutName, const std::string& name) : layout(layoutName) {
    if (!InputControls::IsLayout(layout))
        throw std::invalid_argument("unknown device layout \"" + layout + "\"");
    id = InputSystem::AddDevice(layout, name.empty() ? "Scripted " + layout : name)->Id();
}

ScriptedDevice::~ScriptedDevice() { InputSystem::RemoveDevice(id); }

std::string ScriptedDevice::Control(const std::string& control) const {
    std::string prefix = "<" + layout + ">/";
    // Only this layout's own prefix is cut; a name prefixed for another layout goes to the check
    // below unchanged.
    std::string name = control.rfind(prefix, 0) == 0 ? control.substr(prefix.size()) : control;
    if (!InputControls::IsBaseControl(layout, name))
        throw std::invalid_argument("\"" + control + "\" is not a control of a " + layout);
    return name;
}

void ScriptedDevice::Set(const std::string& control, Vec2 value) { InputSystem::QueueChange(id, Control(control), value); }

void ScriptedDevice::At(int frame, const std::string& control, Vec2 value) {
    InputSystem::ScheduleChange(frame, id, Control(control), value);
}

}  // namespace fl
