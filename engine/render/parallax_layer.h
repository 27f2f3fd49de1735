// ParallaxLayer: a background picture that scrolls slower than the world. At scrollFactor
// 1 it stays put in the world, at 0 it travels with the camera; it sits at its entity
// when the camera is centred there. It can repeat sideways to fill the view.
#pragma once

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace fl {

class ParallaxLayer : public Renderer {
    FL_COMPONENT(ParallaxLayer)
public:
    SpritePtr sprite;
    Color color{1, 1, 1, 1};
    Vec2 scrollFactor{0.5f, 0.5f};
    bool repeatX = true;

    // Where the sprite's pivot is drawn for a camera centred at `cameraCenter`.
    Vec2 PivotFor(Vec2 cameraCenter) const;

    Box WorldBounds() const override;
    bool HasContent() const override { return sprite != nullptr; }
    void Draw(RenderContext& ctx) const override;
};

}  // namespace fl
