/*
 * Turns control path text into layout, control and slot numbers, and SDL key and button codes into
 * control names. Everything rests on fixed tables: the key and gamepad tables feed BaseControls,
 * whose order gives each base control its slot, and SlotsOf indexes that order by name. Parse
 * takes a path through these once, so that later reads need just the numbers kept in the
 * ControlPath. The tables are built on first use and do not change afterwards, so calls may come
 * in any order, even while other static objects are being set up.
 */
#include "engine/input/input_controls.h"

#include <algorithm>
#include <map>
#include <utility>

namespace fl {

namespace {

// Keys are named by position (scancode), so bindings hold on every keyboard layout.
const std::vector<std::pair<SDL_Scancode, const char*>>& KeyTable() {
    // Filled once by the lambda and kept for the run. The order matters beyond this table, because
    // BaseControls copies the names in it: "a" gets slot 0, "1" slot 26, "f1" slot 36, "numpad1"
    // slot 48 and "space" slot 58.
    static const std::vector<std::pair<SDL_Scancode, const char*>> table = [] {
        std::vector<std::pair<SDL_Scancode, const char*>> t;
        static const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
        // SDL numbers A to Z without gaps, so adding i to the first scancode gives the letter at
        // the same index: i = 2 is SDL_SCANCODE_C and "c".
        for (int i = 0; i < 26; ++i) t.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), letters[i]});
        // Zero stands last because SDL puts SDL_SCANCODE_0 right after SDL_SCANCODE_9. With "0" in
        // front, the ten names would land on the wrong keys.
        static const char* digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
        for (int i = 0; i < 10; ++i) t.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), digits[i]});
        static const char* fkeys[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
        for (int i = 0; i < 12; ++i) t.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), fkeys[i]});
        // The keypad codes also run 1 to 9 and then 0. The prefix keeps a keypad digit apart from
        // the same digit on the number row.
        static const char* numpad[] = {"numpad1", "numpad2", "numpad3", "numpad4", "numpad5",
                                       "numpad6", "numpad7", "numpad8", "numpad9", "numpad0"};
        for (int i = 0; i < 10; ++i) t.push_back({static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i), numpad[i]});
        // Codes without a handy run to count along, paired by hand. Left and right modifiers are
        // separate keys; Dependencies builds their names from "left" or "right" and a capitalised
        // word, so the spelling here must keep to that pattern.
        const std::pair<SDL_Scancode, const char*> named[] = {
            {SDL_SCANCODE_SPACE, "space"},          {SDL_SCANCODE_RETURN, "enter"},
            {SDL_SCANCODE_TAB, "tab"},              {SDL_SCANCODE_ESCAPE, "escape"},
            {SDL_SCANCODE_BACKSPACE, "backspace"},  {SDL_SCANCODE_GRAVE, "backquote"},
            {SDL_SCANCODE_APOSTROPHE, "quote"},     {SDL_SCANCODE_SEMICOLON, "semicolon"},
            {SDL_SCANCODE_COMMA, "comma"},          {SDL_SCANCODE_PERIOD, "period"},
            {SDL_SCANCODE_SLASH, "slash"},          {SDL_SCANCODE_BACKSLASH, "backslash"},
            {SDL_SCANCODE_LEFTBRACKET, "leftBracket"}, {SDL_SCANCODE_RIGHTBRACKET, "rightBracket"},
            {SDL_SCANCODE_MINUS, "minus"},          {SDL_SCANCODE_EQUALS, "equals"},
            {SDL_SCANCODE_UP, "upArrow"},           {SDL_SCANCODE_DOWN, "downArrow"},
            {SDL_SCANCODE_LEFT, "leftArrow"},       {SDL_SCANCODE_RIGHT, "rightArrow"},
            {SDL_SCANCODE_LSHIFT, "leftShift"},     {SDL_SCANCODE_RSHIFT, "rightShift"},
            {SDL_SCANCODE_LALT, "leftAlt"},         {SDL_SCANCODE_RALT, "rightAlt"},
            {SDL_SCANCODE_LCTRL, "leftCtrl"},       {SDL_SCANCODE_RCTRL, "rightCtrl"},
            {SDL_SCANCODE_LGUI, "leftMeta"},        {SDL_SCANCODE_RGUI, "rightMeta"},
            {SDL_SCANCODE_APPLICATION, "contextMenu"}, {SDL_SCANCODE_CAPSLOCK, "capsLock"},
            {SDL_SCANCODE_INSERT, "insert"},        {SDL_SCANCODE_DELETE, "delete"},
            {SDL_SCANCODE_HOME, "home"},            {SDL_SCANCODE_END, "end"},
            {SDL_SCANCODE_PAGEUP, "pageUp"},        {SDL_SCANCODE_PAGEDOWN, "pageDown"},
            {SDL_SCANCODE_PAUSE, "pause"},          {SDL_SCANCODE_PRINTSCREEN, "printScreen"},
            {SDL_SCANCODE_SCROLLLOCK, "scrollLock"}, {SDL_SCANCODE_NUMLOCKCLEAR, "numLock"},
            {SDL_SCANCODE_KP_ENTER, "numpadEnter"}, {SDL_SCANCODE_KP_PLUS, "numpadPlus"},
            {SDL_SCANCODE_KP_MINUS, "numpadMinus"}, {SDL_SCANCODE_KP_MULTIPLY, "numpadMultiply"},
            {SDL_SCANCODE_KP_DIVIDE, "numpadDivide"}, {SDL_SCANCODE_KP_PERIOD, "numpadPeriod"},
        };
        for (auto& n : named) t.push_back(n);
        return t;
    }();
    return table;
}

