// Our bitmap pixel font: printable ASCII (32-126) in 5x9 cells, capitals 7 pixels tall
// with 2 rows below the baseline for descenders, and the four face-button shapes of
// PlayStation-style pads at control codes 1-4 (for button prompts). Drawn in whole-pixel multiples so it
// stays crisp on the virtual screen.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"

namespace fl {

class RenderContext;
class SpriteSheet;

class PixelFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 9;
    static constexpr int kAdvance = 6;     // glyph plus one pixel of spacing
    static constexpr int kLineHeight = 10;
    static constexpr int kCapHeight = 7;
    static constexpr char kCross = '\x01', kCircle = '\x02', kSquare = '\x03', kTriangle = '\x04';

    // Whether pixel (x, y) of a glyph is set (y from the top). Characters outside the
    // font draw as '?'.
    static bool Pixel(char c, int x, int y);
    static bool HasGlyph(char c);

    // Size in virtual-screen pixels of a text (lines split at '\n') at a whole-number scale.
    static Vec2 Measure(const std::string& text, int scale = 1);
    static int LineWidth(const std::string& line, int scale = 1);

    // One white glyph sheet for the process; the render system's texture cache turns it
    // into one texture per SDL renderer.
    static std::shared_ptr<SpriteSheet> Sheet();

    // Draws one line with its top-left corner at `topLeft` (virtual-screen pixels).
    static void DrawLine(RenderContext& ctx, const std::string& line, Vec2 topLeft, Color color, int scale = 1);
};

}  // namespace fl
