/*
 * Draws debugging aids over the finished view: physics outlines and rays first, then the names of
 * visible renderers on top. Physics data comes in world units and goes through the context's line
 * drawing, while names are placed by converting the top of each renderer's bounds to screen
 * pixels. The text is plotted point by point from a built-in glyph table, so it needs no font
 * file.
 */
#include "engine/render/debug_overlay.h"

#include <cctype>
#include <map>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_context.h"
#include "engine/render/renderer.h"

namespace fl {

namespace {
// 3 columns x 5 rows, '#' = ink.
const std::map<char, const char*>& Glyphs() {
    // Each string lists its rows from top to bottom, with the pixel of a row and column at row * 3
    // + col. DrawText reads 15 characters without checking, so a new glyph must have them all.
    static const std::map<char, const char*> g = {
        {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."}, {'C', ".###..#..#...##"},
        {'D', "##.#.##.##.###."}, {'E', "####..##.#..###"}, {'F', "####..##.#..#.."},
        {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"}, {'I', "###.#..#..#.###"},
        {'J', "..#..#..##.#.#."}, {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"},
        {'M', "#.########.##.#"}, {'N', "##.#.##.##.##.#"}, {'O', ".#.#.##.##.#.#."},
        {'P', "##.#.###.#..#.."}, {'Q', ".#.#.##.###..##"}, {'R', "##.#.###.#.##.#"},
        {'S', ".###...#...###."}, {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"},
        {'V', "#.##.##.##.#.#."}, {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"},
        {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"}, {'0', "####.##.##.####"},
        {'1', ".#.##..#..#.###"}, {'2', "##...#.#.#..###"}, {'3', "##...#.#...###."},
        {'4', "#.##.####..#..#"}, {'5', "####..##...###."}, {'6', ".###..####.####"},
        {'7', "###..#.#..#..#."}, {'8', "####.#####.####"}, {'9', "####.####..###."},
        {'-', "......###......"}, {'_', "............###"}, {'.', ".............#."},
        {':', "....#.....#...."}, {'/', "..#..#.#.#..#.."}, {'(', ".#.#..#..#...#."},
        {')', ".#...#..#..#.#."}, {'#', "#.#####.#####.#"}, {' ', "..............."},
    };
    return g;
}
}  // namespace

void DebugOverlay::DrawText(SDL_Renderer* r, int x, int y, const std::string& text, Color color) {
    // Blending is needed for the alpha in the colour to count, as in the 0.8 shadow used by Draw.
    // Both settings stay on the renderer afterwards.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast to unsigned char matters because toupper is undefined for negative values,
        // which bytes above 127 can be. Lower case letters share the upper case glyphs.
        auto it = Glyphs().find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
        // A byte without a glyph gets this pattern and still takes up its 4 pixel cell, so the
        // text keeps the width TextWidth gives.
        const char* g = it == Glyphs().end() ? "###.#.#.#.#.###" : it->second;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g[row * 3 + col] == '#') SDL_RenderDrawPoint(r, x + static_cast<int>(i) * 4 + col, y + row);
    }
}

void DebugOverlay::Draw(RenderContext& ctx, World& world) {
    if (PhysicsWorld* physics = PhysicsWorld::Of(&world)) {
        PhysicsDebugData data = physics->DebugDraw();
        auto outline = [&](const DebugPolygon& p) {
            // Written as i + 1 < size because size() - 1 would wrap around on an empty polygon.
            for (size_t i = 0; i + 1 < p.points.size(); ++i) ctx.DrawLine(p.points[i], p.points[i + 1], p.color);
            if (p.closed && p.points.size() > 2) ctx.DrawLine(p.points.back(), p.points.front(), p.color);
        };
        for (auto& s : data.shapes) outline(s);
        for (auto& b : data.boxes) outline(b);
        for (auto& l : data.rays) ctx.DrawLine(l.a, l.b, l.color);
    }
    // Names above whatever is drawn on screen.
    Box view = ctx.GetView().WorldBox();
    for (Renderer* r : Renderer::Active()) {
        if (r->GetWorld() != &world || !r->IsActiveAndEnabled() || !r->HasContent()) continue;
        Box b = r->WorldBounds();
        // A repeating ParallaxLayer reports a half width of 1e6, so this limit drops it.
        if (b.half.x > 1000 || !view.Overlaps(b)) continue;  // skip endless backgrounds
        const std::string& name = r->GetEntity()->Name();
        Vec2 top = ctx.GetView().ToScreen({b.center.x, b.Max().y});
        // Centres the name: four letters are 4 * 4 - 1 = 15 pixels wide, so it starts 7 pixels
        // left of the middle.
        int x = static_cast<int>(top.x) - TextWidth(name) / 2;
        // The five rows of text end 3 pixels above the bounds, and the shadow reaches one row
        // lower.
        int y = static_cast<int>(top.y) - 7;
        // The shadow goes first so that the name covers it.
        DrawText(ctx.Renderer(), x + 1, y + 1, name, {0, 0, 0, 0.8f});
        DrawText(ctx.Renderer(), x, y, name, {1, 1, 0.6f, 1});
    }
}

}  // namespace fl
