// SpriteRenderer: draws one sprite at its entity, multiplied by a colour. The entity's
// half turn about y mirrors it, like every child of a turned entity.
#pragma once

#include <string>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace fl {

class SpriteRenderer : public Renderer {
    FL_COMPONENT(SpriteRenderer)
public:
    SpritePtr sprite;
    Color color{1, 1, 1, 1};  // multiplies the pixels; alpha fades
    bool flipX = false;
    bool flipY = false;

    void SetSprite(SpritePtr value) { sprite = std::move(value); }
    // By name; logs an error and keeps the old sprite when none has the name.
    bool SetSprite(const std::string& name);
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

    Box WorldBounds() const override;
    bool HasContent() const override { return sprite != nullptr; }
    void Draw(RenderContext& ctx) const override;
};

}  // namespace fl
