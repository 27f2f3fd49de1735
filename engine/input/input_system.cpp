/*
 * Holds the input devices and moves them forward once a frame. SDL events, queued changes,
 * scheduled changes and replay entries wait until Update, which brings them one at a time to
 * Apply; that stores the value, records it if a recording runs, and tells the enabled action maps.
 * Reads look at the devices of a layout and take the strongest value, so several pads act as one.
 * Everything shared sits in the one State behind S(). Handlers run in the middle of an update and
 * may remove devices or switch maps, which is why code here copies lists and looks devices up
 * again.
 */
#include "engine/input/input_system.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>

#include "engine/core/app_events.h"
#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/input/input_actions.h"
#include "engine/input/input_replay.h"
#include "engine/input/on_screen_controls.h"

namespace fl {

namespace {

constexpr float kStickDeadzoneMin = 0.125f;  // sticks rest a little off centre
constexpr float kStickDeadzoneMax = 0.925f;  // and rarely reach the rim
// The id the mouse uses among the on-screen controls' pointers; fingers use their SDL finger ids.
constexpr int64_t kMousePointer = -1;

// One thing waiting for an update. The kind decides which fields count: EVENT uses only the SDL
// event, CHANGE the device, control and value, REMOVE only the device.
struct Pending {
    enum Kind { EVENT, CHANGE, REMOVE } kind = CHANGE;
    SDL_Event event{};
    int device = 0;
    std::string control;
    Vec2 value;
};

// All that the static methods share. Devices are referred to by id, so a device that has gone is
// found missing rather than reached through a stale pointer.
struct State {
    std::vector<std::unique_ptr<InputDevice>> devices;
    // Ids start at 1, which leaves 0 to mean no device. Reset does not turn this back, so an id
    // from before a reset does not match a new device.
    int nextId = 1;
    int keyboard = 0;
    int mouse = 0;
    int pointer = 0;
    bool pointerPlaced = false;  // as the menus count it: the first motion after entering only places
    std::deque<Pending> queue;
    std::multimap<int, Pending> scheduled;  // by frame
    // In the order they were enabled, which is the order they hear of changes. The number is the
    // map's serial, kept with the address to tell entries apart.
    std::vector<std::pair<InputActionMap*, uint64_t>> enabledMaps;
    // The index of the current update; -1 until the first one, which is frame 0.
    int frame = -1;
    // True while Update applies changes. RemoveDevice and QueueChange look at it to choose between
    // acting at once and waiting in the queue.
    bool updating = false;

    bool recording = false;
    int recordBase = 0;  // update that is frame 0 of the recording
    std::string recordPath;
    InputReplay record;

    bool replaying = false;
    InputReplay replay;
    // Index of the next replay entry to apply; the entries before it are done.
    size_t replayNext = 0;
    int replayBase = 0;  // update that is frame 0 of the replay
    std::map<std::string, int> replayDevices;  // layout → device

