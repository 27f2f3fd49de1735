/*
 * Builds action assets from JSON text and turns control changes into started, performed and
 * canceled events. FromJson checks the whole text once and leaves each action with a list of
 * resolved controls; from then on ControlChanged picks the actions that depend on a changed
 * control, and Evaluate reads them, takes the strongest binding and moves the action's phase.
 * Actions react only while their map is enabled. Handlers run in the middle of these loops and may
 * disable the map or destroy the asset, so shared alive flags are checked again after each call
 * out. Resolved entries refer to bindings by position in the map's list, so that order has to stay
 * as loaded.
 */
#include "engine/input/input_actions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/core/assets.h"
#include "engine/core/registry.h"
#include "engine/input/input_system.h"

namespace fl {

namespace {

// The gap keeps an analog control hovering at the press point from starting and ending over and
// over: with a press point of 0.5 the button starts at 0.5 and ends only below 0.375.
constexpr float kReleaseFraction = 0.75f;  // a button releases below 3/4 of its press point

// Empty pieces are dropped: ";Pad;;Keys" gives Pad and Keys, and an empty string gives no groups
// at all.
std::vector<std::string> SplitGroups(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    for (std::string g; std::getline(ss, g, ';');)
        if (!g.empty()) out.push_back(g);
    return out;
}

// "Name(a=1,b=2)" → name and parameters.
bool ParseCall(const std::string& text, std::string& name, std::map<std::string, std::string>& params) {
    // Without a parenthesis `open` is npos, so the name is the whole text and the call is accepted
    // with no parameters.
    size_t open = text.find('(');
    name = text.substr(0, open);
    if (open == std::string::npos) return !name.empty();
    if (text.back() != ')') return false;
    // Takes what lies between the parentheses: "Press(behavior=2)" has 17 characters and `open` is
    // 5, so 10 characters from index 6 give "behavior=2".
    std::stringstream ss(text.substr(open + 1, text.size() - open - 2));
    for (std::string kv; std::getline(ss, kv, ',');) {
        size_t eq = kv.find('=');
        if (eq == std::string::npos) return false;
        // A repeated key keeps its last value. Blanks are not trimmed, so "a=1, b=2" yields the
        // key " b", which FromJson then refuses as a bad parameter.
        params[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    return !name.empty();
}

bool ParseNumber(const std::string& s, float& out) {
    try {
        // `used` catches trailing characters: "1x" converts to 1 but uses one of two characters,
        // so it is refused. Text with no number and values out of range make stof throw, which
        // also ends as false.
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// Built on first use, so a text registered while another source file's statics are being
// initialised still finds the map constructed.
std::map<std::string, std::string>& Embedded() {
    static std::map<std::string, std::string> texts;
    return texts;
}

}  // namespace

// ---- bindings ----------------------------------------------------------------------------

bool InputBinding::Matches(const InputBinding& m) const {
    // An empty field in the mask accepts anything, so a mask with no fields set matches every
    // binding.
    if (!m.name.empty() && m.name != name) return false;
    if (!m.path.empty() && m.path != path) return false;
    if (!m.action.empty() && m.action != action) return false;
    // One shared group is enough: a mask of "Pad" matches a binding in "Keys;Pad". A binding
    // without groups fails any mask that names one.
    if (!m.groups.empty()) {
        auto mine = SplitGroups(groups);
        bool any = false;
        for (auto& g : SplitGroups(m.groups))
            if (std::find(mine.begin(), mine.end(), g) != mine.end()) any = true;
        if (!any) return false;
    }
    return true;
}

// ---- actions -----------------------------------------------------------------------------

bool InputAction::CallbackContext::ReadValueAsButton() const {
    // Tests the value held in the context, not the action's current one. With no action the press
    // point is 0.5 and only x counts.
    float press = action ? action->pressPoint : 0.5f;
    return action && action->kind == InputValueKind::VECTOR2 ? value.Length() >= press : std::fabs(value.x) >= press;
}

bool InputAction::enabled() const { return map && map->enabled(); }

// Returns copies, composites and their parts included, since those carry the action's name too. A
// position in this list is not the index SetBindingPath expects, which counts all bindings of the
// map.
std::vector<InputBinding> InputAction::bindings() const {
    std::vector<InputBinding> out;
    if (!map) return out;
    for (auto& b : map->bindings())
        if (b.action == actionName) out.push_back(b);
    return out;
}

// Uses the full press point without the release margin, so a held button that sinks to 0.4 with a
// press point of 0.5 reads as not pressed although Evaluate has not ended it yet.
bool InputAction::IsPressed() const { return Magnitude(value) >= pressPoint; }

// A negative performedFrame counts as not performed, whatever the current frame index is.
bool InputAction::WasPerformedThisFrame() const {
    return performedFrame >= 0 && performedFrame == InputSystem::FrameIndex();
}

// Looks only at the resolved controls, not at the binding mask or device list, so an action can be
// evaluated for a control that ValueOf then shuts out.
bool InputAction::DependsOn(const std::string& layout, const std::string& control) const {
    for (auto& r : resolved) {
        if (!r.composite && r.control.DependsOn(layout, control)) return true;
        for (auto& p : r.parts)
            if (p.control.DependsOn(layout, control)) return true;
    }
    return false;
}

// The same walk as the overload by name, but on the layout index and slot that ControlChanged has
// already looked up.
bool InputAction::DependsOn(int layoutIndex, int slot) const {
    for (auto& r : resolved) {
        if (!r.composite && r.control.DependsOn(layoutIndex, slot)) return true;
        for (auto& p : r.parts)
            if (p.control.DependsOn(layoutIndex, slot)) return true;
    }
    return false;
}

// The sign is dropped, so an axis at -1 is as strong as one at +1. For kinds other than VECTOR2
// the y part plays no role.
float InputAction::Magnitude(Vec2 v) const {
    return kind == InputValueKind::VECTOR2 ? v.Length() : std::fabs(v.x);
}

// `active` tells whether some binding passed the mask, not whether it is pressed: a resting
// control that passes gives zero with `active` true, and ComputeValue skips only the inactive
// ones.
Vec2 InputAction::ValueOf(const Resolved& r, bool& active) const {
    InputActionAsset* asset = map ? map->asset() : nullptr;
    const std::vector<int>* only = asset && asset->devices() ? &*asset->devices() : nullptr;
    const std::optional<InputBinding>* mask = asset ? &asset->bindingMask() : nullptr;
    // A missing asset and an unset mask both let every binding through.
    auto passes = [&](int bindingIndex) {
        return !mask || !*mask || map->bindings()[bindingIndex].Matches(**mask);
    };
    auto magnitudeOf = [&](const ControlPath& c) {
        Vec2 v = InputSystem::ReadControl(c, only);
        return c.isVector ? v.Length() : std::fabs(v.x);
    };

    active = false;
    if (!r.composite) {
        if (!passes(r.bindingIndex)) return {};
        active = true;
        return InputSystem::ReadControl(r.control, only);
    }
    // Each part keeps the binding index of its own entry (bindingIndex + 1 + position).
    auto partMagnitude = [&](const char* partName) {
        // The mask is tested on each part's own entry, not on the composite's. For a composite at
        // binding 3, parts[1] is binding 5. When several parts share a name the strongest one
        // counts, so two keys for "up" do not add up.
        float m = 0;
        for (size_t i = 0; i < r.parts.size(); ++i) {
            if (r.parts[i].name != partName || !passes(r.bindingIndex + 1 + static_cast<int>(i))) continue;
            active = true;
            m = std::max(m, magnitudeOf(r.parts[i].control));
        }
        return m;
    };
    if (r.compositeKind == "1DAxis") {
        float neg = partMagnitude("negative");
        float pos = partMagnitude("positive");
        bool negPressed = neg > 0, posPressed = pos > 0;
        float mid = (r.minValue + r.maxValue) / 2;
        // Equal flags mean both sides or neither. With both pressed, whichSideWins 1 lets the
        // positive side through, 2 the negative, and 0 gives the midpoint. With neither pressed,
        // clearing one flag changes nothing and the second test returns the midpoint.
        if (negPressed == posPressed) {
            if (r.whichSideWins == 1) negPressed = false;
            else if (r.whichSideWins == 2) posPressed = false;
            else return {mid, 0};
            if (!negPressed && !posPressed) return {mid, 0};
        }
        // Each side scales its own half of the range. With minValue -1 and maxValue 3 the midpoint
        // is 1, so a negative part at 0.5 gives 1 - 2 * 0.5 = 0 and a positive one at 0.5 gives 1
        // + 2 * 0.5 = 2.
        if (negPressed) return {mid - (mid - r.minValue) * neg, 0};
        return {mid + (r.maxValue - mid) * pos, 0};
    }
    float up = partMagnitude("up"), down = partMagnitude("down");
    float left = partMagnitude("left"), right = partMagnitude("right");
    // Modes 0 and 1 turn each part into 0 or 1 at the press point; mode 2 keeps the analog
    // strength.
    if (r.mode != 2) {
        auto digital = [&](float m) { return m >= pressPoint ? 1.0f : 0.0f; };
        up = digital(up), down = digital(down), left = digital(left), right = digital(right);
    }
    // Opposite parts cancel out. Up and right together give (1, 1), which mode 0 shortens to about
    // (0.71, 0.71) so that diagonals are no longer than straight directions; mode 1 leaves it as
    // it is.
    Vec2 v{right - left, up - down};
    return r.mode == 0 ? v.Normalized() : v;
}

Vec2 InputAction::ComputeValue() {
    // Bindings compete and are not summed: a stick at 0.6 beside a key at 1 yields the key's
    // value. When bindings 0 and 1 both stand at 1 and 1 was driving, the loop takes 0 first and
    // then hands the action back to 1.
    int best = -1;
    float bestMagnitude = 0;
    Vec2 bestValue;
    for (int i = 0; i < static_cast<int>(resolved.size()); ++i) {
        bool active = false;
        Vec2 v = ValueOf(resolved[i], active);
        if (!active) continue;
        float m = Magnitude(v);
        // The binding already driving keeps the action on a tie, so a second key held
        // alongside does not retrigger it.
        if (m > bestMagnitude || (m == bestMagnitude && m > 0 && i == driving)) {
            best = i;
            bestMagnitude = m;
            bestValue = v;
        }
    }
    // Becomes -1 when nothing is above zero, so the next tie goes to the lowest index.
    driving = best;
    return bestValue;
}

bool InputAction::Notify(InputActionPhase phase, Vec2 v) {
    // Copied before the event is raised: a handler may destroy this action, and the local copy
    // keeps the flag readable afterwards.
    auto token = alive;
    // Phase and frame are set before raising, so a handler that asks the action sees the new phase
    // and WasPerformedThisFrame already answers true.
    currentPhase = phase;
    if (phase == InputActionPhase::PERFORMED) performedFrame = InputSystem::FrameIndex();
    CallbackContext ctx{this, phase, v};
    Event<const CallbackContext&>& e =
        phase == InputActionPhase::STARTED ? started : phase == InputActionPhase::PERFORMED ? performed : canceled;
    e.Raise(ctx);
    // A handler may have destroyed the asset or disabled the map.
    return *token && currentPhase == phase;
}

// Compares the new magnitude with the current phase and raises what follows from it. After each
// Notify that returns false it leaves at once without touching a member, because the action may be
// gone or a handler may have moved it to another phase.
void InputAction::Evaluate() {
    if (currentPhase == InputActionPhase::DISABLED) return;
    Vec2 previous = value;
    Vec2 v = ComputeValue();
    float m = Magnitude(v);
    bool waiting = currentPhase == InputActionPhase::WAITING;
    // Stored before any event, so handlers that read the action get the same value as the context
    // carries.
    value = v;

    // A full press and release raises started, performed, canceled by default and for PRESS_ONLY;
    // started, performed, performed, canceled for PRESS_AND_RELEASE; and started, then performed
    // on release, for RELEASE_ONLY.
    if (actionType == InputActionType::BUTTON) {
        if (waiting) {
            if (m < pressPoint) return;
            if (!Notify(InputActionPhase::STARTED, v)) return;
            if (press == PressBehavior::RELEASE_ONLY) return;  // performed on release
            Notify(InputActionPhase::PERFORMED, v);
            return;
        }
        // While the button is held above the release level nothing is raised, so changes in analog
        // pressure do not perform it again.
        if (m >= pressPoint * kReleaseFraction) return;
        if (press == PressBehavior::PRESS_AND_RELEASE || press == PressBehavior::RELEASE_ONLY) {
            if (!Notify(InputActionPhase::PERFORMED, v)) return;
        }
        // This behavior ends with performed and raises no canceled event; the action goes straight
        // back to waiting for the next press.
        if (press == PressBehavior::RELEASE_ONLY) {
            currentPhase = InputActionPhase::WAITING;
            return;
        }
        // WAITING is set only if the phase is still CANCELED. Otherwise an action whose map was
        // disabled by the handler would come back to life in a disabled map.
        if (Notify(InputActionPhase::CANCELED, v)) currentPhase = InputActionPhase::WAITING;
        return;
    }

    // Value actions have no press point: anything above zero drives them. An axis going 0, 0.4,
    // 0.4, 0.7, 0 raises started and performed, nothing, performed, then canceled.
    if (m > 0) {
        if (waiting) {
            if (!Notify(InputActionPhase::STARTED, v)) return;
            Notify(InputActionPhase::PERFORMED, v);
        } else if (!(v == previous)) {
            Notify(InputActionPhase::PERFORMED, v);
        }
        return;
    }
    if (!waiting) {
        value = {};
        if (Notify(InputActionPhase::CANCELED, {})) currentPhase = InputActionPhase::WAITING;
    }
}

// A waiting or disabled action has nothing to end and raises no event. The phase stays CANCELED
// here; Disable moves it on to DISABLED.
void InputAction::Cancel() {
    if (currentPhase == InputActionPhase::STARTED || currentPhase == InputActionPhase::PERFORMED) {
        value = {};
        Notify(InputActionPhase::CANCELED, {});
    }
}

// ---- maps --------------------------------------------------------------------------------

InputActionMap::~InputActionMap() {
    // Raises no canceled events. Clearing the flags tells a loop or Notify still running further
    // up the stack that these actions are gone.
    if (isEnabled) InputSystem::MapDisabled(this);
    for (auto& a : actionList) *a->alive = false;
}

// Matches a name or an id, the first in action order winning. Braces around the key are stripped,
// so "{abc}" finds the id "abc"; actions without an id can be found by name only.
InputAction* InputActionMap::FindAction(const std::string& nameOrId, bool throwIfNotFound) const {
    std::string key = nameOrId;
    if (key.size() > 2 && key.front() == '{' && key.back() == '}') key = key.substr(1, key.size() - 2);
    for (auto& a : actionList)
        if (a->actionName == key || (!a->actionId.empty() && a->actionId == key)) return a.get();
    if (throwIfNotFound)
        throw std::invalid_argument("no action \"" + nameOrId + "\" in action map \"" + mapName + "\"");
    return nullptr;
}

void InputActionMap::Enable() {
    if (isEnabled) return;
    isEnabled = true;
    // Worked out afresh from the actions below. A control already held down does not start an
    // action by itself; only those with initialCheck are read without a change, by
    // RunInitialStateCheck.
    initialCheckPending = false;
    for (auto& a : actionList) {
        a->currentPhase = InputActionPhase::WAITING;
        a->value = {};
        a->driving = -1;
        if (a->initialCheck) initialCheckPending = true;
    }
    InputSystem::MapEnabled(this);
}

void InputActionMap::Disable() {
    if (!isEnabled) return;
    // Cleared before any cancel handler runs, so handlers see the map as disabled and a nested
    // call to Disable returns at once.
    isEnabled = false;
    initialCheckPending = false;
    InputSystem::MapDisabled(this);
    // The flags are copied to the stack because a handler may destroy the map, and actionList with
    // it, while the loop runs.
    std::vector<std::shared_ptr<bool>> tokens;
    for (auto& a : actionList) tokens.push_back(a->alive);
    for (size_t i = 0; i < tokens.size(); ++i) {
        // The flag has to be tested first: `isEnabled` belongs to the map and may be read only
        // while the map still exists.
        if (!*tokens[i] || isEnabled) return;  // destroyed or re-enabled by a cancel handler
        InputAction* a = actionList[i].get();
        a->Cancel();
        // An action of a map that a handler enabled again keeps its WAITING phase.
        if (*tokens[i] && !isEnabled) a->currentPhase = InputActionPhase::DISABLED;
    }
}

void InputActionMap::ControlChanged(const std::string& layout, const std::string& control) {
    std::vector<std::shared_ptr<bool>> tokens;
    for (auto& a : actionList) tokens.push_back(a->alive);
    // A base control is matched by its slot; anything else by name.
    const int layoutIndex = InputControls::LayoutIndex(layout);
    const int slot = InputControls::BaseSlot(layoutIndex, control);
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!*tokens[i] || !isEnabled) return;
        // A negative slot means the control is not a base one. An action with several bindings on
        // the changed control is still evaluated once, since Evaluate reads all of them.
        bool depends = slot >= 0 ? actionList[i]->DependsOn(layoutIndex, slot) : actionList[i]->DependsOn(layout, control);
        if (depends) actionList[i]->Evaluate();
    }
}

void InputActionMap::RunInitialStateCheck() {
    // Cleared before the handlers run, so a handler that disables and enables the map again can
    // ask for a new check without having it wiped out here.
    initialCheckPending = false;
    std::vector<std::shared_ptr<bool>> tokens;
    for (auto& a : actionList) tokens.push_back(a->alive);
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!*tokens[i] || !isEnabled) return;
        if (actionList[i]->initialCheck) actionList[i]->Evaluate();
    }
}

// ---- assets ------------------------------------------------------------------------------

namespace {
// Never destroyed: assets may be destroyed during static destruction.
std::vector<InputActionAsset*>& Live() {
    static auto* assets = new std::vector<InputActionAsset*>();
    return *assets;
}
}  // namespace

// Raised at the end of FromJson, when the asset is complete and already listed in LiveAssets.
Event<InputActionAsset&> InputActionAsset::OnBuilt;

// An asset whose loading failed was never listed; the removal then finds nothing.
InputActionAsset::~InputActionAsset() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

const std::vector<InputActionAsset*>& InputActionAsset::LiveAssets() { return Live(); }

// Gives one binding a new control. `bindingIndex` counts within the map, composites and parts
// included, unlike the index FindBinding returns. All checks come before the first change, so a
// refused path leaves the old binding working.
bool InputActionAsset::SetBindingPath(const std::string& mapName, int bindingIndex, const std::string& path,
                                      std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    InputActionMap* map = FindActionMap(mapName);
    if (!map) return fail("no action map \"" + mapName + "\"");
    if (bindingIndex < 0 || bindingIndex >= static_cast<int>(map->bindingList.size()))
        return fail("no binding " + std::to_string(bindingIndex) + " in map \"" + mapName + "\"");
    InputBinding& b = map->bindingList[bindingIndex];
    if (b.isComposite) return fail("binding " + std::to_string(bindingIndex) + " is a composite");
    std::string why;
    auto control = InputControls::Parse(path, &why);
    if (!control) return fail(why);
    InputAction* a = map->FindAction(b.action);
    if (!a) return fail("no action \"" + b.action + "\"");
    // The binding is either a plain entry or a part of a composite. A composite at index 2 with
    // two parts covers 3 and 4, so index 4 replaces the control of parts[1].
    for (auto& r : a->resolved) {
        if (!r.composite && r.bindingIndex == bindingIndex) r.control = *control;
        const int first = r.bindingIndex + 1;
        if (r.composite && bindingIndex >= first && bindingIndex < first + static_cast<int>(r.parts.size()))
            r.parts[bindingIndex - first].control = *control;
    }
    b.path = path;
    // Read at once, so an action held through the old control lets go without waiting for another
    // change. This comes last because a handler may destroy the asset.
    if (map->enabled()) a->Evaluate();
    return true;
}

InputActionMap* InputActionAsset::FindActionMap(const std::string& nameOrId, bool throwIfNotFound) const {
    for (auto& m : maps)
        if (m->mapName == nameOrId || (!m->mapId.empty() && m->mapId == nameOrId)) return m.get();
    if (throwIfNotFound)
        throw std::invalid_argument("no action map \"" + nameOrId + "\" in action asset \"" + assetName + "\"");
    return nullptr;
}

// "Map/Action" looks in that map only, splitting at the first slash. Without a slash the maps are
// searched in order, so a name used in two maps finds the action of the earlier one.
InputAction* InputActionAsset::FindAction(const std::string& actionNameOrId, bool throwIfNotFound) const {
    size_t slash = actionNameOrId.find('/');
    if (slash != std::string::npos) {
        InputActionMap* m = FindActionMap(actionNameOrId.substr(0, slash));
        if (InputAction* a = m ? m->FindAction(actionNameOrId.substr(slash + 1)) : nullptr) return a;
    } else {
        for (auto& m : maps)
            if (InputAction* a = m->FindAction(actionNameOrId)) return a;
    }
    if (throwIfNotFound)
        throw std::invalid_argument("no action \"" + actionNameOrId + "\" in action asset \"" + assetName + "\"");
    return nullptr;
}

// The index runs on through all maps in the order of bindings(): after a first map with 3
// bindings, the second binding of the next map is 4. With no match the result is -1 and `action`
// is set to null.
int InputActionAsset::FindBinding(const InputBinding& bindingMask, InputAction*& action) const {
    int index = 0;
    for (auto& m : maps) {
        for (auto& b : m->bindings()) {
            if (b.Matches(bindingMask)) {
                action = m->FindAction(b.action);
                return index;
            }
            ++index;
        }
    }
    action = nullptr;
    return -1;
}

// Compares addresses only and does not read the action; null is never contained.
bool InputActionAsset::Contains(const InputAction* action) const {
    return action && std::find(everyAction.begin(), everyAction.end(), action) != everyAction.end();
}

std::vector<InputBinding> InputActionAsset::bindings() const {
    std::vector<InputBinding> out;
    for (auto& m : maps) out.insert(out.end(), m->bindings().begin(), m->bindings().end());
    return out;
}

// Nothing is evaluated here: a held action keeps its value until its next Evaluate applies the new
// mask.
void InputActionAsset::SetBindingMask(std::optional<InputBinding> value) { mask = std::move(value); }

void InputActionAsset::Enable() {
    for (auto& m : maps) m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : maps) m->Disable();
}

