/*
 * Finds UI sprites by name and draws UI images with them, as a plain fill, a stretched sprite or a
 * nine-piece frame. Sprite files from the "ui" folder are read once into a shared index, either
 * ahead of time on a worker or on the first lookup that needs them. The worker writes that index
 * without a lock, so each UISprites function waits for it before touching the index. Images get
 * their sprite through UISprites::Find, from loaded JSON or SetSprite, and Draw then works in
 * whole screen pixels.
 */
#include "engine/ui/image.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <cmath>

#include "engine/core/assets.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/read_ahead.h"
#include "engine/core/startup_trace.h"
#include "engine/render/pixel_art.h"
#include "engine/render/render_context.h"

namespace fl {

namespace {

struct UISpriteIndex {
    bool scanned = false;
    std::map<std::string, SpritePtr> byName;
};

UISpriteIndex& TheIndex() {
    static UISpriteIndex index;
    return index;
}

void Scan(UISpriteIndex& idx) {
    namespace fs = std::filesystem;
    // Set before any reading, so a missing folder or a broken file does not cause a new scan at
    // every lookup; Reset clears it.
    idx.scanned = true;
    fs::path root = Assets::Path("ui");
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return;
    std::vector<fs::path> files;
    for (auto& entry : fs::directory_iterator(root, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".px") files.push_back(entry.path());
    // Directory order is unspecified. Sorting makes the same file win each time two define one
    // name: the first path keeps it.
    std::sort(files.begin(), files.end());
    for (auto& p : files) {
        try {
            for (auto& s : PixelArt::LoadFile(p.string())) {
                if (idx.byName.count(s->name)) Log::Warning("UI " + p.string() + ": sprite \"" + s->name + "\" defined twice");
                else idx.byName[s->name] = s;
            }
        } catch (const LoadError& e) {
            Log::Error(std::string("UI ") + e.what());  // the broken file is skipped, the rest still load
        }
    }
}

// The folder read on a worker (UISprites::ReadAhead); every use of the index waits for it.
ReadAhead& Worker() {
    static ReadAhead worker;
    return worker;
}

}  // namespace

void UISprites::ReadAhead() {
    // Wait comes before the test of `scanned`, which a running worker may be writing.
    Worker().Wait();
    if (TheIndex().scanned) return;
    Worker().Start([] {
        Scan(TheIndex());
        StartupTrace::Mark("ui sprites: read (worker)");
    });
}

void UISprites::FinishReadAhead() {
    try {
        Worker().Wait();
    } catch (const std::exception& e) {
        Log::Error(std::string("UI reading the sprites failed: ") + e.what());
    }
}

SpritePtr UISprites::Find(const std::string& name) {
    // Sprites::Find goes first, so a sprite it knows hides a UI sprite of the same name and needs
    // no wait for the worker.
    if (SpritePtr s = Sprites::Find(name)) return s;
    Worker().Wait();
    UISpriteIndex& idx = TheIndex();
    if (!idx.scanned) Scan(idx);
    auto it = idx.byName.find(name);
    return it == idx.byName.end() ? nullptr : it->second;
}

void UISprites::Reset() {
    Worker().Wait();
    TheIndex() = UISpriteIndex{};
}

void ReadBasic(const Json& j, UISpriteRef& out, LoadContext& ctx, const std::string& f) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        out = {};
        return;
    }
    if (!j.is_string()) ctx.Fail(f, "expected a sprite name");
    std::string name = j.get<std::string>();
    SpritePtr s = UISprites::Find(name);
    if (!s) ctx.Fail(f, "no sprite named \"" + name + "\" in content/sprites or content/ui");
    out = {name, s};
}

FL_DESCRIBE(Image) {
    type.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("slice", &Image::slice)
        .Field("raycastTarget", &Image::raycastTarget);
}

// An empty name clears the sprite and succeeds; an unknown name is logged and leaves the current
// sprite in place.
bool Image::SetSprite(const std::string& name) {
    if (name.empty()) {
        sprite = {};
        return true;
    }
    SpritePtr s = UISprites::Find(name);
    if (!s) {
        Log::Error("No sprite named \"" + name + "\" for the image of " + GetEntity()->Name());
        return false;
    }
    sprite = {name, s};
    return true;
}

// Stored apart from `color` and `sprite`, so changing the look leaves those two as they were.
void Image::SetLook(Color t, SpritePtr s) {
    tint = t;
    spriteOverride = std::move(s);
}

void Image::Draw(RenderContext& ctx, const Box& rect) const {
    Color c = DrawColor();
    if (c.a <= 0.0f) return;
    SDL_Renderer* r = ctx.Renderer();
    // Whole pixels: UI art is pixel art.
    int x0 = static_cast<int>(std::lround(rect.Min().x)), y0 = static_cast<int>(std::lround(rect.Min().y));
    // Edges are rounded, not the size, so rects sharing an edge still meet: 10.4 to 20.6 becomes
    // 10 to 21.
    int x1 = static_cast<int>(std::lround(rect.Max().x)), y1 = static_cast<int>(std::lround(rect.Max().y));
    if (x1 <= x0 || y1 <= y0) return;
    SpritePtr s = DrawSprite();
    if (!s || !s->sheet) {
        SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        SDL_RenderFillRect(r, &dst);
        return;
    }
    SDL_Texture* tex = ctx.Textures().Get(*s->sheet);
    if (!tex) return;
    // SDL keeps these mods on the texture, so they are set anew for each draw.
    SDL_SetTextureColorMod(tex, ToByte(c.r), ToByte(c.g), ToByte(c.b));
    SDL_SetTextureAlphaMod(tex, ToByte(c.a));
    const PixelRect& src = s->rect;
    // The border is at most half the sprite, so opposite borders cannot overlap in the source.
    int b = std::min({slice, src.w / 2, src.h / 2});
    // On screen the border also shrinks to fit. With slice 4, a 16x16 sprite and a 6x20 rect at
    // 0,0, b is 4 and db is 3, so dx is 0, 3, 3, 6.
    int db = std::min({b, (x1 - x0) / 2, (y1 - y0) / 2});
    if (b <= 0 || db <= 0) {
        SDL_Rect from{src.x, src.y, src.w, src.h};
        SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderCopy(r, tex, &from, &dst);
        return;
    }
    // Columns and rows of the nine pieces, in sprite and in screen pixels.
    int sx[4] = {src.x, src.x + b, src.x + src.w - b, src.x + src.w};
    int sy[4] = {src.y, src.y + b, src.y + src.h - b, src.y + src.h};
    int dx[4] = {x0, x0 + db, x1 - db, x1};
    int dy[4] = {y0, y0 + db, y1 - db, y1};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            SDL_Rect from{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_Rect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            // The middle column or row can be empty, as in that 6 pixel wide rect, and is then
            // skipped.
            if (from.w <= 0 || from.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
            SDL_RenderCopy(r, tex, &from, &dst);
        }
    }
}

}  // namespace fl