    bool mouseIsTouch = false;
    bool mouseOnControl = false;  // the left button went to an on-screen control
    InputSystem::PointerMapper mapper;
    InputSystem::OptionsProvider optionsProvider;
    bool recordOptionsPending = false;
    bool subscribed = false;
    bool gamepadsInitialised = false;
    int lastUsed = 0;
};

// The keyboard and the mouse every run has.
void AddBuiltInDevices(State& s) {
    // Ids are taken from the device just added. The state has to come in as a parameter because
    // S() is still building its static object on the first call.
    s.devices.push_back(std::make_unique<InputDevice>(s.nextId++, "Keyboard", "Keyboard"));
    s.keyboard = s.devices.back()->Id();
    s.devices.push_back(std::make_unique<InputDevice>(s.nextId++, "Mouse", "Mouse"));
    s.mouse = s.devices.back()->Id();
    s.devices.push_back(std::make_unique<InputDevice>(s.nextId++, "Pointer", "Pointer"));
    s.pointer = s.devices.back()->Id();
    s.pointerPlaced = false;
}

State& S() {
    // Never destroyed: action maps unregister from it during static destruction.
    static State* s = [] {
        auto* st = new State();
        AddBuiltInDevices(*st);
        return st;
    }();
    return *s;
}

// Calls `f` on each map enabled when the call began that is still enabled (and not
// re-enabled) by the time its turn comes, since handlers may enable and disable maps.
template <class F>
void ForEachEnabledMap(F f) {
    State& s = S();
    // A copy, since a handler that enables or disables a map changes the real list during the
    // loop.
    auto maps = s.enabledMaps;
    for (auto& entry : maps) {
        // Compares address and serial with the live list and does not touch the map, which a
        // handler may have destroyed by now.
        bool stillEnabled = std::any_of(s.enabledMaps.begin(), s.enabledMaps.end(), [&](auto& e) { return e == entry; });
        if (stillEnabled) f(entry.first);
    }
}

// How far a control is from rest, as one number: the length of a vector, or the size of x without
// its sign.
float Magnitude(const std::string& layout, const std::string& control, Vec2 v) {
    return InputControls::IsVector(layout, control) ? v.Length() : std::fabs(v.x);
}

// By slot: what resolved paths read every frame.
Vec2 ReadSlot(int layoutIndex, int slot, bool isVector, const std::vector<int>* only) {
    // The strongest device wins: with one pad's trigger at 0.4 and another's at 0.9 the result is
    // 0.9. On a tie the device added first keeps its place, and with everything at rest the result
    // is zero. A null `only` means all devices, an empty list means none.
    Vec2 best;
    float bestMagnitude = 0;
    for (auto& d : S().devices) {
        if (d->LayoutIndex() != layoutIndex) continue;
        if (only && std::find(only->begin(), only->end(), d->Id()) == only->end()) continue;
        Vec2 v = d->Read(slot);
        float m = isVector ? v.Length() : std::fabs(v.x);
        if (m > bestMagnitude) {
            best = v;
            bestMagnitude = m;
        }
    }
    return best;
}

// The same choice by control name, for Apply and StartRecording. It has to follow the same rule as
// ReadSlot, or a recording would hold other values than the actions saw.
Vec2 ReadBase(const std::string& layout, const std::string& control, const std::vector<int>* only) {
    Vec2 best;
    float bestMagnitude = 0;
    for (auto& d : S().devices) {
        if (d->Layout() != layout) continue;
        if (only && std::find(only->begin(), only->end(), d->Id()) == only->end()) continue;
        Vec2 v = d->Read(control);
        float m = Magnitude(layout, control, v);
        if (m > bestMagnitude) {
            best = v;
            bestMagnitude = m;
        }
    }
    return best;
}

// SDL's instance id, not our own device id. Devices without an open controller are skipped, as
// their instance id means nothing.
InputDevice* DeviceByInstance(SDL_JoystickID instance) {
    for (auto& d : S().devices)
        if (d->IsGameController() && d->instanceId == instance) return d.get();
    return nullptr;
}

// Scales the length and keeps the direction. A stick at (0.525, 0) gives (0.525 - 0.125) / 0.8 =
// 0.5. From 0.925 outwards the length is held at 1, so a corner reading of (1, 1) becomes about
// (0.71, 0.71).
Vec2 StickWithDeadzone(float x, float y) {
    Vec2 v{x, y};
    float m = v.Length();
    // Also keeps a length of zero away from the division below.
    if (m < kStickDeadzoneMin) return {};
    float scaled = std::min(1.0f, (m - kStickDeadzoneMin) / (kStickDeadzoneMax - kStickDeadzoneMin));
    return v * (scaled / m);
}

// The raw range is lopsided: -32768 / 32767 falls just under -1 and is held at -1, while 32767
// gives exactly 1.
float AxisValue(Sint16 raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

Vec2 MapMouse(int x, int y, Uint32 windowId) {
    if (S().mapper) return S().mapper(x, y, windowId);
    // Without a mapper the window is stretched onto the screen: halfway across the window is half
    // of kScreenWidth. The sizes start as the screen's own, so an unknown window id leaves the
    // coordinates as they are.
    int w = OnScreenControl::kScreenWidth, h = OnScreenControl::kScreenHeight;
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
    // Avoids dividing by zero for a window without area.
    if (w <= 0 || h <= 0) return {};
    return {static_cast<float>(x) * OnScreenControl::kScreenWidth / w,
            static_cast<float>(y) * OnScreenControl::kScreenHeight / h};
}

// A finger's place comes as a fraction of the window; the letterbox puts the game's screen
// somewhere inside it, so fingers go through the same mapping as the mouse.
Vec2 MapFinger(const SDL_TouchFingerEvent& f) {
    int w = OnScreenControl::kScreenWidth, h = OnScreenControl::kScreenHeight;
    if (SDL_Window* win = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(win, &w, &h);
    // Back to whole window pixels, as MapMouse expects: 0.5 across a window 1280 wide is 640.
    return MapMouse(static_cast<int>(std::lround(f.x * w)), static_cast<int>(std::lround(f.y * h)), f.windowID);
}

void TakeRecordedOptions(State& s) {
    if (!s.recordOptionsPending) return;
    // Cleared before the provider is called. If the provider asks for RunOption, that comes back
    // here, and would go round without end with the flag still set.
    s.recordOptionsPending = false;
    if (s.optionsProvider) s.record.options = s.optionsProvider();
}

// A deliberate use of a device, as button prompts count it: a press or a stick pushed well
// over, never a pointer drifting or an on-screen control (those are touches).
bool CountsAsUse(const InputDevice& d, const std::string& control, Vec2 value) {
    // A test for the prefix: rfind from position 0 can only match at the very start.
    if (d.Name().rfind("OnScreen ", 0) == 0) return false;
    if (control == "position" || control == "delta" || control == "scroll") return false;
    // A release has size 0 and does not count, nor does a trigger pulled to 0.3.
    return Magnitude(d.Layout(), control, value) >= 0.5f;
}

// Applies one value and lets the bound actions see it.
void Apply(InputDevice* d, const std::string& control, Vec2 value) {
    State& s = S();
    Vec2 before = d->Read(control);
    // A value that stays the same is not a change: nothing is recorded and no map hears of it.
    if (before == value) return;
    if (CountsAsUse(*d, control, value)) s.lastUsed = d->Id();
    // Has to be read before Set, so that the two combined values can be compared.
    Vec2 aggregateBefore = ReadBase(d->Layout(), control, nullptr);
    d->Set(control, value);
    Vec2 aggregateAfter = ReadBase(d->Layout(), control, nullptr);
    // Records the combined value of the layout, because a replay has a single device for each. If
    // one pad holds a button and a second presses it too, the strongest value stays 1 and nothing
    // is written. A recording begun by a handler counts from the next update, so the rest of the
    // current one would be frame -1 and is moved to 0.
    if (s.recording && !(aggregateBefore == aggregateAfter))
        s.record.entries.push_back({std::max(s.frame - s.recordBase, 0), d->Layout(), control, aggregateAfter});

    std::string layout = d->Layout();  // the device may go away in a handler
    // Runs after the value is stored, so a handler that reads the control sees the new state. Maps
    // are told even when another device hides the change.
    ForEachEnabledMap([&](InputActionMap* map) { map->ControlChanged(layout, control); });
}

// Lets go of every control the device holds before it disappears, so that actions bound to it see
// a release rather than stay pressed.
void RemoveNow(int id) {
    State& s = S();
    InputDevice* d = InputSystem::FindDevice(id);
    if (!d) return;
    // A copy, since applying a zero erases the control from the device's own map.
    auto values = d->values;
    for (auto& [control, v] : values) {
        // The handlers called by the last Apply may have removed this very device, so the pointer
        // is fetched again each time.
        if (!(d = InputSystem::FindDevice(id))) return;
        Apply(d, control, {});
    }
    if (!(d = InputSystem::FindDevice(id))) return;
    // Closed first, while the device that holds the handle still exists.
    if (d->controller) SDL_GameControllerClose(d->controller);
    s.devices.erase(std::remove_if(s.devices.begin(), s.devices.end(), [&](auto& p) { return p.get() == d; }),
                    s.devices.end());
}

void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also announces pads that InitDevices has already opened from its list; the instance id
    // shows that such a pad is known.
    if (instance < 0 || DeviceByInstance(instance)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        Log::Warning(std::string("INPUT cannot open game controller: ") + SDL_GetError());
        return;
    }
    const char* name = SDL_GameControllerName(gc);
    // AddDevice hands back the device at once, so its controller fields are filled in here before
    // anyone is told of it.
    InputDevice* d = InputSystem::AddDevice("Gamepad", name ? name : "Gamepad");
    d->controller = gc;
    d->instanceId = instance;
    // SDL writes the GUID as 32 hexadecimal digits, and the last byte is for the terminator.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(gc)), guid, sizeof guid);
    d->guid = guid;
    Log::Info(std::string("INPUT game controller connected: ") + d->Name());
    InputSystem::OnControllersChanged.Raise();
}

void ApplyStick(InputDevice* d, bool left) {
    // SDL numbers each stick's y axis right after its x axis, so ax + 1 is the matching y. SDL
    // reports one axis at a time, while the deadzone needs both, so the other comes from rawAxes.
    int ax = left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX;
    // SDL's y grows downwards; ours grows upwards.
    Apply(d, left ? "leftStick" : "rightStick", StickWithDeadzone(d->rawAxes[ax], -d->rawAxes[ax + 1]));
}

// The pointer follows the mouse events the menus act on (touches arrive as mouse events
// too), in screen pixels, so a recorded click lands on the same button in any window.
void FollowPointer(const SDL_Event& e) {
    State& s = S();
    InputDevice* pointer = InputSystem::FindDevice(s.pointer);
    switch (e.type) {
        case SDL_WINDOWEVENT:
            // Makes the next motion count as the first one again.
            if (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE) s.pointerPlaced = false;
            return;
        case SDL_MOUSEMOTION: {
            // The old flag is kept before it is set, so the first motion marks the pointer as
            // placed and moves nothing; the second one moves it.
            bool placed = s.pointerPlaced;
            s.pointerPlaced = true;
            if (placed) Apply(pointer, "position", MapMouse(e.motion.x, e.motion.y, e.motion.windowID));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return;
            // Position goes before press, so that a handler for the press already reads the place
            // where it happened. A click moves the pointer even when no motion has placed it yet.
            Apply(pointer, "position", MapMouse(e.button.x, e.button.y, e.button.windowID));
            Apply(pointer, "press", {e.type == SDL_MOUSEBUTTONDOWN ? 1.0f : 0.0f, 0});
            return;
        default: return;
    }
}

void HandleEvent(const SDL_Event& e) {
    State& s = S();
    // Device arrivals and departures are tracked even while a replay drives the values.
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // In an arrival event `which` is an index into SDL's device list; in a departure event it
        // is the instance id. The two branches must not be swapped.
        OpenController(e.cdevice.which);
        return;
    }
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        if (InputDevice* d = DeviceByInstance(e.cdevice.which)) {
            Log::Info("INPUT game controller disconnected: " + d->Name());
            RemoveNow(d->Id());
            InputSystem::OnControllersChanged.Raise();
        }
        return;
    }
    // From here on live input is dropped, so that it cannot mix with the values of the replay.
    if (s.replaying) return;
    FollowPointer(e);

    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys send repeated key-down events; only the first is a change.
            if (e.key.repeat) return;
            const char* name = InputControls::KeyName(e.key.keysym.scancode);
            // Keys without a name give "" and are passed over.
            if (*name) Apply(InputSystem::Keyboard(), name, {e.type == SDL_KEYDOWN ? 1.0f : 0.0f, 0});
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;  // touches arrive as finger events
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                Vec2 p = MapMouse(e.button.x, e.button.y, e.button.windowID);
                if (down) {
                    // The on-screen control is asked first, so it gets the press even when the
                    // mouse stands in for touch. In that mode a press that hits no control is
                    // swallowed as well, since a touch is not a mouse button.
                    if (OnScreenControl::PointerDown(kMousePointer, p) || s.mouseIsTouch) {
                        s.mouseOnControl = true;
                        return;
                    }
                } else if (s.mouseOnControl) {
                    // The release belongs to whoever took the press, wherever the pointer is by
                    // now.
                    s.mouseOnControl = false;
                    OnScreenControl::PointerUp(kMousePointer, p);
                    return;
                }
            }
            // Stops the remaining buttons too while the mouse stands in for touch.
            if (s.mouseIsTouch) return;
            const char* name = InputControls::MouseButtonName(e.button.button);
            if (*name) Apply(InputSystem::Mouse(), name, {down ? 1.0f : 0.0f, 0});
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            if (s.mouseOnControl)
                OnScreenControl::PointerMove(kMousePointer, MapMouse(e.motion.x, e.motion.y, e.motion.windowID));
            // The mouse device keeps raw window pixels, while the pointer device has the mapped
            // screen pixels.
            Apply(InputSystem::Mouse(), "position", {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers act on on-screen controls alone; the pointer device follows them through the
            // mouse events SDL makes from touches.
            Vec2 p = MapFinger(e.tfinger);
            int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) OnScreenControl::PointerDown(id, p);
            else if (e.type == SDL_FINGERMOTION) OnScreenControl::PointerMove(id, p);
            else OnScreenControl::PointerUp(id, p);
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            InputDevice* d = DeviceByInstance(e.cbutton.which);
            const char* name = InputControls::GamepadButtonName(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (d && *name) Apply(d, name, {e.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f, 0});
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            InputDevice* d = DeviceByInstance(e.caxis.which);
            // The axis number indexes rawAxes below, so one past its end has to be turned away,
            // along with pads that are not open.
            if (!d || e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) return;
            d->rawAxes[e.caxis.axis] = AxisValue(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                case SDL_CONTROLLER_AXIS_LEFTY: ApplyStick(d, true); break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                case SDL_CONTROLLER_AXIS_RIGHTY: ApplyStick(d, false); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Cuts off anything below zero, so a trigger stays within the 0..1 that replay
                    // files accept.
                    Apply(d, "leftTrigger", {std::max(0.0f, d->rawAxes[e.caxis.axis]), 0});
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    Apply(d, "rightTrigger", {std::max(0.0f, d->rawAxes[e.caxis.axis]), 0});
                    break;
                default: break;
            }
            return;
        }
        default: return;
    }
}

// Events and removals go on during a replay: HandleEvent sorts out for itself what to ignore, and
// devices that leave have to be let go.
void ApplyPending(const Pending& p) {
    State& s = S();
    if (p.kind == Pending::EVENT) {
        HandleEvent(p.event);
        return;
    }
    if (p.kind == Pending::REMOVE) {
        RemoveNow(p.device);
        return;
    }
    // While a replay drives the run, only the replay's own devices change.
    if (s.replaying) {
        bool replayDevice = false;
        for (auto& [layout, id] : s.replayDevices) replayDevice |= id == p.device;
        if (!replayDevice) return;
    }
    // The device may have gone since the change was queued; the change is then dropped.
    if (InputDevice* d = InputSystem::FindDevice(p.device)) Apply(d, p.control, p.value);
}

}  // namespace

