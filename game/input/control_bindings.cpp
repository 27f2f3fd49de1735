/*
 * Keeps the player's control bindings as overrides on top of the defaults in the action set's
 * JSON, one group for the keyboard and one per gamepad profile. A slot is known by its place in
 * Slots(), and that number links the table read from the JSON, the lookups and the edits. The
 * settings file is loaded when first needed; an edit changes the shared state, saves it and pushes
 * the result into the live assets. Assets also receive the bindings when they are built and when
 * controllers change.
 */
#include "game/input/control_bindings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "engine/core/engine_modules.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/input/input_actions.h"
#include "engine/input/input_controls.h"
#include "engine/input/input_system.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_file.h"
#include "engine/platform/preferences.h"
#include "game/input/new_controls.h"

namespace frost {

namespace {

using Overrides = std::map<std::string, std::string>;  // slot key → control path

const char* LayoutOf(BINDINGDEVICE d) { return d == BINDINGDEVICE::KEYBOARD ? "Keyboard" : "Gamepad"; }

// One entry per slot, in the order of Slots(). An index of -1 with an empty default means the
// action set has no binding for that slot on that device.
struct SlotBinding {
    int index[2] = {-1, -1};  // binding index in its map, per device
    std::string defaults[2];
};

// Where each slot's bindings sit in the action set, read once from its text.
const std::vector<SlotBinding>& SlotBindings() {
    static const std::vector<SlotBinding> table = [] {
        std::vector<SlotBinding> out(ControlBindings::Slots().size());
        const fl::Json root = fl::Json::parse(NewControls::kAssetJson);
        for (size_t s = 0; s < ControlBindings::Slots().size(); ++s) {
            const BindingSlot& slot = ControlBindings::Slots()[s];
            for (const auto& map : root["maps"]) {
                if (map["name"] != slot.map) continue;
                const auto& bindings = map["bindings"];
                for (size_t i = 0; i < bindings.size(); ++i) {
                    const auto& b = bindings[i];
                    // The head of a composite only groups its parts, so it is passed over and the
                    // parts are matched instead.
                    if (b["action"] != slot.action || b.value("isComposite", false)) continue;
                    const bool part = b.value("isPartOfComposite", false);
                    // A slot without a part takes only standalone bindings; a slot with one takes
                    // only the composite part of that name. "Move" with "up" thus skips the "down"
                    // part of the same action.
                    if (slot.part.empty() ? part : (!part || b["name"] != slot.part)) continue;
                    const std::string path = b["path"];
                    for (int d = 0; d < 2; ++d) {
                        const std::string prefix = std::string("<") + LayoutOf(static_cast<BINDINGDEVICE>(d)) + ">/";
                        // The first matching binding per device wins; later alternatives for the
                        // same slot keep their own paths. The index counts all bindings of the
                        // map, skipped ones included, because SetBindingPath is given that
                        // position.
                        if (out[s].index[d] < 0 && path.rfind(prefix, 0) == 0) {
                            out[s].index[d] = static_cast<int>(i);
                            out[s].defaults[d] = path;
                        }
                    }
                }
            }
        }
        return out;
    }();
    return table;
}

struct BindingState {
    std::string loadedFrom;  // the file read last; another one (a new data folder) is read afresh
    int revision = 0;        // bumped by every change of a binding, so shown hints know to redraw
    Overrides keyboard;
    std::map<std::string, Overrides> pads;  // by GUID, and kAnyPad
};

BindingState& Bindings() {
    static BindingState s;
    return s;
}

bool Valid(int slot) { return slot >= 0 && slot < ControlBindings::SlotCount(); }

bool IsStickDirection(const fl::ControlPath& p) {
    return p.layout == "Gamepad" && (p.control.rfind("leftStick/", 0) == 0 || p.control.rfind("rightStick/", 0) == 0);
}

// Two paths reading a common base control of one layout ("<Keyboard>/ctrl" and "leftCtrl");
// the four directions of one stick are four controls.
bool Overlap(const std::string& a, const std::string& b) {
    // A path that cannot be parsed, such as the empty default of an unbound slot, overlaps with
    // nothing.
    auto pa = fl::InputControls::Parse(a), pb = fl::InputControls::Parse(b);
    if (!pa || !pb || pa->layout != pb->layout) return false;
    // Directions are compared by full name, so "leftStick/up" and "leftStick/left" do not clash
    // although they belong to one stick.
    if (IsStickDirection(*pa) && IsStickDirection(*pb)) return pa->control == pb->control;
    for (const auto& base : pa->baseControls)
        if (pb->DependsOn(pb->layout, base)) return true;
    return false;
}

// Comparing paths rather than keeping a flag makes a changed data folder trigger a new load.
void EnsureLoaded() {
    if (Bindings().loadedFrom != ControlBindings::FilePath()) ControlBindings::Load();
}

Overrides& Editable(BINDINGDEVICE device) {
    BindingState& s = Bindings();
    if (device == BINDINGDEVICE::KEYBOARD) return s.keyboard;
    // Edits go to the connected pad's own group, leaving other pads as they were. The returned
    // reference stays valid while other groups are added, because map entries do not move.
    const std::string profile = ControlBindings::GamepadProfile();
    // A pad's own bindings start from the ones pads without their own use.
    if (!s.pads.count(profile)) s.pads[profile] = s.pads[ControlBindings::kAnyPad];
    return s.pads[profile];
}

void Put(int slot, BINDINGDEVICE device, const std::string& path) {
    Bindings().revision++;
    Overrides& o = Editable(device);
    const std::string key = ControlBindings::Slots()[slot].Key();
    // Only differences from the defaults are stored, so putting a slot back on its default removes
    // its entry and the file does not list it.
    if (path == ControlBindings::DefaultPath(slot, device)) o.erase(key);
    else o[key] = path;
}

}  // namespace

const std::vector<BindingSlot>& ControlBindings::Slots() {
    // The position here is the slot number used throughout, while the settings file uses Key(), so
    // reordering rows does not disturb saved bindings.
    static const std::vector<BindingSlot> slots = {
        {"Menu", "Pause", "", "PAUSE"},
        {"Menu", "Back", "", "BACK"},
        {"Menu", "PageChange", "negative", "PAGE <"},
        {"Menu", "PageChange", "positive", "PAGE >"},
        {"Menu", "HeroChange", "negative", "HERO <"},
        {"Menu", "HeroChange", "positive", "HERO >"},
        {"Menu", "LevelChange", "negative", "LEVEL <"},
        {"Menu", "LevelChange", "positive", "LEVEL >"},
        {"CharacterControls", "Move", "up", "UP"},
        {"CharacterControls", "Move", "down", "DOWN"},
        {"CharacterControls", "Move", "left", "LEFT"},
        {"CharacterControls", "Move", "right", "RIGHT"},
        {"CharacterControls", "Jump", "", "JUMP"},
        {"CharacterControls", "Throw", "", "THROW"},
        {"CharacterControls", "JumpDown", "", "DROP"},
        {"CharacterControls", "ChangeCharacter", "negative", "SWAP <"},
        {"CharacterControls", "ChangeCharacter", "positive", "SWAP >"},
    };
    return slots;
}

std::string ControlBindings::DefaultPath(int slot, BINDINGDEVICE device) {
    return Valid(slot) ? SlotBindings()[slot].defaults[static_cast<int>(device)] : std::string();
}

std::string ControlBindings::Path(int slot, BINDINGDEVICE device) {
    if (!Valid(slot)) return {};
    EnsureLoaded();
    BindingState& s = Bindings();
    const Overrides* o = &s.keyboard;
    if (device == BINDINGDEVICE::GAMEPAD) {
        auto it = s.pads.find(GamepadProfile());
        // The shared group is used only when this pad has no group at all. Once it has one, a slot
        // missing from it means the default, not the shared binding.
        if (it == s.pads.end()) it = s.pads.find(kAnyPad);
        o = it == s.pads.end() ? nullptr : &it->second;
    }
    if (o) {
        auto it = o->find(Slots()[slot].Key());
        if (it != o->end()) return it->second;
    }
    return DefaultPath(slot, device);
}

// Returns the first other slot of the same map whose current control overlaps the path, or -1.
// Slots of different maps may share a control, so a menu action and a character action never
// conflict.
int ControlBindings::ConflictWith(int slot, BINDINGDEVICE device, const std::string& path) {
    if (!Valid(slot)) return -1;
    for (int other = 0; other < SlotCount(); ++other) {
        if (other == slot || Slots()[other].map != Slots()[slot].map) continue;
        // Slots that start on the same control are meant to share it, so rebinding one onto the
        // other is no conflict. Two slots with no default on this device are also passed over
        // here.
        if (DefaultPath(other, device) == DefaultPath(slot, device)) continue;  // shared by design
        if (Overlap(Path(other, device), path)) return other;
    }
    return -1;
}

// Binds a slot and resolves a clash by swapping. If Jump moves from "buttonSouth" to the
// "buttonWest" held by Throw, Throw receives "buttonSouth" and its slot number is returned. A
// result of -1 means either that nothing was displaced or that the slot or path was refused.
int ControlBindings::Assign(int slot, BINDINGDEVICE device, const std::string& path) {
    if (!Valid(slot)) return -1;
    auto control = fl::InputControls::Parse(path);
    if (!control || control->layout != LayoutOf(device)) return -1;
    EnsureLoaded();
    // The old path and the conflict must both be read before the first Put, which overwrites what
    // they are worked out from.
    const std::string old = Path(slot, device);
    const int conflict = ConflictWith(slot, device, path);
    Put(slot, device, path);
    if (conflict >= 0) Put(conflict, device, old);
    Save();
    ApplyToLiveAssets();
    return conflict;
}

int ControlBindings::Revision() { return Bindings().revision; }

void ControlBindings::ResetToDefaults() {
    EnsureLoaded();
    Bindings().revision++;
    Bindings().keyboard.clear();
    // Clearing differs from erasing: without an entry, Path would fall back to the shared group.
    Bindings().pads[GamepadProfile()].clear();  // a pad of its own keeps an (empty) entry: the defaults
    Save();
    ApplyToLiveAssets();
}

// The first gamepad in the list that reports a GUID decides the profile for all of them; with
// none, the shared group is used.
std::string ControlBindings::GamepadProfile() {
    for (fl::InputDevice* d : fl::InputSystem::Gamepads())
        if (!d->guid.empty()) return d->guid;
    return kAnyPad;
}

std::string ControlBindings::FilePath() {
    // The file sits beside the preferences file and so follows it to another folder.
    return (std::filesystem::path(fl::Preferences::Store().FilePath()).parent_path() / kFileName).string();
}

namespace {

// BAD: a file there that is not a JSON object (too large, nested too deep, not JSON): set aside.
enum class BINDINGSREAD { OK, MISSING, UNREADABLE, BAD };

// The file's JSON object, its size and nesting checked before it is parsed.
BINDINGSREAD ReadRoot(const std::string& file, fl::Json& root, std::string& problem) {
    std::string text;
    switch (fl::DataFile::Read(file, fl::DataFile::kMaxSettingsBytes, text, problem)) {
        case fl::DATAREAD::OK:
            break;
        case fl::DATAREAD::MISSING:
            return BINDINGSREAD::MISSING;
        case fl::DATAREAD::UNREADABLE:
            return BINDINGSREAD::UNREADABLE;
        // Too large counts as BAD, which Load sets aside, while an UNREADABLE file is left where
        // it is.
        case fl::DATAREAD::TOO_LARGE:
            return BINDINGSREAD::BAD;
    }
    if (!fl::DataFile::ParseJson(text, root, problem)) {
        problem = file + " is not a JSON object (" + problem + ")";
        return BINDINGSREAD::BAD;
    }
    // Valid JSON can still be an array or a plain value, which has no named fields to look up.
    if (!root.is_object()) {
        problem = file + " is not a JSON object";
        return BINDINGSREAD::BAD;
    }
    return BINDINGSREAD::OK;
}

}  // namespace

// Checks a file without touching the bindings or moving the file. A missing file is no problem,
// since it just means the defaults.
std::string ControlBindings::Problem(const std::string& file) {
    fl::Json root;
    std::string problem;
    const BINDINGSREAD found = ReadRoot(file, root, problem);
    return found == BINDINGSREAD::OK || found == BINDINGSREAD::MISSING ? "" : problem;
}

void ControlBindings::Load() {
    BindingState& s = Bindings();
    const std::string file = FilePath();
    // Recorded before anything is applied: ApplyTo calls EnsureLoaded, which would otherwise start
    // this load again.
    s.loadedFrom = file;
    s.revision++;
    // Clearing first means that each early return below leaves the defaults in force.
    s.keyboard.clear();
    s.pads.clear();
    fl::Json root;
    std::string problem;
    const BINDINGSREAD found = ReadRoot(file, root, problem);
    if (found == BINDINGSREAD::MISSING || found == BINDINGSREAD::UNREADABLE) {
        if (found == BINDINGSREAD::UNREADABLE) fl::Log::Warning("ControlBindings: " + problem + "; the default controls are used");
        ApplyToLiveAssets();
        return;  // none yet: the defaults
    }
    if (found == BINDINGSREAD::BAD) {
        // The next Save writes to this same path, so the rejected content has to be set aside
        // before then.
        const std::string aside = fl::AtomicFile::SetAside(file);
        fl::Log::Warning("ControlBindings: " + problem + "; the default controls are used" +
                         (aside.empty() ? "" : " (the file is kept as " + aside + ")"));
        // Assets that are already live may still hold bindings from an earlier load, so the
        // defaults are pushed into them too.
        ApplyToLiveAssets();
        return;
    }
    // Unknown slots and unusable controls are skipped one by one, naming the field.
    auto read = [&](const fl::Json& obj, const std::string& where, BINDINGDEVICE device, Overrides& into) {
        // A malformed section costs only itself; the other sections are still read.
        if (!obj.is_object()) {
            fl::Log::Warning("ControlBindings: " + file + ": " + where + ": expected an object");
            return;
        }
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string field = where + "." + it.key();
            auto slot = std::find_if(Slots().begin(), Slots().end(), [&](const BindingSlot& b) { return b.Key() == it.key(); });
            std::string error;
            if (slot == Slots().end()) {
                fl::Log::Warning("ControlBindings: " + file + ": " + field + ": no such action");
                continue;
            }
            if (!it.value().is_string()) {
                fl::Log::Warning("ControlBindings: " + file + ": " + field + ": expected a control path");
                continue;
            }
            const std::string path = it.value();
            auto control = fl::InputControls::Parse(path, &error);
            // A control of the wrong device is refused here as in Assign, so a keyboard path under
            // a gamepad profile never reaches the overrides.
            if (!control || control->layout != LayoutOf(device)) {
                fl::Log::Warning("ControlBindings: " + file + ": " + field + ": " +
                                 (control ? "not a " + std::string(LayoutOf(device)) + " control" : error));
                continue;
            }
            into[it.key()] = path;
        }
    };
    if (root.contains("keyboard")) read(root["keyboard"], "keyboard", BINDINGDEVICE::KEYBOARD, s.keyboard);
    // Each profile named in the file gets a group even when it is empty, which keeps a pad that
    // was reset on the defaults.
    if (root.contains("gamepads")) {
        if (!root["gamepads"].is_object()) fl::Log::Warning("ControlBindings: " + file + ": gamepads: expected an object");
        else
            for (auto it = root["gamepads"].begin(); it != root["gamepads"].end(); ++it)
                read(it.value(), "gamepads." + it.key(), BINDINGDEVICE::GAMEPAD, s.pads[it.key()]);
    }
    ApplyToLiveAssets();
}

