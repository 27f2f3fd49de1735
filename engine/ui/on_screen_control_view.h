// OnScreenControlView: puts an on-screen control (engine/input/on_screen_controls.h) where
// its UI element is drawn and makes it look pressed. The control's area follows the
// entity's UIRect (a button takes the rect, a stick the circle inside it), so a layout is
// authored once; the entity's Image is tinted while the control is held, and a stick's
// `knob` element is moved to where the finger holds it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {

class Entity;

class OnScreenControlView : public Component {
    FL_COMPONENT(OnScreenControlView)
public:
    Entity* knob = nullptr;                 // a stick's knob, a child element
    Color pressedColor{0.7f, 0.85f, 1.0f, 1.0f};

protected:
    void OnEnable() override { Sync(); }
    void OnUpdate() override { Sync(); }

private:
    void Sync();
};

}  // namespace fl
