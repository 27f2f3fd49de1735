/*
 * Places a sprite in the world: looks it up by name, works out the world box used for visibility,
 * and hands the picture with the entity's matrix, colour and flips to the render context. Without
 * a sprite it draws nothing and its box shrinks to a point at the entity.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/render/render_context.h"

namespace fl {

FL_DESCRIBE(SpriteRenderer) {
    type.Base<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
}

bool SpriteRenderer::SetSprite(const std::string& name) {
    SpritePtr s = Sprites::Find(name);
    if (!s) {
        Log::Error("No sprite named \"" + name + "\" for " + GetEntity()->Name());
        return false;
    }
    sprite = std::move(s);
    return true;
}

Box WorldBoundsOf(const Entity& e, const Box& local) {
    Affine2 m = e.WorldMatrix();
    Vec2 mn = local.Min(), mx = local.Max();
    // All four corners are needed because rotation can make any of them the extreme. A 1x1 box
    // turned by 45 degrees gets a half size of about 0.707 instead of 0.5.
    Vec2 corners[4] = {m.Apply(mn), m.Apply({mx.x, mn.y}), m.Apply(mx), m.Apply({mn.x, mx.y})};
    Vec2 lo = corners[0], hi = corners[0];
    for (auto& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Box{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Box SpriteRenderer::WorldBounds() const {
    if (!sprite) return Box{GetEntity()->Position().xy(), {}};
    Box local = sprite->LocalBounds();
    // Flips mirror the picture about the pivot.
    if (flipX) local.center.x = -local.center.x;
    // Negating the centre is enough, as the half size is the same either way.
    if (flipY) local.center.y = -local.center.y;
    return WorldBoundsOf(*GetEntity(), local);
}

void SpriteRenderer::Draw(RenderContext& ctx) const {
    if (!sprite) return;
    ctx.DrawSprite(*sprite, GetEntity()->WorldMatrix(), color, flipX, flipY);
}

}  // namespace fl