Event<> InputSystem::OnControllersChanged;

InputDevice* InputSystem::Keyboard() { return FindDevice(S().keyboard); }
InputDevice* InputSystem::Mouse() { return FindDevice(S().mouse); }
InputDevice* InputSystem::Pointer() { return FindDevice(S().pointer); }

// The pointers hold until a device is removed. Keep the id if the device is needed in a later
// frame.
std::vector<InputDevice*> InputSystem::Devices() {
    std::vector<InputDevice*> out;
    for (auto& d : S().devices) out.push_back(d.get());
    return out;
}

InputDevice* InputSystem::FindDevice(int id) {
    for (auto& d : S().devices)
        if (d->Id() == id) return d.get();
    return nullptr;
}

std::vector<InputDevice*> InputSystem::Gamepads() {
    std::vector<InputDevice*> out;
    for (auto& d : S().devices)
        if (d->Layout() == "Gamepad") out.push_back(d.get());
    return out;
}

// Takes effect at once, inside or outside an update. Adding a device may move the list but not the
// devices, so pointers to them stay good while loops over the list do not.
InputDevice* InputSystem::AddDevice(const std::string& layout, const std::string& name) {
    State& s = S();
    s.devices.push_back(std::make_unique<InputDevice>(s.nextId++, layout, name));
    return s.devices.back().get();
}

