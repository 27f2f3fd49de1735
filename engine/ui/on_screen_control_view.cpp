/*
 * Copies the UI rect into the on-screen control and the control's pressed state back into the
 * image, once on enabling and then on every update, so the touch area follows a layout that moves.
 */
#include "engine/ui/on_screen_control_view.h"

#include "engine/core/entity.h"
#include "engine/input/on_screen_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace fl {

FL_DESCRIBE(OnScreenControlView) {
    type.Field("knob", &OnScreenControlView::knob).Field("pressedColor", &OnScreenControlView::pressedColor);
}

void OnScreenControlView::Sync() {
    Entity* e = GetEntity();
    const Box rect = UIRect::RectOf(e);
    bool pressed = false;
    if (auto* button = e->GetComponent<OnScreenButton>()) {
        button->center = rect.center;
        button->size = rect.Size();
        pressed = button->Pressed();
    }
    if (auto* stick = e->GetComponent<OnScreenStick>()) {
        stick->center = rect.center;
        // The shorter side limits the range: a 100 by 60 rect gives 30.
        stick->movementRange = std::min(rect.half.x, rect.half.y);
        pressed = stick->Pressed();
        if (knob)
            if (auto* k = knob->GetComponent<UIRect>()) {
                // The knob is anchored at the stick's top-left corner.
                Vec2 at = stick->Pressed() ? stick->KnobPosition() : rect.center;
                // Made relative to the stick's corner: a knob at {60, 70} in a rect starting at
                // {10, 20} gets {50, 50}.
                k->position = at - rect.Min();
            }
    }
    // The null sprite keeps the image's authored one, so just the tint changes.
    if (auto* image = e->GetComponent<Image>()) image->SetLook(pressed ? pressedColor : Color{1, 1, 1, 1}, nullptr);
}

}  // namespace fl
