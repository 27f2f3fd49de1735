/*
 * Registers the label's authored fields and draws its text. Draw splits the text into lines, gets
 * the top-left corner of each from LinePosition, and stamps the line in layers: shadow, then
 * outline, then the fill, so later layers cover earlier ones. Nothing is cached, so a change to
 * the text or a field shows at the next Draw.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/pixel_font.h"

namespace fl {

FL_DESCRIBE(Text) {
    type.Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("verticalAlignment", &Text::verticalAlignment)
        .Field("fontScale", &Text::fontScale)
        .Field("outline", &Text::outline)
        .Field("outlineColor", &Text::outlineColor)
        .Field("shadow", &Text::shadow)
        .Field("shadowColor", &Text::shadowColor)
        .Op("SetText", &Text::SetText);
}

namespace {
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        // Without a further '\n', end is npos and the count runs past the end, so substr takes the
        // rest. "a\n" gives "a" and "", so a trailing break still adds a line to the block height.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
}  // namespace

Vec2 Text::LinePosition(const Box& rect, int index, int lineCount, int lineWidth) const {
    // Draw clamps in the same way; the two must agree, because lineWidth arrives already scaled.
    int scale = std::max(1, fontScale);
    // Block height counts capitals only, so a single line of capitals sits optically centred.
    float block = static_cast<float>(((lineCount - 1) * PixelFont::kLineHeight + PixelFont::kCapHeight) * scale);
    float x = rect.Min().x;
    if (alignment == TEXTALIGN::CENTER) x = rect.center.x - lineWidth * 0.5f;
    else if (alignment == TEXTALIGN::RIGHT) x = rect.Max().x - lineWidth;
    float y = rect.Min().y;
    if (verticalAlignment == TEXTVALIGN::MIDDLE) y = rect.center.y - block * 0.5f;
    else if (verticalAlignment == TEXTVALIGN::BOTTOM) y = rect.Max().y - block;
    // Whole pixels; a centred odd width rounds the same way every frame.
    return {std::floor(x + 0.5f), std::floor(y + 0.5f) + static_cast<float>(index * PixelFont::kLineHeight * scale)};
}

void Text::Draw(RenderContext& ctx, const Box& rect) const {
    if (text.empty()) return;
    int scale = std::max(1, fontScale);
    Color c = DrawColor();
    std::vector<std::string> lines = SplitLines(text);
    int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i) {
        Vec2 p = LinePosition(rect, i, n, PixelFont::LineWidth(lines[i], scale));
        if (shadow) {
            Color s = shadowColor;
            // Follows the fill's alpha, so a fading label takes its shadow along: 0.6 at half
            // alpha gives 0.3.
            s.a *= c.a;
            PixelFont::DrawLine(ctx, lines[i], p + Vec2{static_cast<float>(scale), static_cast<float>(scale)}, s, scale);
        }
        if (outline) {
            Color o = outlineColor;
            o.a *= c.a;
            // The ring offsets are not multiplied by scale, so the outline reaches one pixel out
            // at any font size, while the shadow's offset grows with it.
            static constexpr int kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
            for (auto& d : kRing)
                PixelFont::DrawLine(ctx, lines[i], p + Vec2{static_cast<float>(d[0]), static_cast<float>(d[1])}, o, scale);
        }
        PixelFont::DrawLine(ctx, lines[i], p, c, scale);
    }
}

}  // namespace fl
