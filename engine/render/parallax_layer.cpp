/*
 * Draws a background sprite that shifts with the camera by a scroll factor, once or repeated
 * sideways. PivotFor places the sprite for a given view centre, and both the bounds and the
 * drawing build on it.
 */
#include "engine/render/parallax_layer.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_context.h"

namespace fl {

FL_DESCRIBE(ParallaxLayer) {
    type.Base<Renderer>()
        .Field("sprite", &ParallaxLayer::sprite)
        .Field("color", &ParallaxLayer::color)
        .Field("scrollFactor", &ParallaxLayer::scrollFactor)
        .Field("repeatX", &ParallaxLayer::repeatX);
}

// With the entity at 0, a factor of 0.25 and the view at 40, the pivot is 30: the layer has slid
// only 10 units across the screen. Factor 1 stays put in the world, factor 0 moves with the view.
Vec2 ParallaxLayer::PivotFor(Vec2 c) const {
    Vec2 e = GetEntity()->Position().xy();
    return {e.x + (c.x - e.x) * (1.0f - scrollFactor.x), e.y + (c.y - e.y) * (1.0f - scrollFactor.y)};
}

Box ParallaxLayer::WorldBounds() const {
    Camera* cam = Camera::Main(GetWorld());
    Vec2 c = cam ? cam->Center() : GetEntity()->Position().xy();
    float scale = std::fabs(GetEntity()->LossyScale().x);
    Box local = sprite ? sprite->LocalBounds() : Box{};
    Box b{PivotFor(c) + local.center * scale, local.half * scale};
    if (repeatX) b.half.x = 1e6f;  // covers any view sideways
    return b;
}

void ParallaxLayer::Draw(RenderContext& ctx) const {
    if (!sprite) return;
    const View& view = ctx.GetView();
    Vec2 pivot = PivotFor(view.center);
    // Snap to whole screen pixels so slow layers do not shimmer.
    float s = view.Scale();
    pivot = {std::round(pivot.x * s) / s, std::round(pivot.y * s) / s};
    float scale = std::fabs(GetEntity()->LossyScale().x);
    float width = sprite->Size().x * scale;
    // A zero width must not reach the loop below, which advances by width.
    if (!repeatX || width <= 0.0f) {
        ctx.DrawSpriteAt(*sprite, pivot, color, scale);
        return;
    }
    Box viewBox = view.WorldBox();
    float left = pivot.x + sprite->LocalBounds().Min().x * scale;  // left edge of the copy at pivot
    // Steps back whole copies to the one covering the view's left edge: with left 3, width 10 and
    // the edge at -12, floor(-1.5) = -2 gives -17.
    float first = left + std::floor((viewBox.Min().x - left) / width) * width;
    for (float x = first; x < viewBox.Max().x; x += width)
        ctx.DrawSpriteAt(*sprite, {pivot.x + (x - left), pivot.y}, color, scale);
}

}  // namespace fl
