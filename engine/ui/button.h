// Button: a clickable UI element. Clicking (pointer press and release on it, or submit
// while it is selected) runs its authored `onClick` calls, then its code listeners.
// A button that is not interactable, inactive or disabled ignores clicks and submit and
// is skipped by navigation.
//
// Looks: normal / selected / pressed / disabled, each a tint for the target image (and an
// optional sprite in its place) and a tint for the label. Selection is held by the
// world's UIEventSystem; Select() asks it for focus.
//
// Hooks for menu sounds: OnAnyClick and OnAnySelect are raised for every button, before
// the button's own calls run.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/ui/image.h"

namespace fl {

class Text;

enum class BUTTONSTATE { NORMAL = 0, SELECTED = 1, PRESSED = 2, DISABLED = 3 };

struct ButtonLook {
    FL_RECORD(ButtonLook)
    Color color{1, 1, 1, 1};       // multiplies the target image's colour
    UISpriteRef sprite;            // replaces the target image's sprite when set
    Color labelColor{1, 1, 1, 1};  // multiplies the label's colour
};

class Button : public Component {
    FL_COMPONENT(Button)
public:
    Button();

    bool interactable = true;
    BoundEvent onClick;
    BoundEvent onSelect;             // authored calls when it gains focus (menu select sounds)
    Image* targetGraphic = nullptr;  // default: the Image on the button's entity
    Text* label = nullptr;           // default: the first Text on the entity or its children
    ButtonLook normalLook;
    ButtonLook selectedLook;
    ButtonLook pressedLook;
    ButtonLook disabledLook;

    // Code listeners: clicked after onClick, selected after onSelect.
    Event<> clicked;
    Event<> selected;

    static Event<Button&> OnAnyClick;
    static Event<Button&> OnAnySelect;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Active, enabled and interactable: it can take clicks, submit and navigation.
    bool IsUsable() const;

    // Gives this button the focus of its world's UIEventSystem (selection hooks run when
    // the focus changes). Allowed on a non-interactable button, which then only shows it.
    void Select();
    bool IsSelected() const;
    bool IsPressed() const { return pressed; }
    BUTTONSTATE State() const;

    // Runs the click: OnAnyClick, onClick, clicked. False (nothing run) when not usable.
    bool Click();

    // Puts the current look on the target image and the label.
    void ApplyLook();

    // Called by the UIEventSystem.
    void SetPressed(bool value) { pressed = value; }
    void NotifySelected();

protected:
    void OnCreate() override;
    void OnDisable() override;

private:
    bool pressed = false;
};

}  // namespace fl
