/*
 * Turns the text format into sprites in one pass over the lines, keeping a palette, default pivot
 * and pixel density that carry over from line to line. A `sprite` line opens a pending record with
 * a copy of those defaults, pixel lines add to it, and `end` paints it into a surface of its own
 * and appends the result. The first problem throws, so a text with an error yields no sprites at
 * all. Loading from disk just reads the whole file and hands it to the parser.
 */
#include "engine/render/pixel_art.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace fl {

namespace {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& problem) {
    throw LoadError(file + ":" + std::to_string(line) + ": " + problem);
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Takes #rrggbb or #rrggbbaa; without the last pair alpha stays 255. Each pair is read as base 16,
// so #1a1c2c gives 26, 28, 44, 255. `out` is written only on success.
bool ParseHexColor(const std::string& text, Rgba& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        char* end = nullptr;
        std::string part = text.substr(1 + i * 2, 2);
        v[i] = static_cast<unsigned>(std::strtoul(part.c_str(), &end, 16));
        if (*end != '\0') return false;
    }
    out = {static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
           static_cast<uint8_t>(v[3])};
    return true;
}

struct Pending {
    std::string name;
    int line = 0;
    Vec2 pivot;
    float ppu = 16;
    std::vector<std::string> rows;
};

}  // namespace

std::vector<SpritePtr> PixelArt::Parse(const std::string& text, const std::string& file) {
    // '.' is transparent even before a palette line. Entries are added or replaced but not
    // removed, so a character accepted in a row can still be looked up at `end`.
    std::map<char, Rgba> palette{{'.', Rgba{}}};
    float ppu = 16;
    Vec2 pivot{0.5f, 0.5f};
    bool inPalette = false;
    bool inSprite = false;
    Pending cur;
    std::vector<SpritePtr> out;

    // Paints the pending sprite. Width comes from the first row, which the others were checked
    // against as they were read. The `line` passed in serves error messages only.
    auto finish = [&](int line) {
        if (cur.rows.empty()) Fail(file, line, "sprite \"" + cur.name + "\" has no rows");
        int w = static_cast<int>(cur.rows[0].size());
        int h = static_cast<int>(cur.rows.size());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) Fail(file, line, std::string("cannot create surface: ") + SDL_GetError());
        for (int y = 0; y < h; ++y) {
            // Step by pitch, not w * 4: SDL may pad the rows. RGBA32 means the bytes lie in r, g,
            // b, a order on any machine.
            auto* px = reinterpret_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w; ++x) {
                const Rgba& c = palette.at(cur.rows[y][x]);
                px[x * 4 + 0] = c.r;
                px[x * 4 + 1] = c.g;
                px[x * 4 + 2] = c.b;
                px[x * 4 + 3] = c.a;
            }
        }
        auto sprite = std::make_shared<Sprite>();
        sprite->name = cur.name;
        sprite->sheet = std::make_shared<SpriteSheet>(file + "#" + cur.name, s);
        sprite->rect = {0, 0, w, h};
        sprite->pivot = cur.pivot;
        sprite->pixelsPerUnit = cur.ppu;
        out.push_back(sprite);
        inSprite = false;
    };

    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        // Comments are dropped before rows are looked at, so neither a pixel row nor a palette
        // entry can begin with '#'. Skipped lines have been counted already, which keeps reported
        // line numbers right.
        if (line.empty() || line[0] == '#') continue;
        // Inner white space tells a directive from pixels: "k #1a1c2c" is one, "..kk.." is not.
        // The two bare words are exceptions, so a row cannot be spelled "end" or "palette".
        bool directive = line.find_first_of(" \t") != std::string::npos || line == "palette" || line == "end";
        if (!directive) {
            if (inSprite) {
                if (!cur.rows.empty() && line.size() != cur.rows[0].size())
                    Fail(file, lineNo, "row is " + std::to_string(line.size()) + " pixels wide, expected " +
                                           std::to_string(cur.rows[0].size()));
                // Checked here so that the error names this row, and so that the lookup in
                // `finish` cannot fail.
                for (char ch : line)
                    if (!palette.count(ch)) Fail(file, lineNo, std::string("unknown palette character '") + ch + "'");
                cur.rows.push_back(line);
                continue;
            }
            Fail(file, lineNo, "unexpected \"" + line + "\" outside a sprite");
        }
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "end") {
            if (!inSprite) Fail(file, lineNo, "\"end\" without a sprite");
            finish(lineNo);
        } else if (word == "palette") {
            if (inSprite) Fail(file, lineNo, "palette inside sprite \"" + cur.name + "\"");
            inPalette = true;
        } else if (word == "sprite") {
            if (inSprite) Fail(file, lineNo, "sprite \"" + cur.name + "\" has no \"end\"");
            // Closes the palette section; more colours after this sprite need a new "palette"
            // line.
            inPalette = false;
            cur = Pending{};
            if (!(words >> cur.name)) Fail(file, lineNo, "sprite needs a name");
            cur.line = lineNo;
            // Defaults are copied now, so changing them later affects only the sprites that
            // follow.
            cur.pivot = pivot;
            cur.ppu = ppu;
            inSprite = true;
        } else if (word == "pivot") {
            Vec2 p;
            if (!(words >> p.x >> p.y)) Fail(file, lineNo, "pivot needs two numbers");
            if (inSprite) cur.pivot = p;
            else pivot = p;
        } else if (word == "ppu") {
            float v = 0;
            if (!(words >> v) || v <= 0) Fail(file, lineNo, "ppu needs a positive number");
            if (inSprite) cur.ppu = v;
            else ppu = v;
        } else if (inPalette && word.size() == 1) {
            std::string value;
            words >> value;
            Rgba c;
            if (value == "transparent") c = Rgba{};
            else if (!ParseHexColor(value, c)) Fail(file, lineNo, "palette colour \"" + value + "\" is not #rrggbb or #rrggbbaa");
            palette[word[0]] = c;
        } else {
            Fail(file, lineNo, "unknown directive \"" + word + "\"");
        }
    }
    // Reports the line that opened the sprite, which is more use than the end of the file.
    if (inSprite) Fail(file, cur.line, "sprite \"" + cur.name + "\" has no \"end\"");
    return out;
}

std::vector<SpritePtr> PixelArt::LoadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw LoadError(path + ": cannot open");
    std::stringstream ss;
    ss << f.rdbuf();
    return Parse(ss.str(), path);
}

}  // namespace fl