const std::vector<std::pair<SDL_GameControllerButton, const char*>>& GamepadButtonTable() {
    // A button that is not listed, such as the guide button, has no name and its events are passed
    // over. The four d-pad directions are stored controls although their names hold a slash, while
    // "dpad", "dpad/x" and "dpad/y" are worked out from them.
    static const std::vector<std::pair<SDL_GameControllerButton, const char*>> table = {
        {SDL_CONTROLLER_BUTTON_A, "buttonSouth"},
        {SDL_CONTROLLER_BUTTON_B, "buttonEast"},
        {SDL_CONTROLLER_BUTTON_X, "buttonWest"},
        {SDL_CONTROLLER_BUTTON_Y, "buttonNorth"},
        {SDL_CONTROLLER_BUTTON_BACK, "select"},
        {SDL_CONTROLLER_BUTTON_START, "start"},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, "leftStickPress"},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "rightStickPress"},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "leftShoulder"},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "rightShoulder"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "dpad/up"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "dpad/down"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "dpad/left"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "dpad/right"},
    };
    return table;
}

const std::vector<std::string>& BaseControls(const std::string& layout) {
    // A control's place in its list is its slot, so devices and parsed paths both depend on this
    // order. Slots are worked out afresh in each run and replay files hold names, so a changed
    // order does not affect saved files.
    static const std::map<std::string, std::vector<std::string>> bases = [] {
        std::map<std::string, std::vector<std::string>> m;
        for (auto& [code, name] : KeyTable()) m["Keyboard"].push_back(name);
        m["Mouse"] = {"leftButton", "rightButton", "middleButton", "backButton", "forwardButton", "position"};
        // The mouse or a touch as the menus see it, in virtual-screen pixels: replays click
        // buttons with it whatever the window's size.
        m["Pointer"] = {"position", "press"};
        for (auto& [b, name] : GamepadButtonTable()) m["Gamepad"].push_back(name);
        // Sticks and triggers reach SDL as axes, not buttons, so they are added by hand after the
        // 14 buttons: "leftStick" is slot 14 and "rightTrigger" slot 17.
        for (const char* n : {"leftStick", "rightStick", "leftTrigger", "rightTrigger"}) m["Gamepad"].push_back(n);
        return m;
    }();
    // Static, so that a reference to it can be returned for an unknown layout. Callers take an
    // empty list to mean that there is no such layout.
    static const std::vector<std::string> none;
    auto it = bases.find(layout);
    return it == bases.end() ? none : it->second;
}

// The layouts in slot order, and for each its base controls by name.
const char* const kLayouts[] = {"Keyboard", "Mouse", "Pointer", "Gamepad"};
constexpr int kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

// One layout's lookup tables: the slot for a name, and for each slot whether its value has two
// dimensions. Both are filled from the same BaseControls list, so they agree on numbering.
struct LayoutSlots {
    std::map<std::string, int> byName;
    std::vector<bool> vector;
};

