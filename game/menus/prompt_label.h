// PromptLabel: a control hint on a menu ("ESC: BACK"), kept in step with the device in the
// player's hand. Its `prompt` names controls by binding slot ("{Menu/Back}: BACK", see
// ControlPrompts); the Text on the same entity shows it resolved, switching live when the
// player puts the keyboard down and picks a pad up, or rebinds a control. On a handheld
// (touch) it shows nothing.
#pragma once

#include <string>

#include "engine/core/registry.h"

namespace frost {

class PromptLabel : public fl::Component {
    FL_COMPONENT(PromptLabel)
public:
    std::string prompt;

    // Writes the hint for the current device onto the Text now.
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void OnUpdate() override { Refresh(); }
};

}  // namespace frost
