/*
 * Turns the control tokens in a menu hint into the names of the controls in use now. Expand copies
 * the plain text and resolves each braced token; a token that names a binding slot goes through
 * SlotOf to the slot's current path, and ControlName then words that path for the prompt set.
 * Nothing is cached here, so a hint expanded again follows a rebinding or a change of device.
 */
#include "game/input/control_prompts.h"

#include <map>

#include "engine/input/input_controls.h"
#include "engine/input/input_system.h"
#include "engine/ui/pixel_font.h"
#include "game/input/control_bindings.h"

namespace frost {

namespace {

// Compares whole keys, part included, so "Menu/LevelChange" does not match the slot
// "Menu/LevelChange/negative". The result is an index into Slots(), as ControlBindings::Path
// expects.
int SlotOf(const std::string& key) {
    const auto& slots = ControlBindings::Slots();
    for (int i = 0; i < static_cast<int>(slots.size()); ++i)
        if (slots[i].Key() == key) return i;
    return -1;
}

}  // namespace

PROMPTSET ControlPrompts::Current() {
    fl::InputDevice* d = fl::InputSystem::LastUsedDevice();
    // No device used yet counts as the keyboard, and so does every layout other than "Gamepad",
    // the mouse included.
    if (!d || d->Layout() != "Gamepad") return PROMPTSET::KEYBOARD;
    return d->PadStyle() == fl::PADSTYLE::PLAYSTATION ? PROMPTSET::PLAYSTATION : PROMPTSET::XBOX;
}

std::string ControlPrompts::ControlName(const std::string& path, PROMPTSET set) {
    if (set == PROMPTSET::PLAYSTATION) {
        auto control = fl::InputControls::Parse(path);
        static const std::map<std::string, std::string> shapes = {
            {"buttonSouth", std::string(1, fl::PixelFont::kCross)},
            {"buttonEast", std::string(1, fl::PixelFont::kCircle)},
            {"buttonWest", std::string(1, fl::PixelFont::kSquare)},
            {"buttonNorth", std::string(1, fl::PixelFont::kTriangle)},
            {"leftShoulder", "L1"}, {"rightShoulder", "R1"}, {"leftTrigger", "L2"}, {"rightTrigger", "R2"},
            {"leftStickPress", "L3"}, {"rightStickPress", "R3"}, {"start", "OPTIONS"}, {"select", "SHARE"},
        };
        // A path that does not parse, or a control without an entry such as a stick direction,
        // falls through to DisplayName at the end.
        if (control) {
            auto it = shapes.find(control->control);
            if (it != shapes.end()) return it->second;
        }
    }
    if (set == PROMPTSET::XBOX) {
        auto control = fl::InputControls::Parse(path);
        static const std::map<std::string, std::string> xbox = {{"start", "MENU"}, {"select", "VIEW"}};
        if (control) {
            auto it = xbox.find(control->control);
            if (it != xbox.end()) return it->second;
        }
    }
    return ControlBindings::DisplayName(path);
}

std::string ControlPrompts::Expand(const std::string& hint, PROMPTSET set) {
    const BINDINGDEVICE device = set == PROMPTSET::KEYBOARD ? BINDINGDEVICE::KEYBOARD : BINDINGDEVICE::GAMEPAD;
    std::string out;
    size_t at = 0;
    while (at < hint.size()) {
        size_t open = hint.find('{', at);
        size_t close = open == std::string::npos ? open : hint.find('}', open);
        // Without an opening brace, close is npos as well, so this one test also covers a brace
        // that is never closed; the rest is copied as it stands.
        if (close == std::string::npos) {
            out += hint.substr(at);
            break;
        }
        out += hint.substr(at, open - at);
        const std::string token = hint.substr(open + 1, close - open - 1);
        // Tested before the slot lookup, so a token with a bar is never taken for a slot. Only the
        // first bar splits.
        if (size_t bar = token.find('|'); bar != std::string::npos) {
            // Words that differ by device: "{ARROWS|D-PAD}".
            out += set == PROMPTSET::KEYBOARD ? token.substr(0, bar) : token.substr(bar + 1);
        } else if (token == "Submit") {
            // The UI's own confirm: Enter (or Space) and the pad's south button.
            out += set == PROMPTSET::KEYBOARD ? "ENTER" : ControlName("<Gamepad>/buttonSouth", set);
        } else if (int slot = SlotOf(token); slot >= 0) {
            out += ControlName(ControlBindings::Path(slot, device), set);
        } else {
            out += hint.substr(open, close - open + 1);
        }
        // For "{Menu/Back} BACK" the braces are at 0 and 10, so the scan resumes at 11 and " BACK"
        // is copied on the next pass.
        at = close + 1;
    }
    return out;
}

}  // namespace frost
