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
    void OnUpdate() override;

private:
    // What the shown hint was made from; the hint is made again only when one changes.
    struct Source {
        static Source Now(const std::string& prompt);
        bool Matches(const std::string& prompt) const;
        int set = -1;
        int bindings = -1;
        int folders = -1;
        std::string pad;
        std::string prompt;
    };
    Source shownFrom;
};

}  // namespace frost
