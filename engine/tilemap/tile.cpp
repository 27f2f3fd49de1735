/*
 * Turns Tiled tileset JSON into shared Tile objects and hands them out by id, name or asset path.
 * FromJson first makes the plain tiles of a sheet, then refines or adds the ones in the "tiles"
 * list with images, properties and collision. LoadFile puts a cache around it and the asset
 * loaders go through LoadFile, so while a file stays cached its tiles can be compared by pointer.
 * TiledProperties and ReadTiledColor also serve the map loader. Malformed input ends in a
 * LoadError that names the place.
 */
#include "engine/tilemap/tile.h"

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/json_number.h"

namespace fl {

const Json& Tile::Properties() const {
    // Static, because the result is a reference that has to outlive the call.
    static const Json none = Json::object();
    return properties ? *properties : none;
}

namespace {

// A relative path counts from the folder of `file`: "maps/cave.tmj" with "../img/a.png" gives
// "img/a.png". Only the text is worked on, so a missing file is not noticed here.
std::string ResolveRelative(const std::string& file, const std::string& relative) {
    if (relative.empty()) return "";
    std::filesystem::path p(relative);
    if (p.is_absolute() || file.empty()) return p.lexically_normal().string();
    return (std::filesystem::path(file).parent_path() / p).lexically_normal().string();
}

// Two hex digits to 0..1, so "80" is 128 / 255, about 0.5. ColorValue checks the digits first;
// without any, std::stoi would throw its own exception instead of a LoadError.
float ColorByte(const std::string& hex, size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16) / 255.0f; }

// Tiled writes colours as "#AARRGGBB" or "#RRGGBB".
Json ColorValue(const std::string& text, const std::string& where) {
    if (text.empty()) return nullptr;
    std::string hex = text[0] == '#' ? text.substr(1) : text;
    bool ok = (hex.size() == 6 || hex.size() == 8) && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (!ok) throw LoadError(where + ": \"" + text + "\" is not a colour (#AARRGGBB)");
    // With eight digits the first two are alpha, but the result puts alpha last: "#80FF0000"
    // becomes [1, 0, 0, about 0.5].
    size_t rgb = hex.size() == 8 ? 2 : 0;
    float a = hex.size() == 8 ? ColorByte(hex, 0) : 1.0f;
    return Json::array({ColorByte(hex, rgb), ColorByte(hex, rgb + 2), ColorByte(hex, rgb + 4), a});
}

// A tileset's tiles are made one by one from "tilecount": bounded, so a small file
// cannot ask for billions. Sizes in pixels are bounded so image positions fit an int.
constexpr int kMaxTileCount = 1 << 16;
// The furthest image position is then 4096 + 65535 * (4096 + 4096) = 536866816, well below the int
// limit.
constexpr int kMaxTilePixels = 4096;

// The bounds are inclusive and checked only for a value that is present; the fallback is returned
// as it is, so -1 can stand for a missing id.
int IntField(const Json& j, const char* key, int fallback, const std::string& where, int lo = std::numeric_limits<int>::min(),
             int hi = std::numeric_limits<int>::max()) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    int v = 0;
    if (!JsonInt(*it, v)) throw LoadError(where + ": field \"" + key + "\": expected a whole number");
    if (v < lo || v > hi)
        throw LoadError(where + ": field \"" + key + "\": " + std::to_string(v) + " is out of range (" + std::to_string(lo) +
                        " to " + std::to_string(hi) + ")");
    return v;
}

float FloatField(const Json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return 0;
    float v = 0;
    if (!JsonFloat(*it, v)) throw LoadError(where + ": field \"" + key + "\": expected a number");
    return v;
}

// A text field; missing is "", any other type an error naming the field.
std::string StringField(const Json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return std::string();
    if (!it->is_string()) throw LoadError(where + ": field \"" + key + "\": expected a text");
    return it->get<std::string>();
}

