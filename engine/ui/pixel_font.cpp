/*
 * Turns glyphs typed as strings of '#' and '.' into pixels, measures text and draws it one line at
 * a time. The strings are parsed once into a table of bitmaps, which answers single-pixel queries
 * and is painted once into a white sprite sheet. Drawing fetches a texture for that sheet through
 * the render context, tints it and copies one cell per character. Measuring and drawing step
 * through a line with the same helper, so a measured width matches what is drawn. Both tables are
 * built on first use, so callers need no setup call.
 */
#include "engine/ui/pixel_font.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/render/render_context.h"
#include "engine/render/sprite.h"

namespace fl {

namespace {

// One glyph per printable ASCII character, rows top to bottom separated by spaces; rows
// left out at the end are blank. Row 6 is the baseline, rows 7 and 8 hold descenders.
constexpr const char* kGlyphs[95] = {
    /*   */ "",
    /* ! */ "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",
    /* " */ ".#.#. .#.#.",
    /* # */ ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",
    /* $ */ "..#.. .#### #.#.. .###. ..#.# ####. ..#..",
    /* % */ "##..# ##..# ...#. ..#.. .#... #..## #..##",
    /* & */ ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",
    /* ' */ "..#.. ..#..",
    /* ( */ "...#. ..#.. .#... .#... .#... ..#.. ...#.",
    /* ) */ ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",
    /* * */ "..... ..#.. #.#.# .###. #.#.# ..#..",
    /* + */ "..... ..#.. ..#.. ##### ..#.. ..#..",
    /* , */ "..... ..... ..... ..... ..... ..#.. ..#.. .#...",
    /* - */ "..... ..... ..... #####",
    /* . */ "..... ..... ..... ..... ..... ..... ..#..",
    /* / */ "....# ....# ...#. ..#.. .#... #.... #....",
    /* 0 */ ".###. #...# #..## #.#.# ##..# #...# .###.",
    /* 1 */ "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    /* 2 */ ".###. #...# ....# ...#. ..#.. .#... #####",
    /* 3 */ ".###. #...# ....# ..##. ....# #...# .###.",
    /* 4 */ "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    /* 5 */ "##### #.... ####. ....# ....# #...# .###.",
    /* 6 */ "..##. .#... #.... ####. #...# #...# .###.",
    /* 7 */ "##### ....# ...#. ..#.. .#... .#... .#...",
    /* 8 */ ".###. #...# #...# .###. #...# #...# .###.",
    /* 9 */ ".###. #...# #...# .#### ....# ...#. .##..",
    /* : */ "..... ..... ..#.. ..... ..... ..#..",
    /* ; */ "..... ..... ..#.. ..... ..... ..#.. ..#.. .#...",
    /* < */ "...#. ..#.. .#... #.... .#... ..#.. ...#.",
    /* = */ "..... ..... ##### ..... #####",
    /* > */ ".#... ..#.. ...#. ....# ...#. ..#.. .#...",
    /* ? */ ".###. #...# ....# ...#. ..#.. ..... ..#..",
    /* @ */ ".###. #...# #.### #.#.# #.### #.... .###.",
    /* A */ ".###. #...# #...# ##### #...# #...# #...#",
    /* B */ "####. #...# #...# ####. #...# #...# ####.",
    /* C */ ".###. #...# #.... #.... #.... #...# .###.",
    /* D */ "####. #...# #...# #...# #...# #...# ####.",
    /* E */ "##### #.... #.... ####. #.... #.... #####",
    /* F */ "##### #.... #.... ####. #.... #.... #....",
    /* G */ ".###. #...# #.... #.### #...# #...# .####",
    /* H */ "#...# #...# #...# ##### #...# #...# #...#",
    /* I */ ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    /* J */ "..### ...#. ...#. ...#. ...#. #..#. .##..",
    /* K */ "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    /* L */ "#.... #.... #.... #.... #.... #.... #####",
    /* M */ "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    /* N */ "#...# #...# ##..# #.#.# #..## #...# #...#",
    /* O */ ".###. #...# #...# #...# #...# #...# .###.",
    /* P */ "####. #...# #...# ####. #.... #.... #....",
    /* Q */ ".###. #...# #...# #...# #.#.# #..#. .##.#",
    /* R */ "####. #...# #...# ####. #.#.. #..#. #...#",
    /* S */ ".#### #.... #.... .###. ....# ....# ####.",
    /* T */ "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    /* U */ "#...# #...# #...# #...# #...# #...# .###.",
    /* V */ "#...# #...# #...# #...# #...# .#.#. ..#..",
    /* W */ "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    /* X */ "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    /* Y */ "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    /* Z */ "##### ....# ...#. ..#.. .#... #.... #####",
    /* [ */ ".###. .#... .#... .#... .#... .#... .###.",
    /* \ */ "#.... #.... .#... ..#.. ...#. ....# ....#",
    /* ] */ ".###. ...#. ...#. ...#. ...#. ...#. .###.",
    /* ^ */ "..#.. .#.#. #...#",
    /* _ */ "..... ..... ..... ..... ..... ..... ..... #####",
    /* ` */ ".#... ..#..",
    /* a */ "..... ..... .###. ....# .#### #...# .####",
    /* b */ "#.... #.... ####. #...# #...# #...# ####.",
    /* c */ "..... ..... .###. #.... #.... #...# .###.",
    /* d */ "....# ....# .#### #...# #...# #...# .####",
    /* e */ "..... ..... .###. #...# ##### #.... .###.",
    /* f */ "..##. .#..# .#... ###.. .#... .#... .#...",
    /* g */ "..... ..... .#### #...# #...# #...# .#### ....# .###.",
    /* h */ "#.... #.... ####. #...# #...# #...# #...#",
    /* i */ "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",
    /* j */ "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##..",
    /* k */ "#.... #.... #..#. #.#.. ##... #.#.. #..#.",
    /* l */ ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    /* m */ "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#",
    /* n */ "..... ..... ####. #...# #...# #...# #...#",
    /* o */ "..... ..... .###. #...# #...# #...# .###.",
    /* p */ "..... ..... ####. #...# #...# #...# ####. #.... #....",
    /* q */ "..... ..... .#### #...# #...# #...# .#### ....# ....#",
    /* r */ "..... ..... #.##. ##..# #.... #.... #....",
    /* s */ "..... ..... .#### #.... .###. ....# ####.",
    /* t */ ".#... .#... ###.. .#... .#... .#..# ..##.",
    /* u */ "..... ..... #...# #...# #...# #..## .##.#",
    /* v */ "..... ..... #...# #...# #...# .#.#. ..#..",
    /* w */ "..... ..... #...# #...# #.#.# #.#.# .#.#.",
    /* x */ "..... ..... #...# .#.#. ..#.. .#.#. #...#",
    /* y */ "..... ..... #...# #...# #...# #...# .#### ....# .###.",
    /* z */ "..... ..... ##### ...#. ..#.. .#... #####",
    /* { */ "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#.",
    /* | */ "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    /* } */ ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#...",
    /* ~ */ "..... ..... .#... #.#.# ...#.",
};

// The face buttons of PlayStation-style pads, for button prompts: cross, circle, square,
// triangle at the control codes PixelFont::kCross ... kTriangle.
constexpr int kExtraGlyphs = 4;
// The order must follow the control codes, because GlyphIndex finds an entry by its distance from
// kCross: code 3 gives 95 + 2 = 97, the third string here.
constexpr const char* kPadGlyphs[kExtraGlyphs] = {
    /* cross    */ "..... #...# .#.#. ..#.. .#.#. #...#",
    /* circle   */ "..... .###. #...# #...# #...# .###.",
    /* square   */ "..... ##### #...# #...# #...# #####",
    /* triangle */ "..... ..#.. .#.#. .#.#. #...# #####",
};
constexpr int kGlyphCount = 95 + kExtraGlyphs;

using Bitmap = std::array<std::array<bool, PixelFont::kGlyphWidth>, PixelFont::kGlyphHeight>;

// Parses both string tables into one array, ASCII glyphs at 0 to 94 and pad shapes at 95 to 98.
// The function-local static runs the parse on the first call, and later calls return the same
// array.
const std::array<Bitmap, kGlyphCount>& Bitmaps() {
    static const std::array<Bitmap, kGlyphCount> bitmaps = [] {
        // Value-initialised to false, so a row that is left out or shorter than the cell stays
        // blank without further work.
        std::array<Bitmap, kGlyphCount> out{};
        for (int g = 0; g < kGlyphCount; ++g) {
            const char* p = g < 95 ? kGlyphs[g] : kPadGlyphs[g - 95];
            // Stops at the end of the string or after nine rows, whichever comes first. The '"'
            // glyph has two row groups, so it fills rows 0 and 1 and leaves 2 to 8 blank.
            for (int row = 0; row < PixelFont::kGlyphHeight && *p; ++row) {
                // Both x and p advance together, and p stays on the separator or the terminator
                // for the loops below to handle.
                for (int x = 0; x < PixelFont::kGlyphWidth && *p && *p != ' '; ++x, ++p) out[g][row][x] = *p == '#';
                while (*p && *p != ' ') ++p;  // a row longer than the cell is cut
                while (*p == ' ') ++p;
            }
        }
        return out;
    }();
    return bitmaps;
}

// Maps any char to a valid table index, so callers can index without a check. 'A' (65) gives 33,
// kCircle (2) gives 96, and anything outside both ranges, such as a tab, gives 31, the slot of
// '?'.
int GlyphIndex(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= PixelFont::kCross && u <= PixelFont::kTriangle) return 95 + (u - PixelFont::kCross);
    return (u >= 32 && u <= 126) ? u - 32 : '?' - 32;
}

// Calls fn once per character drawn: a UTF-8 sequence is one unknown character, not several.
template <class F>
void ForEachChar(const std::string& line, F fn) {
    for (char c : line) {
        auto u = static_cast<unsigned char>(c);
        // Continuation bytes are 0x80 to 0xBF, so only the lead byte reaches fn: a two-byte letter
        // such as C3 A9 counts once and draws one '?'. The test needs the unsigned value, since a
        // plain char may be negative here.
        if (u >= 0x80 && u < 0xC0) continue;  // continuation byte
        fn(c);
    }
}

// Cells per row of the sheet. GlyphRect and the surface size in Sheet both derive from it, so
// painting and drawing agree on where a glyph lies.
constexpr int kColumns = 16;

// Source cell of a glyph in the sheet, unscaled. Index 33 is column 1, row 2, so its corner is at
// (5, 18).
SDL_Rect GlyphRect(int index) {
    return {(index % kColumns) * PixelFont::kGlyphWidth, (index / kColumns) * PixelFont::kGlyphHeight,
            PixelFont::kGlyphWidth, PixelFont::kGlyphHeight};
}

}  // namespace