void InputActionAsset::RegisterEmbedded(const std::string& name, const std::string& text) { Embedded()[name] = text; }

// An embedded text takes precedence over a file of the same name. Each call parses again and
// returns a separate asset.
std::unique_ptr<InputActionAsset> InputActionAsset::Load(const std::string& name) {
    auto it = Embedded().find(name);
    if (it != Embedded().end()) return FromJson(it->second, "embedded action asset " + name);
    std::string rel = "input/" + name + ".json";
    if (!Assets::Exists(rel)) throw LoadError(Assets::Path(rel) + ": no action asset named \"" + name + "\"");
    return FromJson(Assets::ReadText(rel), Assets::Path(rel));
}

// Reads each map's actions before its bindings, which look them up by name. Until the end the
// asset is held only by the local pointer, so an error thrown halfway frees all that was built.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(const std::string& text, const std::string& source) {
    // Every JSON error (a number too large is one too), and the size and nesting bounds.
    Json root = Assets::ParseJsonText(text, source);
    // Always throws, so the code after a failed check can rely on the check, as where a parsed
    // control or a found action is dereferenced.
    auto fail = [&](const std::string& field, const std::string& why) -> void {
        throw LoadError(source + ": " + field + ": " + why);
    };
    // A null value counts as absent. An empty string satisfies `required`, which is why map and
    // action names are tested for emptiness separately.
    auto str = [&](const Json& obj, const char* key, const std::string& where, bool required) {
        if (!obj.contains(key) || obj[key].is_null()) {
            if (required) fail(where + "." + key, "missing");
            return std::string();
        }
        if (!obj[key].is_string()) fail(where + "." + key, "expected a string");
        return obj[key].get<std::string>();
    };
    auto flag = [&](const Json& obj, const char* key, const std::string& where) {
        if (!obj.contains(key)) return false;
        if (!obj[key].is_boolean()) fail(where + "." + key, "expected true or false");
        return obj[key].get<bool>();
    };

    if (!root.is_object()) fail("(root)", "expected an object");
    std::unique_ptr<InputActionAsset> asset(new InputActionAsset());
    asset->assetName = str(root, "name", "(root)", false);
    if (root.contains("controlSchemes")) {
        if (!root["controlSchemes"].is_array()) fail("controlSchemes", "expected a list");
        for (size_t i = 0; i < root["controlSchemes"].size(); ++i)
            asset->schemes.push_back(str(root["controlSchemes"][i], "name", "controlSchemes[" + std::to_string(i) + "]", true));
    }
    if (!root.contains("maps") || !root["maps"].is_array()) fail("maps", "expected a list of action maps");

    // Shared by all loads, so maps of different assets get different serials, rising in the order
    // they were read.
    static uint64_t nextSerial = 1;
    for (size_t mi = 0; mi < root["maps"].size(); ++mi) {
        const Json& jm = root["maps"][mi];
        std::string mw = "maps[" + std::to_string(mi) + "]";
        if (!jm.is_object()) fail(mw, "expected an object");
        std::unique_ptr<InputActionMap> map(new InputActionMap());
        map->mapName = str(jm, "name", mw, true);
        map->mapId = str(jm, "id", mw, false);
        map->owner = asset.get();
        map->serial = nextSerial++;
        if (map->mapName.empty()) fail(mw + ".name", "empty");
        // The lookup also compares ids, so a name equal to an earlier map's id is refused too.
        // This map is not in the asset yet and cannot find itself.
        if (asset->FindActionMap(map->mapName)) fail(mw + ".name", "duplicate action map \"" + map->mapName + "\"");

        if (!jm.contains("actions") || !jm["actions"].is_array()) fail(mw + ".actions", "expected a list of actions");
        std::vector<InputAction*> kindFromBindings;  // value actions without a declared control type
        for (size_t ai = 0; ai < jm["actions"].size(); ++ai) {
            const Json& ja = jm["actions"][ai];
            std::string aw = mw + ".actions[" + std::to_string(ai) + "]";
            if (!ja.is_object()) fail(aw, "expected an object");
            std::unique_ptr<InputAction> a(new InputAction());
            a->map = map.get();
            a->actionName = str(ja, "name", aw, true);
            a->actionId = str(ja, "id", aw, false);
            if (a->actionName.empty()) fail(aw + ".name", "empty");
            if (map->FindAction(a->actionName)) fail(aw + ".name", "duplicate action \"" + a->actionName + "\"");
            std::string type = str(ja, "type", aw, true);
            if (type == "Button") a->actionType = InputActionType::BUTTON;
            else if (type == "Value") a->actionType = InputActionType::VALUE;
            else fail(aw + ".type", "unknown kind \"" + type + "\" (Button or Value)");
            std::string expected = str(ja, "expectedControlType", aw, false);
            if (expected == "Button") a->kind = InputValueKind::BUTTON;
            else if (expected == "Axis") a->kind = InputValueKind::AXIS;
            else if (expected == "Vector2") a->kind = InputValueKind::VECTOR2;
            else if (!expected.empty()) fail(aw + ".expectedControlType", "unknown control type \"" + expected + "\"");
            else if (a->actionType == InputActionType::BUTTON) a->kind = InputValueKind::BUTTON;
            else {
                // Provisional: the pass after the bindings turns it into VECTOR2 if one of them is
                // two-dimensional.
                a->kind = InputValueKind::AXIS;
                kindFromBindings.push_back(a.get());
            }
            std::string interactions = str(ja, "interactions", aw, false);
            if (!interactions.empty()) {
                std::string call;
                std::map<std::string, std::string> params;
                if (!ParseCall(interactions, call, params) || call != "Press")
                    fail(aw + ".interactions", "unsupported interaction \"" + interactions + "\" (Press(behavior=0|1|2))");
                for (auto& [k, v] : params) {
                    float f = 0;
                    if (!ParseNumber(v, f)) fail(aw + ".interactions", "parameter " + k + " is not a number");
                    // The values 0, 1 and 2 are exact in a float, so comparing with == is sound. A
                    // press point of 0 is refused because a resting control would then count as
                    // pressed.
                    if (k == "behavior" && f == 0) a->press = PressBehavior::PRESS_ONLY;
                    else if (k == "behavior" && f == 1) a->press = PressBehavior::RELEASE_ONLY;
                    else if (k == "behavior" && f == 2) a->press = PressBehavior::PRESS_AND_RELEASE;
                    else if (k == "pressPoint" && f > 0 && f <= 1) a->pressPoint = f;
                    else fail(aw + ".interactions", "bad parameter " + k + "=" + v);
                }
                // Reached by "Press" alone or with only a pressPoint.
                if (a->press == PressBehavior::DEFAULT) a->press = PressBehavior::PRESS_ONLY;
                if (a->actionType != InputActionType::BUTTON) fail(aw + ".interactions", "press interactions need a Button action");
            }
            if (!str(ja, "processors", aw, false).empty()) fail(aw + ".processors", "processors are not supported");
            a->initialCheck = flag(ja, "initialStateCheck", aw);
            map->actionList.push_back(std::move(a));
        }

        if (jm.contains("bindings") && !jm["bindings"].is_array()) fail(mw + ".bindings", "expected a list");
        const Json bindingsJson = jm.contains("bindings") ? jm["bindings"] : Json::array();
        InputAction* compositeOwner = nullptr;  // the action of the composite parts follow
        for (size_t bi = 0; bi < bindingsJson.size(); ++bi) {
            const Json& jb = bindingsJson[bi];
            std::string bw = mw + ".bindings[" + std::to_string(bi) + "]";
            if (!jb.is_object()) fail(bw, "expected an object");
            InputBinding b;
            b.name = str(jb, "name", bw, false);
            b.path = str(jb, "path", bw, true);
            b.action = str(jb, "action", bw, true);
            b.groups = str(jb, "groups", bw, false);
            b.interactions = str(jb, "interactions", bw, false);
            b.processors = str(jb, "processors", bw, false);
            b.isComposite = flag(jb, "isComposite", bw);
            b.isPartOfComposite = flag(jb, "isPartOfComposite", bw);
            if (!b.interactions.empty()) fail(bw + ".interactions", "interactions belong on the action");
            if (!b.processors.empty()) fail(bw + ".processors", "processors are not supported");
            if (b.isComposite && b.isPartOfComposite) fail(bw, "a binding cannot be a composite and a part");
            InputAction* a = map->FindAction(b.action);
            if (!a) fail(bw + ".action", "no action \"" + b.action + "\" in map \"" + map->mapName + "\"");
            // The position this binding takes in bindingList when it is pushed at the end of the
            // loop body; resolved entries keep it for the mask test and for SetBindingPath.
            int index = static_cast<int>(map->bindingList.size());

            if (b.isComposite) {
                InputAction::Resolved r;
                r.bindingIndex = index;
                r.composite = true;
                std::map<std::string, std::string> params;
                if (!ParseCall(b.path, r.compositeKind, params) ||
                    (r.compositeKind != "1DAxis" && r.compositeKind != "2DVector"))
                    fail(bw + ".path", "unknown composite \"" + b.path + "\" (1DAxis or 2DVector)");
                for (auto& [k, v] : params) {
                    float f = 0;
                    if (!ParseNumber(v, f)) fail(bw + ".path", "parameter " + k + " is not a number");
                    if (r.compositeKind == "1DAxis" && k == "minValue") r.minValue = f;
                    else if (r.compositeKind == "1DAxis" && k == "maxValue") r.maxValue = f;
                    else if (r.compositeKind == "1DAxis" && k == "whichSideWins" && (f == 0 || f == 1 || f == 2))
                        r.whichSideWins = static_cast<int>(f);
                    else if (r.compositeKind == "2DVector" && k == "mode" && (f == 0 || f == 1 || f == 2))
                        r.mode = static_cast<int>(f);
                    else fail(bw + ".path", "bad parameter " + k + "=" + v);
                }
                a->resolved.push_back(std::move(r));
                compositeOwner = a;
            } else if (b.isPartOfComposite) {
                if (!compositeOwner || compositeOwner != a)
                    fail(bw, "composite part without a composite of action \"" + b.action + "\" before it");
                // The last resolved entry is the open composite: a plain binding clears
                // compositeOwner and a new composite replaces it, so nothing else can have been
                // added to this action since.
                InputAction::Resolved& r = a->resolved.back();
                const char* parts1D[] = {"negative", "positive"};
                const char* parts2D[] = {"up", "down", "left", "right"};
                bool known = false;
                if (r.compositeKind == "1DAxis")
                    for (auto* p : parts1D) known |= b.name == p;
                else
                    for (auto* p : parts2D) known |= b.name == p;
                if (!known) fail(bw + ".name", "\"" + b.name + "\" is not a part of " + r.compositeKind);
                // ValueOf and SetBindingPath compute a part's binding from its position, so gaps
                // are not allowed: a composite at 4 with one part accepts only index 6 next.
                if (index != r.bindingIndex + 1 + static_cast<int>(r.parts.size()))
                    fail(bw, "composite parts must follow their composite");
                std::string error;
                auto c = InputControls::Parse(b.path, &error);
                if (!c) fail(bw + ".path", error);
                r.parts.push_back({b.name, *c});
            } else {
                // Closes the composite, so a part listed after a plain binding is refused.
                compositeOwner = nullptr;
                std::string error;
                auto c = InputControls::Parse(b.path, &error);
                if (!c) fail(bw + ".path", error);
                InputAction::Resolved r;
                r.bindingIndex = index;
                r.control = *c;
                a->resolved.push_back(std::move(r));
            }
            map->bindingList.push_back(std::move(b));
        }

        // Runs once all bindings of the map are known, since a later one can still add parts or
        // make an action two-dimensional.
        for (auto& a : map->actionList) {
            for (auto& r : a->resolved)
                if (r.composite && r.parts.empty())
                    fail(mw + ".bindings[" + std::to_string(r.bindingIndex) + "]", "composite without parts");
            // A value action with no declared control type is two-dimensional when bound so.
            if (std::find(kindFromBindings.begin(), kindFromBindings.end(), a.get()) != kindFromBindings.end())
                for (auto& r : a->resolved)
                    if ((r.composite && r.compositeKind == "2DVector") ||
                        (!r.composite && InputControls::IsVector(r.control.layout, r.control.control)))
                        a->kind = InputValueKind::VECTOR2;
            // Plain pointers for Contains. They stay valid when the map moves into the asset,
            // because each action is held through its own pointer.
            asset->everyAction.push_back(a.get());
        }
        asset->maps.push_back(std::move(map));
    }
    // Listed only after every check has passed, so a failed load leaves no pointer behind, and
    // before OnBuilt, so its handlers find the asset in the list.
    Live().push_back(asset.get());
    OnBuilt.Raise(*asset);
    return asset;
}

}  // namespace fl
