// Tile assets: what a tilemap cell holds. Tiles come from tilesets (Tiled .tsj files or
// tilesets embedded in a map) and are shared: cells, data assets and the renderer compare
// them by pointer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/tilemap/custom_properties.h"

namespace fl {

// Tiled draws 16 pixels per world unit; one tile cell is one unit.
constexpr float kPixelsPerUnit = 16.0f;

enum class TILECOLLIDER { NONE = 0, GRID = 1, SHAPES = 2 };

class Tile {
public:
    std::string name;     // "tileset/id", the name data assets refer to it by
    std::string tileset;  // name of the tileset it belongs to
    int id = 0;           // id inside its tileset
    std::string type;     // Tiled's tile type (class)
    std::string sprite;   // sprite name the renderer draws
    // Where the pixels are: the image file (absolute path) and the tile's rectangle in it.
    std::string image;
    int imageX = 0, imageY = 0, width = 16, height = 16;

    // Collision: GRID is the full cell, SHAPES the boxes below, NONE nothing.
    TILECOLLIDER colliderType = TILECOLLIDER::GRID;
    std::vector<Box> shapes;  // cell-local units, y up, (0, 0) the cell's lower-left corner

    // Custom properties, name → value; null for none. Held apart so this header needs no
    // JSON library.
    std::shared_ptr<const Json> properties;
    const Json& Properties() const;  // an empty object when there are none

    const Json* Property(const std::string& key) const { return props::Find(Properties(), key); }
    std::string StringProperty(const std::string& key, const std::string& fallback = "") const {
        return props::String(Properties(), key, fallback);
    }
    int IntProperty(const std::string& key, int fallback = 0) const { return props::Int(Properties(), key, fallback); }
    float FloatProperty(const std::string& key, float fallback = 0) const {
        return props::Float(Properties(), key, fallback);
    }
    bool BoolProperty(const std::string& key, bool fallback = false) const {
        return props::Bool(Properties(), key, fallback);
    }
    // A property holding an enum by name or by number.
    template <class E>
    E EnumProperty(const std::string& key, E fallback) const {
        return props::Enum(Properties(), key, fallback);
    }
    // Collision boxes of this tile drawn with the given flips (FlipFlags of the cell).
    std::vector<Box> CollisionBoxes(uint8_t flips = 0) const;
};

using TilePtr = std::shared_ptr<const Tile>;

// Flip bits of a cell, as Tiled stores them in the top bits of a tile id.
namespace TileFlip {
constexpr uint8_t HORIZONTAL = 1;
constexpr uint8_t VERTICAL = 2;
constexpr uint8_t DIAGONAL = 4;  // swap of the axes, applied before the other two
}  // namespace TileFlip

class Tileset {
public:
    std::string name;
    std::string file;  // absolute path, "" when embedded
    int tileWidth = 16, tileHeight = 16;
    int columns = 0, tileCount = 0;
    std::map<int, std::shared_ptr<Tile>> tiles;  // by id

    TilePtr Find(int id) const;
    // By id ("12") or by the "name" custom property of a tile; null when missing.
    TilePtr Find(const std::string& ref) const;

    // Reads Tiled tileset JSON. `file` is the file it came from (for errors and relative
    // image paths); `where` names the place in that file ("tileset 'forest'").
    static std::shared_ptr<Tileset> FromJson(const Json& j, const std::string& file, const std::string& where);
    // Loads a .tsj once per absolute path; LoadError naming the file on failure.
    static std::shared_ptr<Tileset> LoadFile(const std::string& path);
};

// Tiled custom properties ([{name, type, value}]) as a JSON object of name → value:
// colours become [r, g, b, a], strings holding a JSON list or object become that value,
// object references become what `objectRef` makes of the object id (the id without one).
Json TiledProperties(const Json& list, const std::string& where,
                     const std::function<Json(int objectId)>& objectRef = {});

// A Tiled colour text ("#AARRGGBB" or "#RRGGBB") into `out`; false for an empty text,
// LoadError naming `where` when it is not a colour.
bool ReadTiledColor(const std::string& text, const std::string& where, Color& out);

// content/tilesets/NAME.tsj.
template <>
struct AssetLoader<Tileset> {
    static std::shared_ptr<Tileset> Load(const std::string& name);
};
// "tileset/12" or "tileset/name": a tile of content/tilesets/tileset.tsj.
template <>
struct AssetLoader<const Tile> {
    static std::shared_ptr<const Tile> Load(const std::string& name);
};
template <>
struct AssetLoader<Tile> {
    static std::shared_ptr<Tile> Load(const std::string& name);
};

}  // namespace fl