// Accepts the same two ranges as GlyphIndex; change them together, or a character reported as
// present would draw as '?'.
bool PixelFont::HasGlyph(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 32 && u <= 126) || (u >= kCross && u <= kTriangle);
}

bool PixelFont::Pixel(char c, int x, int y) {
    // Coordinates outside the cell read as unset rather than indexing past the bitmap.
    if (x < 0 || y < 0 || x >= kGlyphWidth || y >= kGlyphHeight) return false;
    return Bitmaps()[GlyphIndex(c)][y][x];
}

int PixelFont::LineWidth(const std::string& line, int scale) {
    int n = 0;
    ForEachChar(line, [&](char) { ++n; });
    // Two characters at scale 1 take 2 * 6 - 1 = 11 pixels, and 22 at scale 2. Without the zero
    // case an empty line would come out as -1 * scale.
    return n == 0 ? 0 : (n * kAdvance - 1) * scale;  // no spacing after the last glyph
}

Vec2 PixelFont::Measure(const std::string& text, int scale) {
    int width = 0, lines = 1;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        // On the last line end is npos, so the length is a huge number that substr clamps to the
        // rest of the text. After a trailing '\n' start equals the size, which substr accepts, and
        // the empty last line still counts.
        width = std::max(width, LineWidth(text.substr(start, end - start), scale));
        if (end == std::string::npos) break;
        start = end + 1;
        ++lines;
    }
    // The last line adds only its glyph height, not the gap below it: two lines at scale 1 give 10
    // + 9 = 19. Empty text still measures one line high.
    int height = ((lines - 1) * kLineHeight + kGlyphHeight) * scale;
    return {static_cast<float>(width), static_cast<float>(height)};
}

