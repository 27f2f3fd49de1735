// The input system: devices, the input update of each frame, recording and replays.
//
// SDL events reach it through AppEvents::OnEvent and wait in a queue; Update() (phase 1 of
// every frame, run by InputModule) applies them in arrival order, one control change at a
// time, and each change re-evaluates the enabled actions bound to that control, so a press
// and release within one frame are both delivered.
//
// Device state is process-wide, like the keyboard it mirrors: action maps of any world or
// menu read the same devices.
//
// Replays: --record FILE writes every change of a base control's value (the largest over
// the devices of its layout) with its frame number; --replay FILE feeds those values back
// in the same frames and order, ignoring live devices. Format: engine/input/REPLAYS.md.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/input_controls.h"
#include "engine/input/input_device.h"

namespace fl {

class InputActionMap;
class InputReplay;

class InputSystem {
public:
    // Devices. The keyboard, the mouse and the pointer always exist; gamepads come and go.
    static InputDevice* Keyboard();
    static InputDevice* Mouse();
    // The mouse or a touch as the menus see it: "position" in pixels of the 480x270 screen
    // (y down, only once the pointer has been placed in the window) and "press" for the
    // left button or the finger.
    static InputDevice* Pointer();
    static std::vector<InputDevice*> Devices();
    static InputDevice* FindDevice(int id);
    static std::vector<InputDevice*> Gamepads();
    // The device the player used last (a key, a button, a pushed stick, a mouse click): what
    // button prompts follow. Keyboard until anything else is used; on-screen controls and
    // mere pointer moves do not count.
    static InputDevice* LastUsedDevice();
    // Raised when a game controller is connected or disconnected.
    static Event<> OnControllersChanged;
    // A device fed by code (scripted input, on-screen controls, replays).
    static InputDevice* AddDevice(const std::string& layout, const std::string& name);
    // Its controls return to zero (actions see the change) in the next update, then it goes.
    static void RemoveDevice(int id);

    // A control value for the next update; applied at once while the update runs.
    // `control` is a base control of the device's layout ("space", "leftStick").
    static void QueueChange(int deviceId, const std::string& control, Vec2 value);
    // A control value for the update of a given frame (see FrameIndex).
    static void ScheduleChange(int frame, int deviceId, const std::string& control, Vec2 value);
    // An SDL event for the next update (AppEvents::OnEvent lands here once installed).
    static void QueueEvent(const SDL_Event& event);

    // The value of a control, the largest over the devices of its layout (only the listed
    // devices when `only` is set).
    static Vec2 ReadControl(const ControlPath& path, const std::vector<int>* only = nullptr);
    static Vec2 ReadControl(const std::string& path);

    // Phase 1 of the frame.
    static void Update();
    // Number of updates run so far; frame numbers of replays count from here.
    static int FrameIndex();
    static bool Updating();

    // Recording and playback; false (and an error logged) when the file cannot be used.
    static bool StartRecording(const std::string& path);
    static bool StopRecording();  // writes the file atomically
    static bool Recording();
    static bool StartReplay(const std::string& path);
    static void StopReplay();
    static bool Replaying();
    static bool ReplayFinished();  // every recorded change has been played
    // Frame times: a run's loop asks the replay for the time of the coming frame (none when
    // the file records none) and gives the recording the time it uses.
    static std::optional<float> ReplayFrameTime();
    static void RecordFrameTime(float seconds);
    // Frames the replay lasts from its start (its `end` line), and frames played so far.
    static int ReplayLength();
    static int ReplayFramesPlayed();
    // A replay plays that has input of a layout ("Gamepad": it was recorded with a pad).
    static bool ReplayHasLayout(const std::string& layout);
    // Settings that change what the inputs do (assists): a recording asks the provider for
    // them once, at its first update or use, and writes them in its header; while a replay or a recording
    // runs, RunOption gives the value the run is played with (none: the setting's default
    // for a replay that does not name it). Outside both it gives none.
    using OptionsProvider = std::function<std::map<std::string, float>()>;
    static void SetRecordedOptionsProvider(OptionsProvider provider);
    static std::optional<float> RunOption(const std::string& name);
    static bool RunFixesOptions() { return Replaying() || Recording(); }

    // SDL set-up: the event subscription and, unless `gamepads` is false (a headless run has
    // no player to hold one), the game-controller subsystem, mappings from a controller
    // database file and the controllers already connected.
    static void InitDevices(bool gamepads = true);
    static void ShutdownDevices();
    // Loads SDL game-controller mappings; returns how many were added (-1 on error).
    static int LoadControllerMappings(const std::string& path);

    // Mouse as a finger (handheld mode): the mouse drives on-screen controls only.
    static void SetMouseIsTouch(bool value);
    static bool MouseIsTouch();
    // Maps window coordinates of the mouse to the 480×270 screen of the on-screen
    // controls; the renderer sets it when it scales or letterboxes.
    using PointerMapper = std::function<Vec2(int x, int y, Uint32 windowId)>;
    static void SetPointerMapper(PointerMapper mapper);

    // Back to a fresh keyboard and mouse with nothing queued, recorded or replayed (tests).
    static void Reset();

    // Called by action maps.
    static void MapEnabled(InputActionMap* map);
    static void MapDisabled(InputActionMap* map);
};

// The system that runs the input update in phase 1 of the frame.
class InputModule : public System {
public:
    void Input() override { InputSystem::Update(); }
};

}  // namespace fl