void InputSystem::RemoveDevice(int id) {
    Pending p;
    p.kind = Pending::REMOVE;
    p.device = id;
    // Outside an update the removal waits, so that the releases it causes reach handlers only from
    // within Update. Within one, the device is gone when this returns.
    if (S().updating) ApplyPending(p);
    else S().queue.push_back(std::move(p));
}

void InputSystem::QueueChange(int deviceId, const std::string& control, Vec2 value) {
    Pending p;
    p.device = deviceId;
    p.control = control;
    p.value = value;
    // Within an update the change is applied straight away, so a handler that makes it sees the
    // result on its next read. Otherwise it waits behind earlier changes and keeps their order.
    if (S().updating) ApplyPending(p);
    else S().queue.push_back(std::move(p));
}

void InputSystem::ScheduleChange(int frame, int deviceId, const std::string& control, Vec2 value) {
    Pending p;
    p.device = deviceId;
    p.control = control;
    p.value = value;
    // The frame is an update index as FrameIndex counts it, not a delay. A frame already past is
    // applied in the next update, and changes for the same frame keep the order in which they were
    // scheduled.
    S().scheduled.emplace(frame, std::move(p));
}

// Always waits in the queue, even within an update; the loop at the end of Update still picks it
// up in the same frame.
void InputSystem::QueueEvent(const SDL_Event& event) {
    Pending p;
    p.kind = Pending::EVENT;
    p.event = event;
    S().queue.push_back(std::move(p));
}

