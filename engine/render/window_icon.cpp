/*
 * Paints the built-in pixel art into an SDL surface at a whole-number scale and sets it as a
 * window's icon.
 */
#include "engine/render/window_icon.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/render/pixel_art.h"

namespace fl {

SDL_Surface* WindowIcon::Make(int scale) {
    SpritePtr art;
    try {
        std::vector<SpritePtr> sprites = PixelArt::Parse(kArt, "packaging/icon.px");
        if (!sprites.empty()) art = sprites.front();
    } catch (const LoadError& e) {
        Log::Error(std::string("RENDER window icon: ") + e.what());
        return nullptr;
    }
    if (!art || scale < 1) return nullptr;
    const int w = art->rect.w * scale, h = art->rect.h * scale;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            // Integer division repeats each art pixel as a block: at scale 4, columns 0 to 3 all
            // read art column 0.
            Color c = art->PixelAt(x / scale, y / scale);
            // Adding 0.5 rounds to the nearest byte, where plain truncation could lose one step.
            row[x * 4 + 0] = static_cast<uint8_t>(c.r * 255.0f + 0.5f);
            row[x * 4 + 1] = static_cast<uint8_t>(c.g * 255.0f + 0.5f);
            row[x * 4 + 2] = static_cast<uint8_t>(c.b * 255.0f + 0.5f);
            row[x * 4 + 3] = static_cast<uint8_t>(c.a * 255.0f + 0.5f);
        }
    }
    return s;
}

bool WindowIcon::Apply(SDL_Window* window) {
    if (!window) return false;
    SDL_Surface* icon = Make(4);
    if (!icon) return false;
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface can be freed here.
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace fl
