// UIRect: where a UI element sits, in virtual-screen pixels (480x270, or wider or taller
// when the window is filled; origin top-left, y down), relative to the rect of its nearest
// ancestor that has one (else the screen). Elements anchored to an edge follow that edge.
//
// Anchors are fractions of the parent rect ((0,0) top-left, (1,1) bottom-right). With
// anchorMin == anchorMax the element keeps `size` and its pivot sits `position` pixels
// from the anchor point; with them apart it stretches with the parent, `size` adding to
// the anchored span (size 0,0 with anchors 0,0 and 1,1 fills the parent).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {

class Entity;

class UIRect : public Component {
    FL_COMPONENT(UIRect)
public:
    static constexpr float kScreenWidth = 480.0f;
    static constexpr float kScreenHeight = 270.0f;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};  // fraction of the own rect, (0,0) top-left
    Vec2 position;           // pivot offset from the anchor reference, pixels
    Vec2 size{100.0f, 20.0f};

    // This element's rect inside a given parent rect.
    Box RectIn(const Box& parent) const;
    // This element's rect on the virtual screen.
    Box ScreenRect() const;

    // The whole virtual screen as it is now (Camera::ScreenWidth/Height).
    static Box Screen();
    // The rect an entity occupies: its UIRect's, else its nearest ancestor's, else the screen.
    static Box RectOf(const Entity* e);
};

}  // namespace fl