// A tile's collision rectangles from its Tiled collision objects.
void ReadCollision(Tile& tile, const Json& group, const std::string& where) {
    auto objects = group.find("objects");
    if (objects == group.end() || !objects->is_array() || objects->empty()) {
        tile.colliderType = TILECOLLIDER::NONE;  // an emptied collision editor means no collision
        return;
    }
    tile.colliderType = TILECOLLIDER::SHAPES;
    for (const Json& o : *objects) {
        std::string at = where + " / collision object " + std::to_string(IntField(o, "id", 0, where));
        for (const char* kind : {"ellipse", "point", "polygon", "polyline", "text"})
            if (o.contains(kind) && !(o[kind].is_boolean() && !o[kind].get<bool>()))
                throw LoadError(at + ": only rectangles are supported as tile collision, found " + kind);
        // The Box made below holds a centre and half sizes along the axes, so it cannot express a
        // turned rectangle.
        if (FloatField(o, "rotation", at) != 0) throw LoadError(at + ": field \"rotation\" must be 0");
        float x = FloatField(o, "x", at), y = FloatField(o, "y", at);
        float w = FloatField(o, "width", at), h = FloatField(o, "height", at);
        if (w <= 0 || h <= 0) throw LoadError(at + ": field \"width\"/\"height\" must be positive");
        // Tiled measures from the image's top-left; the image sits on the cell's bottom edge.
        Vec2 lo{x / kPixelsPerUnit, (tile.height - (y + h)) / kPixelsPerUnit};
        // In a tile 16 pixels high, a 16 x 8 object at (0, 8) spans y 0 to 0.5 of the cell, giving
        // centre (0.5, 0.25) and half size (0.5, 0.25). tile.height must be final before this
        // runs.
        Vec2 hi{(x + w) / kPixelsPerUnit, (tile.height - y) / kPixelsPerUnit};
        tile.shapes.push_back(Box{(lo + hi) * 0.5f, (hi - lo) * 0.5f});
    }
}

}  // namespace

// Builds a new object; when two entries share a name the later one wins. Null means no list and
// gives an empty object, so callers can pass Json() for a missing field.
Json TiledProperties(const Json& list, const std::string& where, const std::function<Json(int)>& objectRef) {
    Json out = Json::object();
    if (list.is_null()) return out;
    if (!list.is_array()) throw LoadError(where + ": field \"properties\" must be a list");
    for (const Json& p : list) {
        if (!p.is_object()) throw LoadError(where + ": field \"properties\": expected objects");
        std::string name = StringField(p, "name", where + " / property");
        std::string at = where + " / property '" + name + "'";
        if (name.empty()) throw LoadError(where + ": a property without \"name\"");
        if (!p.contains("value")) throw LoadError(at + ": field \"value\" is missing");
        std::string type = p.contains("type") ? StringField(p, "type", at) : "string";
        const Json& v = p["value"];
        if (type == "color") {
            if (!v.is_string()) throw LoadError(at + ": field \"value\" must be a colour text");
            out[name] = ColorValue(v.get<std::string>(), at);
        } else if (type == "string" && v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            size_t first = s.find_first_not_of(" \t\r\n");
            // Only a text whose first non-blank character opens a list or object is parsed, so
            // "12" and "true" stay text.
            if (first != std::string::npos && (s[first] == '[' || s[first] == '{')) {
                // Parsed without exceptions: a text such as "[draft" is not JSON and is kept as
                // written.
                Json parsed = Json::parse(s, nullptr, false);
                out[name] = parsed.is_discarded() ? v : parsed;
            } else {
                out[name] = v;
            }
        } else if (type == "int" || type == "object") {
            int i = 0;
            if (!JsonInt(v, i)) throw LoadError(at + ": field \"value\": expected a whole number");
            out[name] = type == "object" && objectRef ? objectRef(i) : Json(i);
        } else if (type == "float") {
            float f = 0;
            if (!JsonFloat(v, f)) throw LoadError(at + ": field \"value\": expected a number");
            // The float is read only as a check; the original number is stored and keeps its
            // precision.
            out[name] = v;
        } else {
            out[name] = v;  // bool, float, file, class (an object of member values)
        }
    }
    return out;
}

bool ReadTiledColor(const std::string& text, const std::string& where, Color& out) {
    Json c = ColorValue(text, where);
    if (!c.is_array()) return false;
    out = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
    return true;
}

