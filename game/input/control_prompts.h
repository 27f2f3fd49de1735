// ControlPrompts: the control hints in the menus, written for the device in the player's
// hand. A hint is a text with tokens naming controls by their binding slot ("{Menu/Back}",
// "{Menu/LevelChange/negative}"), the UI's own confirm ("{Submit}") or words that differ by
// device ("{ARROWS|D-PAD}": keyboard first); each token becomes
// the control the player has for it now, on the keyboard while the keyboard (or mouse) was
// used last, on the pad once a pad was: letters on Xbox-style pads, the face-button shapes
// on PlayStation-style ones. Rebinding a control on the controls page changes its hint.
#pragma once

#include <string>

namespace frost {

enum class PROMPTSET { KEYBOARD = 0, XBOX = 1, PLAYSTATION = 2 };

class ControlPrompts {
public:
    // The set that follows the device used last.
    static PROMPTSET Current();
    // The hint with every token resolved for a set; an unknown token is left as written.
    static std::string Expand(const std::string& hint, PROMPTSET set);
    static std::string Expand(const std::string& hint) { return Expand(hint, Current()); }
    // The name of one control path in a set ("ESC", "B", the circle glyph).
    static std::string ControlName(const std::string& path, PROMPTSET set);
};

}  // namespace frost