bool ControlBindings::Save() {
    BindingState& s = Bindings();
    fl::Json root = {{"keyboard", fl::Json::object()}, {"gamepads", fl::Json::object()}};
    for (auto& [key, path] : s.keyboard) root["keyboard"][key] = path;
    for (auto& [profile, overrides] : s.pads) {
        // Written even when there are no overrides, because an empty profile means something
        // different from an absent one.
        root["gamepads"][profile] = fl::Json::object();
        for (auto& [key, path] : overrides) root["gamepads"][profile][key] = path;
    }
    std::string error;
    const std::string file = FilePath();
    if (!fl::AtomicFile::Write(file, root.dump(2) + "\n", &error)) {
        fl::Log::Warning("ControlBindings: cannot write " + file + ": " + error);
        return false;
    }
    // Memory and file now agree, so EnsureLoaded has no reason to read it back.
    s.loadedFrom = file;
    return true;
}

void ControlBindings::ApplyTo(fl::InputActionAsset& asset) {
    // The stored indices belong to this action set alone and would point at unrelated bindings in
    // another.
    if (asset.name() != "NewControls") return;
    EnsureLoaded();
    for (int slot = 0; slot < SlotCount(); ++slot)
        for (int d = 0; d < 2; ++d) {
            // Defaults are written as well as overrides, so a slot that has lost its override
            // returns to its original path in an asset changed earlier.
            const int index = SlotBindings()[slot].index[d];
            if (index < 0) continue;
            std::string error;
            if (!asset.SetBindingPath(Slots()[slot].map, index, Path(slot, static_cast<BINDINGDEVICE>(d)), &error))
                fl::Log::Error("ControlBindings: " + Slots()[slot].Key() + ": " + error);
        }
}