Vec2 InputSystem::ReadControl(const ControlPath& path, const std::vector<int>* only) {
    if (path.layoutIndex < 0 || path.baseSlots.size() != path.baseControls.size()) {
        // Put together by hand rather than parsed: resolve it now.
        auto parsed = InputControls::Parse(path.ToString());
        // Goes one level deep at most, as Parse fills in the index and the slots that the test
        // above looks for.
        return parsed && parsed->layoutIndex >= 0 ? ReadControl(*parsed, only) : Vec2{};
    }
    const int l = path.layoutIndex;
    const std::vector<int>& slot = path.baseSlots;
    auto scalar = [&](size_t i) { return std::fabs(ReadSlot(l, slot[i], false, only).x); };
    auto stick = [&] { return ReadSlot(l, slot[0], true, only); };
    switch (path.derived) {
        case DERIVEDCONTROL::NONE: return ReadSlot(l, slot[0], path.isVector, only);
        // The two slots are the left and right key, so either one is enough.
        case DERIVEDCONTROL::EITHER: return {std::max(scalar(0), scalar(1)), 0};
        // Each direction is read by itself, so right on one pad and up on another combine into (1,
        // 1). Left and right held together cancel to 0. A diagonal is not shortened to length 1.
        case DERIVEDCONTROL::DPAD:
        case DERIVEDCONTROL::DPAD_X:
        case DERIVEDCONTROL::DPAD_Y: {
            // Slots of up, down, left, right.
            Vec2 v{scalar(3) - scalar(2), scalar(0) - scalar(1)};
            if (path.derived == DERIVEDCONTROL::DPAD_X) return {v.x, 0};
            // A single axis is handed back in x, where one-dimensional controls are read, even
            // when it is the vertical one.
            if (path.derived == DERIVEDCONTROL::DPAD_Y) return {v.y, 0};
            return v;
        }
        // Each half of an axis is a control that does not go below zero: with the stick's y at
        // -0.6, up gives 0 and down 0.6.
        case DERIVEDCONTROL::STICK_UP: return {std::max(0.0f, stick().y), 0};
        case DERIVEDCONTROL::STICK_DOWN: return {std::max(0.0f, -stick().y), 0};
        case DERIVEDCONTROL::STICK_LEFT: return {std::max(0.0f, -stick().x), 0};
        case DERIVEDCONTROL::STICK_RIGHT: return {std::max(0.0f, stick().x), 0};
        case DERIVEDCONTROL::STICK_X: return {stick().x, 0};
        case DERIVEDCONTROL::STICK_Y: return {stick().y, 0};
    }
    return {};
}

InputDevice::InputDevice(int id, std::string layout, std::string name)
    : id(id), layout(std::move(layout)), name(std::move(name)) {
    // `this->` is needed: the parameter of the same name hides the member and has already been
    // moved from. An unknown layout gives -1 and no slots, so its values can be read by name only.
    layoutIndex = InputControls::LayoutIndex(this->layout);
    slots.resize(InputControls::BaseCount(layoutIndex));
}

