/*
 * Turns clicks and focus changes into events, and the button's state into colours and sprites on
 * its image and label. The pressed flag is kept here, while focus is asked of the UIEventSystem
 * each time, so the two can change independently. Nothing here repaints by itself: a new state
 * shows once ApplyLook is called.
 */
#include "engine/ui/button.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"

namespace fl {

Event<Button&> Button::OnAnyClick;
Event<Button&> Button::OnAnySelect;

FL_DESCRIBE_RECORD(ButtonLook) {
    type.Field("color", &ButtonLook::color).Field("sprite", &ButtonLook::sprite).Field("labelColor", &ButtonLook::labelColor);
}

FL_DESCRIBE(Button) {
    type.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("onSelect", &Button::onSelect)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("label", &Button::label)
        .Field("normalLook", &Button::normalLook)
        .Field("selectedLook", &Button::selectedLook)
        .Field("pressedLook", &Button::pressedLook)
        .Field("disabledLook", &Button::disabledLook)
        .Op("Select", &Button::Select)
        .Op("SetInteractable", &Button::SetInteractable);
}

Button::Button() {
    // Defaults that read without authoring: warm highlight, darker press, faded when off.
    selectedLook.color = {1.0f, 0.86f, 0.45f, 1.0f};
    pressedLook.color = {0.65f, 0.58f, 0.4f, 1.0f};
    disabledLook.color = {0.55f, 0.55f, 0.6f, 0.8f};
    disabledLook.labelColor = {0.6f, 0.6f, 0.65f, 1.0f};
}

// Authored references win. Either may still be null after the search, which ApplyLook allows for.
void Button::OnCreate() {
    if (!targetGraphic) targetGraphic = GetEntity()->GetComponent<Image>();
    if (!label) label = GetEntity()->GetComponentInChildren<Text>(true);
}

// Otherwise a button switched off in mid-press would still look pressed when it is enabled again.
void Button::OnDisable() { pressed = false; }

void Button::SetInteractable(bool value) {
    interactable = value;
    if (!value) pressed = false;
}

bool Button::IsUsable() const { return interactable && IsActiveAndEnabled(); }

void Button::Select() {
    UIEventSystem* ui = UIEventSystem::Of(GetWorld());
    if (!ui) {
        Log::Warning("UI Select: no UIEventSystem in the world for " + GetEntity()->Name());
        return;
    }
    ui->SetSelected(this);
}

bool Button::IsSelected() const {
    UIEventSystem* ui = UIEventSystem::Of(GetWorld());
    return ui && ui->Selected() == this;
}

// The order of the tests is the priority: a button that is both pressed and selected looks
// pressed, and one that is not interactable looks disabled even while it holds the focus.
BUTTONSTATE Button::State() const {
    if (!interactable) return BUTTONSTATE::DISABLED;
    if (pressed) return BUTTONSTATE::PRESSED;
    if (IsSelected()) return BUTTONSTATE::SELECTED;
    return BUTTONSTATE::NORMAL;
}

bool Button::Click() {
    // Checked once, before any listener runs: a listener that makes the button unusable does not
    // stop the calls after it.
    if (!IsUsable()) return false;
    OnAnyClick.Raise(*this);
    onClick.Invoke();
    clicked.Raise();
    return true;
}

void Button::NotifySelected() {
    OnAnySelect.Raise(*this);
    onSelect.Invoke();
    selected.Raise();
}

void Button::ApplyLook() {
    const ButtonLook* look = &normalLook;
    switch (State()) {
        case BUTTONSTATE::SELECTED: look = &selectedLook; break;
        case BUTTONSTATE::PRESSED: look = &pressedLook; break;
        case BUTTONSTATE::DISABLED: look = &disabledLook; break;
        default: break;
    }
    // The look is laid over the image's authored values, not written into them. A look without a
    // sprite passes null, which brings the image's own sprite back.
    if (targetGraphic) targetGraphic->SetLook(look->color, look->sprite.sprite);
    if (label) label->SetTint(look->labelColor);
}

}  // namespace fl