std::vector<Box> Tile::CollisionBoxes(uint8_t flips) const {
    if (colliderType == TILECOLLIDER::NONE) return {};
    if (colliderType == TILECOLLIDER::GRID) return {Box{{0.5f, 0.5f}, {0.5f, 0.5f}}};
    std::vector<Box> out;
    out.reserve(shapes.size());
    for (Box b : shapes) {
        // Flips turn the cell about its centre; in y-up cell space Tiled's diagonal flip
        // maps (u, v) to (1 - v, 1 - u).
        if (flips & TileFlip::DIAGONAL) b = Box{{1 - b.center.y, 1 - b.center.x}, {b.half.y, b.half.x}};
        // Mirroring moves the centre and leaves the half sizes alone. A left half, centre (0.25,
        // 0.5), half (0.25, 0.5), becomes the top half under DIAGONAL, centre (0.5, 0.75), half
        // (0.5, 0.25); VERTICAL then brings it to the bottom, centre y 0.25.
        if (flips & TileFlip::HORIZONTAL) b.center.x = 1 - b.center.x;
        if (flips & TileFlip::VERTICAL) b.center.y = 1 - b.center.y;
        out.push_back(b);
    }
    return out;
}

TilePtr Tileset::Find(int id) const {
    auto it = tiles.find(id);
    return it == tiles.end() ? nullptr : it->second;
}

TilePtr Tileset::Find(const std::string& ref) const {
    // Digits alone are taken as an id, so a tile whose "name" property is "12" is not found by it.
    // The limit of nine digits keeps std::stoi within int.
    if (!ref.empty() && ref.find_first_not_of("0123456789") == std::string::npos)
        return ref.size() > 9 ? nullptr : Find(std::stoi(ref));
    // The map is ordered by id, so of several tiles sharing a name the lowest id is returned.
    for (auto& [id, t] : tiles)
        if (t->StringProperty("name") == ref) return t;
    return nullptr;
}

std::shared_ptr<Tileset> Tileset::FromJson(const Json& j, const std::string& file, const std::string& where) {
    if (!j.is_object()) throw LoadError(where + ": a tileset must be a JSON object");
    auto set = std::make_shared<Tileset>();
    set->name = StringField(j, "name", where);
    if (set->name.empty()) set->name = std::filesystem::path(file).stem().string();
    set->tileWidth = IntField(j, "tilewidth", 16, where, 1, kMaxTilePixels);
    set->tileHeight = IntField(j, "tileheight", 16, where, 1, kMaxTilePixels);
    set->columns = IntField(j, "columns", 0, where, 0, kMaxTileCount);
    set->tileCount = IntField(j, "tilecount", 0, where, 0, kMaxTileCount);
    int margin = IntField(j, "margin", 0, where, 0, kMaxTilePixels), spacing = IntField(j, "spacing", 0, where, 0, kMaxTilePixels);
    std::string sheet = ResolveRelative(file, StringField(j, "image", where));

    auto makeTile = [&](int id) {
        auto t = std::make_shared<Tile>();
        t->id = id;
        t->tileset = set->name;
        t->name = set->name + "/" + std::to_string(id);
        t->width = set->tileWidth;
        t->height = set->tileHeight;
        if (!sheet.empty() && set->columns > 0) {
            t->image = sheet;
            // With 8 columns, 16 pixel tiles, margin 1 and spacing 2, id 10 is column 2, row 1: x
            // = 1 + 2 * 18 = 37, y = 1 + 18 = 19.
            t->imageX = margin + (id % set->columns) * (set->tileWidth + spacing);
            t->imageY = margin + (id / set->columns) * (set->tileHeight + spacing);
        }
        t->sprite = set->name + "_" + std::to_string(id);
        set->tiles[id] = t;
        return t;
    };
    // A sheet has every tile; a collection only the listed ones.
    if (!sheet.empty())
        for (int id = 0; id < set->tileCount; ++id) makeTile(id);

    auto list = j.find("tiles");
    if (list != j.end()) {
        if (!list->is_array()) throw LoadError(where + ": field \"tiles\" must be a list");
        if (list->size() > static_cast<size_t>(kMaxTileCount))
            throw LoadError(where + ": field \"tiles\": more than " + std::to_string(kMaxTileCount) + " tiles");
        for (const Json& tj : *list) {
            if (!tj.is_object()) throw LoadError(where + ": field \"tiles\": expected objects");
            int id = IntField(tj, "id", -1, where + " / tile");
            std::string at = where + " / tile " + std::to_string(id);
            if (id < 0) throw LoadError(where + ": a tile without a valid \"id\"");
            if (id >= kMaxTileCount) throw LoadError(at + ": field \"id\" must be below " + std::to_string(kMaxTileCount));
            // An entry for a sheet tile refines the tile already made; an id beyond tilecount or
            // in a collection gets a new one.
            auto it = set->tiles.find(id);
            std::shared_ptr<Tile> t = it != set->tiles.end() ? it->second : makeTile(id);
            t->type = StringField(tj, tj.contains("class") ? "class" : "type", at);
            if (tj.contains("image")) {  // a tile of an image collection
                t->image = ResolveRelative(file, StringField(tj, "image", at));
                t->imageX = IntField(tj, "x", 0, at);
                t->imageY = IntField(tj, "y", 0, at);
                // The tile's own rectangle comes first, then the whole image, then the tileset's
                // tile size. This has to stay above ReadCollision, which measures from the height.
                t->width = IntField(tj, "width", IntField(tj, "imagewidth", set->tileWidth, at), at);
                t->height = IntField(tj, "height", IntField(tj, "imageheight", set->tileHeight, at), at);
                t->sprite = std::filesystem::path(t->image).stem().string();
            }
            auto properties = tj.find("properties");
            t->properties = std::make_shared<const Json>(TiledProperties(properties == tj.end() ? Json() : *properties, at));
            if (auto s = t->StringProperty("sprite"); !s.empty()) t->sprite = s;
            if (auto og = tj.find("objectgroup"); og != tj.end()) ReadCollision(*t, *og, at);
            // Comes after ReadCollision so that "collider": false also switches off drawn shapes;
            // CollisionBoxes looks at the type before the shapes.
            if (!t->BoolProperty("collider", true)) t->colliderType = TILECOLLIDER::NONE;
        }
    }
    if (set->tiles.empty()) throw LoadError(where + ": the tileset has no tiles (field \"image\" or \"tiles\")");
    return set;
}