void InputDevice::Set(const std::string& control, Vec2 value) {
    // A control at rest is not kept, so Values lists just what is held or off centre.
    // StartRecording and RemoveNow count on that.
    if (value == Vec2{}) values.erase(control);
    else values[control] = value;
    // Names that are not base controls of the layout have no slot and stay in the map alone.
    if (int slot = InputControls::BaseSlot(layoutIndex, control); slot >= 0) slots[slot] = value;
}

// Sets the values back without telling any map or writing to a recording, unlike a change through
// Apply. The slots keep their number.
void InputDevice::Clear() {
    values.clear();
    std::fill(slots.begin(), slots.end(), Vec2{});
}

PADSTYLE InputDevice::PadStyle() const {
    if (controller) {
        // For an open pad SDL's type decides and the name is not looked at; types other than the
        // three listed count as XBOX.
        switch (SDL_GameControllerGetType(controller)) {
            case SDL_CONTROLLER_TYPE_PS3:
            case SDL_CONTROLLER_TYPE_PS4:
            case SDL_CONTROLLER_TYPE_PS5: return PADSTYLE::PLAYSTATION;
            default: return PADSTYLE::XBOX;
        }
    }
    std::string n = name;
    // tolower is undefined for negative values, which a plain char can have in a name that is not
    // ASCII, hence the cast.
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* sony : {"playstation", "dualshock", "dualsense", "ps3", "ps4", "ps5", "sony"})
        if (n.find(sony) != std::string::npos) return PADSTYLE::PLAYSTATION;
    return PADSTYLE::XBOX;
}

InputDevice* InputSystem::LastUsedDevice() {
    State& s = S();
    // Falls back to the keyboard when nothing has been used yet or the last device has gone.
    if (InputDevice* d = FindDevice(s.lastUsed)) return d;
    return Keyboard();
}

// Parses the text on each call and gives zero for a bad path. For reads in every frame, parse once
// and use the other overload.
Vec2 InputSystem::ReadControl(const std::string& path) {
    auto p = InputControls::Parse(path);
    return p ? ReadControl(*p) : Vec2{};
}

void InputSystem::Update() {
    State& s = S();
    // A handler that calls Update would otherwise start a second frame inside the first.
    if (s.updating) return;
    s.updating = true;
    // Counted up first, so that the changes below are recorded and compared under this frame's
    // number.
    ++s.frame;
    if (s.recording) TakeRecordedOptions(s);

    // Maps enabled since the last update report the state their actions already have.
    ForEachEnabledMap([](InputActionMap* map) {
        // Done before new changes are applied, so that a control already held is reported as it
        // was when the frame began.
        if (map->InitialStateCheckPending()) map->RunInitialStateCheck();
    });

    if (s.replaying) {
        // Entry frames were shifted to update numbers when the replay started, so they compare
        // with s.frame directly. Those of one frame go in file order.
        while (s.replayNext < s.replay.entries.size() && s.replay.entries[s.replayNext].frame <= s.frame) {
            const ReplayEntry& e = s.replay.entries[s.replayNext++];
            auto it = s.replayDevices.find(e.layout);
            // The first entry of a layout creates its device, named for example "Replay Keyboard";
            // later entries use it again.
            if (it == s.replayDevices.end())
                it = s.replayDevices.emplace(e.layout, AddDevice(e.layout, "Replay " + e.layout)->Id()).first;
            if (InputDevice* d = FindDevice(it->second)) Apply(d, e.control, e.value);
        }
    }
    for (auto it = s.scheduled.begin(); it != s.scheduled.end() && it->first <= s.frame;) {
        // Copied out and erased before it is applied, because a handler may schedule more changes
        // while it runs.
        Pending p = it->second;
        it = s.scheduled.erase(it);
        ApplyPending(p);
    }
    // Takes from the front until nothing is left, so events that handlers queue on the way are
    // applied in this frame too.
    while (!s.queue.empty()) {
        Pending p = std::move(s.queue.front());
        s.queue.pop_front();
        ApplyPending(p);
    }
    s.updating = false;
}

int InputSystem::FrameIndex() { return S().frame; }
bool InputSystem::Updating() { return S().updating; }

bool InputSystem::StartRecording(const std::string& path) {
    State& s = S();
    s.recording = true;
    s.recordPath = path;
    // Begins an empty recording in memory. The file is not touched until StopRecording, so a bad
    // path shows up only then.
    s.record = InputReplay();
    // Asked at the first use or update: the settings may live in files not yet opened.
    s.recordOptionsPending = true;
    // The next update is frame 0 of the file: started after update 99, a change in update 103 is
    // recorded as frame 3.
    s.recordBase = s.frame + 1;
    // Whatever is already held is part of the run.
    int frame = 0;
    // Two devices of a layout may hold the same control. It is written once, with the combined
    // value, just as Apply records it.
    std::map<std::pair<std::string, std::string>, bool> seen;
    for (auto& d : s.devices)
        for (auto& [control, v] : d->values)
            if (!seen[{d->Layout(), control}]) {
                seen[{d->Layout(), control}] = true;
                s.record.entries.push_back({frame, d->Layout(), control, ReadBase(d->Layout(), control, nullptr)});
            }
    return true;
}

