// ControlBindings: the player's own keys and buttons for the NewControls actions.
//
// Each row of the controls page is one slot: an action of the "Menu" or "CharacterControls"
// map, or one part of a composite action (Move up, PageChange -), with one keyboard and one
// gamepad binding that can be changed: the first binding of that action (part) for the
// device in the action set. The other bindings (arrows, the left stick, the mouse) stay.
//
// A control already held by another slot of the same map for the same device is a
// conflict, resolved by swapping: that slot takes the control the changed one had. Slots
// that share a control in the defaults (Pause and Back on Escape, Move down and JumpDown
// on S) are meant to and are not in conflict with each other.
//
// Kept in "controls.json" beside the preferences (written atomically, only the changes from
// the defaults): keyboard bindings once, gamepad bindings per pad model (SDL GUID) for the
// pad plugged in, or under "any" for pads without their own. Applied to every action asset
// built from the action set, and to the live ones at each change and when a pad comes or goes.
#pragma once

#include <string>
#include <vector>

namespace fl {
class InputActionAsset;
}

namespace frost {

enum class BINDINGDEVICE { KEYBOARD = 0, GAMEPAD = 1 };

struct BindingSlot {
    std::string map;     // "Menu", "CharacterControls"
    std::string action;  // "Move"
    std::string part;    // composite part ("up", "negative"), "" for a plain binding
    std::string label;   // shown on the controls page

    std::string Key() const { return map + "/" + action + (part.empty() ? "" : "/" + part); }
};

class ControlBindings {
public:
    static constexpr const char* kFileName = "controls.json";
    static constexpr const char* kAnyPad = "any";

    static const std::vector<BindingSlot>& Slots();
    static int SlotCount() { return static_cast<int>(Slots().size()); }

    // The control of a slot for a device, as a control path ("<Keyboard>/space").
    static std::string DefaultPath(int slot, BINDINGDEVICE device);
    static std::string Path(int slot, BINDINGDEVICE device);
    // Gives a slot a control of the device's layout; the slot in conflict (if any) takes
    // the slot's old control. Returns that slot, or -1 without a conflict (and -1 with
    // nothing changed for a bad slot or a control of another layout). Saves the file.
    static int Assign(int slot, BINDINGDEVICE device, const std::string& path);
    // Another slot of the same map holding `path` for the device, or -1.
    static int ConflictWith(int slot, BINDINGDEVICE device, const std::string& path);
    // Every slot back to the defaults, for the keyboard and the current pad; saves.
    static void ResetToDefaults();

    // The gamepad bindings in use: the GUID of the first plugged pad that has one, else "any".
    static std::string GamepadProfile();

    // The file, in the folder of the preferences store.
    static std::string FilePath();
    // Reads the file again (a missing file: the defaults; a bad one is set aside, warned
    // about, and the defaults used) and puts the bindings on the live assets.
    static void Load();
    static bool Save();
    // Why Load would set the file at `file` aside ("" when it would read it, or there is
    // none). Nothing is changed or logged; bad entries, which Load skips, are not faults.
    static std::string Problem(const std::string& file);

    // Puts the bindings on one asset of the action set (others are left alone).
    static void ApplyTo(fl::InputActionAsset& asset);
    static void ApplyToLiveAssets();

    // A control name for the page: "SPACE", "A", "PAD SOUTH".
    static std::string DisplayName(const std::string& path);
    // Changes whenever a binding may have changed (an assignment, a reset, a file read).
    static int Revision();
};

}  // namespace frost