// Builds the tables of all layouts on the first call. The index is not checked here, so callers
// must first make sure that it lies from 0 to kLayoutCount - 1.
const LayoutSlots& SlotsOf(int layoutIndex) {
    static const std::vector<LayoutSlots> all = [] {
        std::vector<LayoutSlots> v(kLayoutCount);
        for (int l = 0; l < kLayoutCount; ++l) {
            const auto& names = BaseControls(kLayouts[l]);
            for (size_t i = 0; i < names.size(); ++i) {
                v[l].byName.emplace(names[i], static_cast<int>(i));
                v[l].vector.push_back(InputControls::IsVector(kLayouts[l], names[i]));
            }
        }
        return v;
    }();
    return all[layoutIndex];
}

// Expects a control that Dependencies has already accepted and that is not a base control. That is
// why the last line can return STICK_Y without a test: "y" is the one stick part left by then. The
// keyboard's derived controls are all pairs of keys, so the layout alone decides there.
DERIVEDCONTROL DerivedKind(const std::string& layout, const std::string& control) {
    if (layout == "Keyboard") return DERIVEDCONTROL::EITHER;
    if (control == "dpad") return DERIVEDCONTROL::DPAD;
    if (control == "dpad/x") return DERIVEDCONTROL::DPAD_X;
    if (control == "dpad/y") return DERIVEDCONTROL::DPAD_Y;
    // The text after the slash, so both sticks share the same kinds: "leftStick/up" and
    // "rightStick/up" each give "up". Which stick is meant is kept in the path's base slots.
    std::string part = control.substr(control.find('/') + 1);
    if (part == "up") return DERIVEDCONTROL::STICK_UP;
    if (part == "down") return DERIVEDCONTROL::STICK_DOWN;
    if (part == "left") return DERIVEDCONTROL::STICK_LEFT;
    if (part == "right") return DERIVEDCONTROL::STICK_RIGHT;
    if (part == "x") return DERIVEDCONTROL::STICK_X;
    return DERIVEDCONTROL::STICK_Y;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Base controls a derived control reads; empty when the name is unknown.
std::vector<std::string> Dependencies(const std::string& layout, const std::string& control) {
    // A stored control reads just itself, so the result has one entry with its own name.
    if (Contains(BaseControls(layout), control)) return {control};
    if (layout == "Keyboard") {
        for (const char* mod : {"ctrl", "shift", "alt"}) {
            std::string m = mod;
            if (control == m) {
                std::string cap = m;
                // Raises the first letter to match the key names: "ctrl" becomes "Ctrl", giving
                // "leftCtrl" and "rightCtrl".
                cap[0] = static_cast<char>(cap[0] - 'a' + 'A');
                return {"left" + cap, "right" + cap};
            }
        }
    }
    if (layout == "Gamepad") {
        // The order up, down, left, right is a contract: InputSystem::ReadControl takes the slots
        // by index, 0 to 3, to work out the two axes. All four are listed even for a single axis,
        // so the indices stay the same.
        if (control == "dpad" || control == "dpad/x" || control == "dpad/y")
            return {"dpad/up", "dpad/down", "dpad/left", "dpad/right"};
        for (const char* stick : {"leftStick", "rightStick"}) {
            std::string s = stick;
            for (const char* part : {"/up", "/down", "/left", "/right", "/x", "/y"})
                if (control == s + part) return {s};
        }
    }
    return {};
}

}  // namespace

// Compares by name, and the layout has to match too, since "position" exists on both the mouse and
// the pointer.
bool ControlPath::DependsOn(const std::string& layoutName, const std::string& baseControl) const {
    return layout == layoutName && Contains(baseControls, baseControl);
}

// The same test on numbers. It needs a path filled in by Parse; one put together by hand has no
// slots and so matches nothing.
bool ControlPath::DependsOn(int layoutIdx, int baseSlot) const {
    return layoutIndex == layoutIdx && std::find(baseSlots.begin(), baseSlots.end(), baseSlot) != baseSlots.end();
}