void ControlBindings::ApplyToLiveAssets() {
    for (fl::InputActionAsset* asset : fl::InputActionAsset::LiveAssets()) ApplyTo(*asset);
}

std::string ControlBindings::DisplayName(const std::string& path) {
    auto control = fl::InputControls::Parse(path);
    // An unbound or unparsable path is shown as a question mark.
    if (!control) return "?";
    static const std::map<std::string, std::string> names = {
        {"buttonSouth", "A"},       {"buttonEast", "B"},         {"buttonWest", "X"},
        {"buttonNorth", "Y"},       {"leftShoulder", "LB"},      {"rightShoulder", "RB"},
        {"leftTrigger", "LT"},      {"rightTrigger", "RT"},      {"leftStickPress", "LS"},
        {"rightStickPress", "RS"},  {"dpad/up", "D-UP"},         {"dpad/down", "D-DOWN"},
        {"dpad/left", "D-LEFT"},    {"dpad/right", "D-RIGHT"},   {"leftStick/up", "LS UP"},
        {"leftStick/down", "LS DOWN"}, {"leftStick/left", "LS LEFT"}, {"leftStick/right", "LS RIGHT"},
        {"rightStick/up", "RS UP"}, {"rightStick/down", "RS DOWN"}, {"rightStick/left", "RS LEFT"},
        {"rightStick/right", "RS RIGHT"}, {"upArrow", "UP"},     {"downArrow", "DOWN"},
        {"leftArrow", "LEFT"},      {"rightArrow", "RIGHT"},     {"leftCtrl", "LCTRL"},
        {"rightCtrl", "RCTRL"},     {"leftShift", "LSHIFT"},     {"rightShift", "RSHIFT"},
        {"leftAlt", "LALT"},        {"rightAlt", "RALT"},        {"escape", "ESC"},
        {"backspace", "BKSP"},
    };
    auto it = names.find(control->control);
    // Controls outside the table show their own name in capitals, so "space" becomes "SPACE".
    std::string name = it != names.end() ? it->second : control->control;
    // Taking the character as unsigned matters because toupper is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name;
}

namespace {

// Every action asset of the set gets the player's bindings as it is built.
const fl::ModuleRegistration controlsModule("controls", 6, [](fl::World&, const fl::LaunchOptions&) {
    // The module may start more than once in a process; the flag keeps the handlers from being
    // added again, and its address serves as their key.
    static bool subscribed = false;
    if (!subscribed) {
        subscribed = true;
        fl::InputActionAsset::OnBuilt.Add(&subscribed, [](fl::InputActionAsset& asset) { ControlBindings::ApplyTo(asset); });
        // A pad plugged in (or out) brings its own bindings (or gives them back).
        fl::InputSystem::OnControllersChanged.Add(&subscribed, [] { ControlBindings::ApplyToLiveAssets(); });
    }
    // Loads without asking EnsureLoaded, so each start reads the file afresh even when its path
    // has not changed.
    ControlBindings::Load();
});

}  // namespace

}  // namespace frost
