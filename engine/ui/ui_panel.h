// UIPanel: a part of a screen (a menu page, a popup) shown and hidden by activating its
// entity. When shown it gives the focus to `firstSelected`; when hidden it hands the
// focus back to the button that had it before, so closing a popup returns to the button
// that opened it. A modal panel (a popup) keeps keyboard and pad navigation inside itself
// while it is shown. Show / Hide / Toggle can be wired to buttons by name.
#pragma once

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/registry.h"

namespace fl {

class Button;
class World;

class UIPanel : public Component {
    FL_COMPONENT(UIPanel)
public:
    Button* firstSelected = nullptr;
    bool restoreSelection = true;
    bool modal = false;

    void Show();
    void Hide();
    void Toggle();
    bool IsShown() const;

    // The shown modal panel created last (it is the one on top), or null.
    static UIPanel* TopModal(const World& world);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EntityRef previousEntity;
    Button* previous = nullptr;
};

}  // namespace fl
