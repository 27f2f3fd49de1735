/*
 * Resolves anchored UI rectangles to virtual-screen boxes by walking up the entity's parents on
 * each call, with no cached result to refresh.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/entity.h"
#include "engine/render/camera.h"

namespace fl {

FL_DESCRIBE(UIRect) {
    type.Field("anchorMin", &UIRect::anchorMin)
        .Field("anchorMax", &UIRect::anchorMax)
        .Field("pivot", &UIRect::pivot)
        .Field("position", &UIRect::position)
        .Field("size", &UIRect::size);
}

Box UIRect::RectIn(const Box& parent) const {
    Vec2 origin = parent.Min();
    Vec2 span = parent.Size();
    Vec2 lo{origin.x + anchorMin.x * span.x, origin.y + anchorMin.y * span.y};
    Vec2 hi{origin.x + anchorMax.x * span.x, origin.y + anchorMax.y * span.y};
    // A negative size insets a stretched element: in a 480-wide parent with anchors 0 and 1, size
    // -20 and pivot 0.5, own is 460 and min lands at 10.
    Vec2 own = (hi - lo) + size;
    Vec2 pivotAt{lo.x + (hi.x - lo.x) * pivot.x + position.x, lo.y + (hi.y - lo.y) * pivot.y + position.y};
    Vec2 min{pivotAt.x - own.x * pivot.x, pivotAt.y - own.y * pivot.y};
    return Box{min + own * 0.5f, own * 0.5f};
}

Box UIRect::ScreenRect() const { return RectIn(RectOf(GetEntity() ? GetEntity()->Parent() : nullptr)); }

Box UIRect::Screen() {
    Vec2 half{Camera::ScreenWidth() * 0.5f, Camera::ScreenHeight() * 0.5f};
    // Box takes centre and half extents, so the same value twice puts the top-left corner at the
    // origin.
    return Box{half, half};
}

Box UIRect::RectOf(const Entity* e) {
    if (!e) return Screen();
    // The recursion ends at the null parent above a root entity, which gives the screen.
    if (auto* r = e->GetComponent<UIRect>()) return r->RectIn(RectOf(e->Parent()));
    return RectOf(e->Parent());
}

}  // namespace fl