bool InputSystem::StopRecording() {
    State& s = S();
    if (!s.recording) return false;
    // Covers a recording that stops before any update has fetched the options.
    TakeRecordedOptions(s);
    s.recording = false;
    // Frames counted from the base: with base 100 and a last update of 159, the run lasted 60. A
    // recording stopped before its first update has length 0.
    s.record.endFrame = std::max(s.frame + 1 - s.recordBase, 0);
    bool ok = s.record.Save(s.recordPath);
    if (ok) Log::Info("INPUT recorded " + std::to_string(s.record.endFrame) + " frames to " + s.recordPath);
    return ok;
}

bool InputSystem::Recording() { return S().recording; }

bool InputSystem::StartReplay(const std::string& path) {
    State& s = S();
    try {
        // If this throws, the assignment does not happen, so a replay already loaded stays as it
        // was.
        s.replay = InputReplay::Load(path);
    } catch (const LoadError& e) {
        Log::Error(std::string("INPUT replay not started: ") + e.what());
        return false;
    }
    s.replaying = true;
    s.replayNext = 0;
    // Only the replay moves the pointer now; a live position left over would outweigh it.
    if (InputDevice* pointer = FindDevice(s.pointer)) pointer->Clear();
    // Frame numbers of the file count from the next update.
    s.replayBase = s.frame + 1;
    // Only the control entries are shifted. Frame times keep the file's numbers, and
    // ReplayFrameTime takes the base off instead.
    for (auto& e : s.replay.entries) e.frame += s.replayBase;
    return true;
}

void InputSystem::StopReplay() {
    State& s = S();
    s.replaying = false;
    // Outside an update these removals wait in the queue, so controls the replay still held are
    // let go in the next update.
    for (auto& [layout, id] : s.replayDevices) RemoveDevice(id);
    s.replayDevices.clear();
}

bool InputSystem::Replaying() { return S().replaying; }

bool InputSystem::ReplayFinished() {
    State& s = S();
    // Means that the last entry has been applied. The recorded run may go on after it, as its
    // length can be set by the end frame.
    return s.replaying && s.replayNext >= s.replay.entries.size();
}

std::optional<float> InputSystem::ReplayFrameTime() {
    State& s = S();
    if (!s.replaying) return std::nullopt;
    // Asks for the frame about to begin, hence the + 1, so it has to be called before Update:
    // right after StartReplay this is frame 0.
    return s.replay.FrameTime(s.frame + 1 - s.replayBase);
}

void InputSystem::RecordFrameTime(float seconds) {
    State& s = S();
    // Numbers the coming frame as ReplayFrameTime does, so the time has to be handed over before
    // that frame's Update.
    if (s.recording) s.record.AddFrameTime(std::max(s.frame + 1 - s.recordBase, 0), seconds);
}

int InputSystem::ReplayLength() {
    State& s = S();
    return s.replaying ? s.replay.Length() : -1;
}

void InputSystem::SetRecordedOptionsProvider(OptionsProvider provider) { S().optionsProvider = std::move(provider); }

std::optional<float> InputSystem::RunOption(const std::string& name) {
    State& s = S();
    // Fetches the options now if this is their first use, so that a recorded run and its later
    // replay answer alike.
    if (s.recording) TakeRecordedOptions(s);
    // A replay goes before a recording: when both run, the replay's settings hold. Without a value
    // the caller is free to use its own setting.
    const InputReplay* run = s.replaying ? &s.replay : s.recording ? &s.record : nullptr;
    if (!run) return std::nullopt;
    auto it = run->options.find(name);
    if (it == run->options.end()) return std::nullopt;
    return it->second;
}

int InputSystem::ReplayFramesPlayed() {
    State& s = S();
    return s.replaying ? s.frame + 1 - s.replayBase : 0;
}

bool InputSystem::ReplayHasLayout(const std::string& layout) {
    State& s = S();
    if (!s.replaying) return false;
    for (const ReplayEntry& e : s.replay.entries)
        if (e.layout == layout) return true;
    return false;
}

int InputSystem::LoadControllerMappings(const std::string& path) {
    // SDL returns how many mappings it added, or -1 when the file cannot be read.
    int n = SDL_GameControllerAddMappingsFromFile(path.c_str());
    if (n < 0) Log::Warning("INPUT cannot read game-controller mappings " + path + ": " + SDL_GetError());
    return n;
}