std::shared_ptr<Tileset> Tileset::LoadFile(const std::string& path) {
    // Different spellings of one path lead to one key, and so to the same Tile pointers.
    std::string key = std::filesystem::weakly_canonical(std::filesystem::path(path)).string();
    if (auto cached = Assets::Cached<Tileset>(key)) return cached;
    Json j = Assets::ReadJsonFile(key);
    auto set = FromJson(j, key, key);
    set->file = key;
    // Stored only after FromJson succeeded, so a failed load leaves no half-read set in the cache.
    Assets::Store<Tileset>(key, set);
    return set;
}

std::shared_ptr<Tileset> AssetLoader<Tileset>::Load(const std::string& name) {
    std::string rel = "tilesets/" + name + ".tsj";
    if (!Assets::Exists(rel)) throw LoadError(Assets::Path(rel) + ": no such tileset");
    return Tileset::LoadFile(Assets::Path(rel));
}

std::shared_ptr<const Tile> AssetLoader<const Tile>::Load(const std::string& name) {
    // Splits at the last slash, so the tileset may lie in a subfolder: "cave/walls/3" is tile 3 of
    // "cave/walls".
    size_t slash = name.rfind('/');
    if (slash == std::string::npos) throw LoadError("tile \"" + name + "\": expected \"tileset/id\"");
    auto set = AssetLoader<Tileset>::Load(name.substr(0, slash));
    TilePtr t = set->Find(name.substr(slash + 1));
    if (!t) throw LoadError(set->file + ": no tile \"" + name.substr(slash + 1) + "\"");
    return t;
}

std::shared_ptr<Tile> AssetLoader<Tile>::Load(const std::string& name) {
    // The cast gives write access to the same shared tile, not to a copy: a change shows wherever
    // that tile is used.
    return std::const_pointer_cast<Tile>(AssetLoader<const Tile>::Load(name));
}

}  // namespace fl
