// Sprites: rectangles of pixels with a pivot, in sheets that become one texture each.
//
// Built-in art lives in content/sprites/ as PNG sheets with a JSON atlas or as text pixel
// art (.px, see pixel_art.h); every sprite there is found by its name.
//
// Atlas (content/sprites/NAME.json):
//   { "image": "hero.png", "pixelsPerUnit": 16,
//     "sprites": [ { "name": "hero_idle_0", "rect": [x, y, w, h], "pivot": [0.5, 0] } ] }
// rect is in sheet pixels from the top-left; pivot is a fraction of the rect from its
// bottom-left corner (0.5, 0 = bottom centre).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

struct SDL_Surface;

namespace fl {

// Pixels shared by the sprites cut from them; owns an RGBA surface.
class SpriteSheet {
public:
    SpriteSheet(std::string source, SDL_Surface* surface);  // takes ownership
    ~SpriteSheet();
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    const std::string& Source() const { return source; }
    SDL_Surface* Surface() const { return surface; }
    int Width() const;
    int Height() const;
    // Unique for the process: renderers key their textures by it.
    uint64_t Id() const { return id; }
    // Calls `fn` with every sheet alive now, so a renderer can upload them before they are
    // first drawn.
    static void ForEachLive(const std::function<void(const SpriteSheet&)>& fn);

private:
    std::string source;
    SDL_Surface* surface;
    uint64_t id;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<SpriteSheet> sheet;
    PixelRect rect;
    Vec2 pivot{0.5f, 0.5f};  // fraction of rect from its bottom-left
    float pixelsPerUnit = 16.0f;

    // Size in world units.
    Vec2 Size() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
    // The sprite's box in its entity's local space (pivot at the origin).
    Box LocalBounds() const;
    // Colour of a pixel (x from the left, y from the top of the rect).
    Color PixelAt(int x, int y) const;
};

using SpritePtr = std::shared_ptr<const Sprite>;

// Every sprite under content/sprites/, indexed by name on first use.
class Sprites {
public:
    // Null when no sprite has that name (nothing logged; callers decide).
    static SpritePtr Find(const std::string& name);
    static std::vector<std::string> Names();
    // Errors met while indexing (file and line or field); the broken file is skipped.
    static const std::vector<std::string>& LoadErrors();
    // Registers a sprite made at run time (tests, generated art); replaces a same-named one.
    static void Add(SpritePtr sprite);
    // Forgets the index; the next Find scans the content folder again.
    static void Reset();
    // Starts indexing the content folder on a worker, so a run's first scene finds the
    // sprites read while the window opens; every call above waits for it. Nothing when the
    // index is already read.
    static void ReadAhead();
    // Waits for a read-ahead still running (a run ends before anything looked a sprite up).
    static void FinishReadAhead();

    // One sheet per image file, loaded once (absolute path). Throws LoadError.
    static std::shared_ptr<SpriteSheet> LoadImage(const std::string& path);
    // Reads one atlas file; throws LoadError naming the file and field.
    static std::vector<SpritePtr> LoadAtlas(const std::string& path);
};

template <>
struct AssetLoader<const Sprite> {
    static std::shared_ptr<const Sprite> Load(const std::string& name);  // throws LoadError
};

}  // namespace fl