void InputSystem::InitDevices(bool gamepads) {
    State& s = S();
    // Each world of a run comes through here; a second subscription would deliver each event
    // twice. The address of the state is the key under which ShutdownDevices unsubscribes.
    if (!s.subscribed) {
        AppEvents::OnEvent.Add(&S(), [](const SDL_Event& e) { InputSystem::QueueEvent(e); });
        s.subscribed = true;
    }
    // Opening the controller subsystem makes every event pump poll for hotplugged pads.
    if (!gamepads || s.gamepadsInitialised) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("INPUT game controllers unavailable: ") + SDL_GetError());
        return;
    }
    s.gamepadsInitialised = true;
    // SDL's own list and $SDL_GAMECONTROLLERCONFIG_FILE are read by SDL itself at init; ours
    // come on top, and one line gives the whole count.
    int fromSdl = SDL_GameControllerNumMappings();
    int ours = 0;
    std::string db = Assets::Path("input/gamecontrollerdb.txt");
    // A failed load returns -1, which counts as none here. Mappings are loaded before any pad is
    // opened, so that pads open with them.
    if (Assets::Exists("input/gamecontrollerdb.txt")) ours = std::max(0, LoadControllerMappings(db));
    const char* file = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE");
    Log::Info("INPUT " + std::to_string(SDL_GameControllerNumMappings()) + " game-controller mappings: " +
              std::to_string(fromSdl) + " from SDL" +
              (file && *file ? std::string(" (its own and $SDL_GAMECONTROLLERCONFIG_FILE ") + file + ")" : "") +
              ", " + std::to_string(ours) + " from " + db);
    // Opens pads that are already plugged in. SDL announces these as well, and OpenController
    // ignores the second mention.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

void InputSystem::ShutdownDevices() {
    State& s = S();
    // Handles are closed before the subsystem is shut down below. Unlike RemoveNow, this sends no
    // releases to the maps.
    for (auto& d : s.devices)
        if (d->controller) SDL_GameControllerClose(d->controller);
    // IsGameController only looks at whether the handle is set, so it still holds for the pads
    // just closed. The other devices stay.
    s.devices.erase(std::remove_if(s.devices.begin(), s.devices.end(), [](auto& d) { return d->IsGameController(); }),
                    s.devices.end());
    if (s.subscribed) {
        AppEvents::OnEvent.Remove(&S());
        s.subscribed = false;
    }
    if (s.gamepadsInitialised) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        s.gamepadsInitialised = false;
    }
}

void InputSystem::SetMouseIsTouch(bool value) { S().mouseIsTouch = value; }
bool InputSystem::MouseIsTouch() { return S().mouseIsTouch; }
void InputSystem::SetPointerMapper(PointerMapper mapper) { S().mapper = std::move(mapper); }

// Back to three fresh built-in devices and no frames run. A recording in progress is dropped
// without being saved. Enabled maps, the event subscription and the options provider stay in
// place.
void InputSystem::Reset() {
    State& s = S();
    for (auto& d : s.devices)
        if (d->controller) SDL_GameControllerClose(d->controller);
    s.devices.clear();
    AddBuiltInDevices(s);
    s.queue.clear();
    s.scheduled.clear();
    s.frame = -1;
    s.recording = false;
    s.record = InputReplay();
    s.replaying = false;
    s.replay = InputReplay();
    s.replayNext = 0;
    s.replayBase = 0;
    s.replayDevices.clear();
    s.mouseIsTouch = false;
    s.mouseOnControl = false;
    s.mapper = nullptr;
    s.lastUsed = 0;
}

void InputSystem::MapEnabled(InputActionMap* map) {
    // Removes an earlier entry first, so a map is listed once and an enabled one moves to the end
    // of the order.
    MapDisabled(map);
    S().enabledMaps.push_back({map, map->Serial()});
}

void InputSystem::MapDisabled(InputActionMap* map) {
    auto& v = S().enabledMaps;
    // Compares addresses and does not read the map, so it can be called for one that is being
    // destroyed or is not listed.
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& e) { return e.first == map; }), v.end());
}

// ---- joining a run ------------------------------------------------------------------------

namespace {

// Ties input to the life of a run: the first function sets up for each world, the second cleans up
// at the end.
ModuleRegistration inputModule(
    "input", 5,
    [](World& world, const LaunchOptions& options) {
        // A headless run still takes events but leaves the controller subsystem closed.
        InputSystem::InitDevices(!options.headless);
        InputSystem::SetMouseIsTouch(options.device == "handheld");
        // A second world of the same run keeps the recording and replay already running.
        if (!options.record.empty() && !InputSystem::Recording()) InputSystem::StartRecording(options.record);
        if (!options.replay.empty() && !InputSystem::Replaying()) InputSystem::StartReplay(options.replay);
        world.AddSystem<InputModule>();
    },
    [] {
        // Stopping is what writes the recorded file, so a recording left open at the end of a run
        // is saved here.
        if (InputSystem::Recording()) InputSystem::StopRecording();
        if (InputSystem::Replaying()) InputSystem::StopReplay();  // the run is over; a next one starts afresh
        InputSystem::ShutdownDevices();
    });

// Its constructor registers the summary, so the single static object below is all that is needed
// to hook it in.
struct InputSummary {
    InputSummary() {
        EngineModules::AddSummary("input", [](World&, Json& summary) {
            Json j = Json::object();
            // The index starts at 0, so one more gives the number of updates; before the first, -1
            // gives 0.
            j["frames"] = InputSystem::FrameIndex() + 1;
            j["replaying"] = InputSystem::Replaying();
            if (InputSystem::Replaying()) j["replayFinished"] = InputSystem::ReplayFinished();
            j["recording"] = InputSystem::Recording();
            j["gamepads"] = static_cast<int>(InputSystem::Gamepads().size());
            summary["input"] = j;
        });
    }
} inputSummary;

}  // namespace

}  // namespace fl