std::shared_ptr<SpriteSheet> PixelFont::Sheet() {
    static std::shared_ptr<SpriteSheet> sheet = [] {
        // Rounds up so a partly filled last row fits: 99 glyphs in 16 columns need 7 rows, an 80
        // by 63 surface.
        int rows = (kGlyphCount + kColumns - 1) / kColumns;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kColumns * kGlyphWidth, rows * kGlyphHeight, 32,
                                                        SDL_PIXELFORMAT_RGBA32);
        if (s) {
            // Clears to transparent, so only the set pixels of a cell show when it is blended. The
            // size uses pitch because a surface row may be padded beyond its pixels.
            std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * s->h);
            for (int g = 0; g < kGlyphCount; ++g) {
                SDL_Rect r = GlyphRect(g);
                for (int y = 0; y < kGlyphHeight; ++y) {
                    auto* row = static_cast<uint8_t*>(s->pixels) + (r.y + y) * s->pitch;
                    // Four bytes of 255 make opaque white, which lets the colour modulation in
                    // DrawLine produce any text colour from one sheet.
                    for (int x = 0; x < kGlyphWidth; ++x)
                        if (Bitmaps()[g][y][x]) std::memset(row + (r.x + x) * 4, 255, 4);
                }
            }
        }
        // Reached even when the surface could not be created; the sheet then holds a null surface
        // and no glyphs are painted.
        return std::make_shared<SpriteSheet>("(pixel font)", s);
    }();
    return sheet;
}