std::optional<ControlPath> InputControls::Parse(const std::string& path, std::string* error) {
    // Returns nullopt itself, so each check can report and leave in one statement. The caller may
    // pass no error string.
    auto fail = [&](const std::string& why) -> std::optional<ControlPath> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Four characters are the least that can hold a bracketed layout and a slash, as in "<A>/". An
    // empty control gets past this point and is refused further down as unknown.
    if (path.size() < 4 || path[0] != '<') return fail("control path \"" + path + "\" does not start with <Layout>/");
    size_t close = path.find('>');
    if (close == std::string::npos || close + 1 >= path.size() || path[close + 1] != '/')
        return fail("control path \"" + path + "\" does not start with <Layout>/");
    ControlPath p;
    // For "<Gamepad>/leftStick/up" the closing bracket is at index 8, so the layout is the 7
    // characters from index 1 and the control is what follows index 9, slash included:
    // "leftStick/up".
    p.layout = path.substr(1, close - 1);
    p.control = path.substr(close + 2);
    if (BaseControls(p.layout).empty()) return fail("unknown device layout \"" + p.layout + "\" in \"" + path + "\"");
    p.baseControls = Dependencies(p.layout, p.control);
    if (p.baseControls.empty()) return fail("unknown control \"" + p.control + "\" in \"" + path + "\"");
    p.isBase = IsBaseControl(p.layout, p.control);
    p.isVector = IsVector(p.layout, p.control);
    p.layoutIndex = LayoutIndex(p.layout);
    // Kept in the same order as baseControls. ReadControl compares the two sizes to tell a parsed
    // path from one put together by hand.
    for (const std::string& b : p.baseControls) p.baseSlots.push_back(BaseSlot(p.layoutIndex, b));
    if (!p.isBase) p.derived = DerivedKind(p.layout, p.control);
    return p;
}

bool InputControls::IsLayout(const std::string& layout) { return !BaseControls(layout).empty(); }

int InputControls::LayoutIndex(const std::string& layout) {
    for (int l = 0; l < kLayoutCount; ++l)
        if (layout == kLayouts[l]) return l;
    return -1;
}

int InputControls::BaseCount(int layoutIndex) {
    // Zero for an index out of range, which lets a device of an unknown layout be built with no
    // slots.
    return layoutIndex < 0 || layoutIndex >= kLayoutCount ? 0 : static_cast<int>(SlotsOf(layoutIndex).vector.size());
}

int InputControls::BaseSlot(int layoutIndex, const std::string& control) {
    if (layoutIndex < 0 || layoutIndex >= kLayoutCount) return -1;
    const auto& byName = SlotsOf(layoutIndex).byName;
    auto it = byName.find(control);
    return it == byName.end() ? -1 : it->second;
}

bool InputControls::IsVectorSlot(int layoutIndex, int slot) {
    // BaseCount is 0 for a bad layout index, so this test turns away bad layouts as well as bad
    // slots before SlotsOf is reached.
    if (slot < 0 || slot >= BaseCount(layoutIndex)) return false;
    return SlotsOf(layoutIndex).vector[slot];
}

bool InputControls::IsBaseControl(const std::string& layout, const std::string& control) {
    return Contains(BaseControls(layout), control);
}

bool InputControls::IsVector(const std::string& layout, const std::string& control) {
    if (layout == "Mouse" || layout == "Pointer") return control == "position";
    // "dpad" is two-dimensional but derived, so it counts here and yet has no slot of its own.
    if (layout == "Gamepad") return control == "leftStick" || control == "rightStick" || control == "dpad";
    return false;
}

const char* InputControls::KeyName(SDL_Scancode scancode) {
    // Returns "" rather than null, so callers can test the first character straight away. The
    // names are string literals and stay valid for the whole run.
    for (auto& [code, name] : KeyTable())
        if (code == scancode) return name;
    return "";
}

const char* InputControls::GamepadButtonName(SDL_GameControllerButton button) {
    for (auto& [b, name] : GamepadButtonTable())
        if (b == button) return name;
    return "";
}

const char* InputControls::MouseButtonName(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return "leftButton";
        case SDL_BUTTON_RIGHT: return "rightButton";
        case SDL_BUTTON_MIDDLE: return "middleButton";
        case SDL_BUTTON_X1: return "backButton";
        case SDL_BUTTON_X2: return "forwardButton";
        default: return "";
    }
}

}  // namespace fl
