// What a renderer draws with during one frame: the SDL renderer bound to the virtual
// screen, the camera's view and the textures of the sprite sheets.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace fl {

// World → virtual screen pixels for one camera.
struct View {
    Vec2 center;
    float zoom = 1.0f;
    float Scale() const;  // screen pixels per world unit
    Box WorldBox() const;
    Vec2 ToScreen(Vec2 world) const;  // y down, origin top-left of the virtual screen
    Vec2 ToWorld(Vec2 screen) const;
};

// Textures made from sheets, one per sheet and renderer.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    SDL_Texture* Get(const SpriteSheet& sheet);
    void Clear();

private:
    SDL_Renderer* renderer;
    std::map<uint64_t, SDL_Texture*> textures;
};

class RenderContext {
public:
    RenderContext(SDL_Renderer* renderer, TextureCache& textures, View view)
        : renderer(renderer), textures(textures), view(view) {}

    SDL_Renderer* Renderer() const { return renderer; }
    const View& GetView() const { return view; }
    TextureCache& Textures() { return textures; }

    // A sprite placed by a world matrix (pivot at the matrix origin), multiplied by colour.
    void DrawSprite(const Sprite& sprite, const Affine2& world, Color color, bool flipX = false, bool flipY = false);
    // A sprite at a world point, unrotated, with a uniform scale.
    void DrawSpriteAt(const Sprite& sprite, Vec2 worldPivot, Color color, float scale = 1.0f, bool flipX = false);
    // Shapes in world units, for lights and the debug overlay.
    void FillBox(const Box& worldBox, Color color, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    void DrawBox(const Box& worldBox, Color color);
    void DrawLine(Vec2 a, Vec2 b, Color color);
    int DrawCalls() const { return drawCalls; }

private:
    SDL_Renderer* renderer;
    TextureCache& textures;
    View view;
    int drawCalls = 0;
};

inline uint8_t ToByte(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); }

}  // namespace fl