void PixelFont::DrawLine(RenderContext& ctx, const std::string& line, Vec2 topLeft, Color color, int scale) {
    if (line.empty() || color.a <= 0.0f || scale < 1) return;
    SDL_Texture* tex = ctx.Textures().Get(*Sheet());
    if (!tex) return;
    // Colour and alpha modulation are state of the texture, which other lines share, so they are
    // set again on every call before the copies.
    SDL_SetTextureColorMod(tex, ToByte(color.r), ToByte(color.g), ToByte(color.b));
    SDL_SetTextureAlphaMod(tex, ToByte(color.a));
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Floor rather than a bare cast, which rounds towards zero: -0.5 becomes -1, so text sliding
    // past the screen edge keeps moving in even steps.
    int x = static_cast<int>(std::floor(topLeft.x));
    int y = static_cast<int>(std::floor(topLeft.y));
    ForEachChar(line, [&](char c) {
        // A space has nothing to copy but still advances x below, as LineWidth counts it. A '\n'
        // gets no line break here and would draw as '?', so callers split the text first.
        if (c != ' ') {
            SDL_Rect src = GlyphRect(GlyphIndex(c));
            SDL_Rect dst{x, y, kGlyphWidth * scale, kGlyphHeight * scale};
            SDL_RenderCopy(ctx.Renderer(), tex, &src, &dst);
        }
        x += kAdvance * scale;
    });
}

}  // namespace fl
