/*
 * Turns drawing in world units into SDL calls in virtual screen pixels. View does the mapping
 * between the two, and TextureCache makes a sheet's texture the first time a sprite of it is
 * drawn. The draw methods of RenderContext go through these and add to drawCalls for what they
 * hand to SDL.
 */
#include "engine/render/render_context.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace fl {

float View::Scale() const { return Camera::kPixelsPerUnit * zoom; }

Box View::WorldBox() const { return Box{center, Camera::ViewHalfSize(zoom)}; }

// World y points up and screen y down, so y is subtracted. At zoom 1 on 480x270, a point one unit
// right of and one above the centre lands on (256, 119).
Vec2 View::ToScreen(Vec2 world) const {
    float s = Scale();
    return {(world.x - center.x) * s + Camera::ScreenWidth() * 0.5f,
            Camera::ScreenHeight() * 0.5f - (world.y - center.y) * s};
}

Vec2 View::ToWorld(Vec2 screen) const {
    float s = Scale();
    return {(screen.x - Camera::ScreenWidth() * 0.5f) / s + center.x,
            (Camera::ScreenHeight() * 0.5f - screen.y) / s + center.y};
}

TextureCache::~TextureCache() { Clear(); }

// Must run while the renderer still exists, since SDL frees a renderer's textures along with it.
// Remembered failures go too, so those sheets are tried again.
void TextureCache::Clear() {
    for (auto& [id, t] : textures) SDL_DestroyTexture(t);
    textures.clear();
}

SDL_Texture* TextureCache::Get(const SpriteSheet& sheet) {
    auto it = textures.find(sheet.Id());
    if (it != textures.end()) return it->second;
    SDL_Texture* t = sheet.Surface() ? SDL_CreateTextureFromSurface(renderer, sheet.Surface()) : nullptr;
    if (!t) {
        Log::Error("RENDER cannot make a texture of " + sheet.Source() + ": " + SDL_GetError());
    } else {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    textures[sheet.Id()] = t;  // a failure is remembered so it is reported once
    return t;
}

void RenderContext::DrawSprite(const Sprite& sprite, const Affine2& m, Color color, bool flipX, bool flipY) {
    if (!sprite.sheet || color.a <= 0.0f) return;
    SDL_Texture* tex = textures.Get(*sprite.sheet);
    if (!tex) return;
    float sx = std::hypot(m.a, m.b);
    float sy = std::hypot(m.c, m.d);
    if (sx <= 0.0f || sy <= 0.0f) return;
    // A negative determinant means the transform mirrors. SDL cannot take that as a scale, so it
    // becomes a horizontal flip plus the angle of the negated x axis: a = -1, d = 1 gives angle 0
    // and a flip. A flipX on top cancels that flip.
    bool mirrored = m.Determinant() < 0.0f;
    float theta = mirrored ? std::atan2(-m.b, -m.a) : std::atan2(m.b, m.a);
    bool flipH = mirrored != flipX;

    float s = view.Scale();
    float w = sprite.rect.w / sprite.pixelsPerUnit * sx * s;
    float h = sprite.rect.h / sprite.pixelsPerUnit * sy * s;
    // The pivot counts from the sprite's bottom-left, cx and cy from the top-left of the drawn
    // rectangle. A flip mirrors the picture inside that rectangle, so the pivot is mirrored with
    // it: pivot y 0 gives cy = h, or 0 with flipY.
    float cx = (flipH ? 1.0f - sprite.pivot.x : sprite.pivot.x) * w;
    float cy = (flipY ? sprite.pivot.y : 1.0f - sprite.pivot.y) * h;
    Vec2 p = view.ToScreen(m.t);
    // Whole pixels keep pixel art crisp; rotated sprites keep their exact place.
    float angle = -theta * kRadToDeg;
    bool upright = std::fabs(angle) < 0.01f;
    SDL_FRect dst{p.x - cx, p.y - cy, w, h};
    if (upright) {
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
    }
    SDL_Rect src{sprite.rect.x, sprite.rect.y, sprite.rect.w, sprite.rect.h};
    SDL_FPoint center{cx, cy};
    int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // The tint stays on the texture, which all sprites of the sheet share, so it is set before
    // each copy.
    SDL_SetTextureColorMod(tex, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(tex, ToByte(color.a));
    SDL_RenderCopyExF(renderer, tex, &src, &dst, upright ? 0.0 : angle, &center, static_cast<SDL_RendererFlip>(flip));
    ++drawCalls;
}

void RenderContext::DrawSpriteAt(const Sprite& sprite, Vec2 worldPivot, Color color, float scale, bool flipX) {
    Affine2 m;
    m.a = scale;
    m.d = scale;
    m.t = worldPivot;
    DrawSprite(sprite, m, color, flipX, false);
}

void RenderContext::FillBox(const Box& b, Color color, SDL_BlendMode blend) {
    // The top-left corner takes the largest world y, which keeps the height positive on screen.
    Vec2 tl = view.ToScreen({b.Min().x, b.Max().y});
    Vec2 br = view.ToScreen({b.Max().x, b.Min().y});
    SDL_FRect r{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
    SDL_SetRenderDrawBlendMode(renderer, blend);
    SDL_SetRenderDrawColor(renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderFillRectF(renderer, &r);
    ++drawCalls;
}

void RenderContext::DrawBox(const Box& b, Color color) {
    Vec2 mn = b.Min(), mx = b.Max();
    DrawLine(mn, {mx.x, mn.y}, color);
    DrawLine({mx.x, mn.y}, mx, color);
    DrawLine(mx, {mn.x, mx.y}, color);
    DrawLine({mn.x, mx.y}, mn, color);
}

void RenderContext::DrawLine(Vec2 a, Vec2 b, Color color) {
    Vec2 pa = view.ToScreen(a), pb = view.ToScreen(b);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderDrawLineF(renderer, pa.x, pa.y, pb.x, pb.y);
    ++drawCalls;
}

}  // namespace fl
