// The debug overlay (F3): physics shapes, the rays and boxes cast in the last step, and
// entity names, drawn over the virtual screen.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/core/math.h"

namespace fl {

class RenderContext;
class World;

class DebugOverlay {
public:
    static void Draw(RenderContext& ctx, World& world);
    // A tiny 3x5 pixel font (upper case, digits, a few signs) at virtual screen pixels.
    static void DrawText(SDL_Renderer* r, int x, int y, const std::string& text, Color color);
    static int TextWidth(const std::string& text) { return static_cast<int>(text.size()) * 4 - 1; }
};

}  // namespace fl
