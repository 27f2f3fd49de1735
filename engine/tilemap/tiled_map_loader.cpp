/*
 * Builds the entity tree of a level from a Tiled .tmj map. MapBuilder::Build checks sizes and
 * limits, reads the tilesets and gathers object names before it creates the first entity. It then
 * walks the layers recursively, turning tile layers into Tilemaps and objects into templates or
 * plain entities, and runs the fixups held in its LoadContext last. Load holds back component
 * hooks during the build and removes the half-built tree on failure. LoadScene is the entry
 * registered for the file extension and turns exceptions into log lines and a false result.
 */
#include "engine/tilemap/tiled_map_loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/core/assets.h"
#include "engine/core/json_number.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/tilemap/grid.h"
#include "engine/tilemap/level_properties.h"
#include "engine/tilemap/tile.h"
#include "engine/tilemap/tilemap.h"
#include "engine/tilemap/tilemap_collider.h"

namespace fl {

namespace {

constexpr uint32_t kFlipH = 0x80000000u;
constexpr uint32_t kFlipV = 0x40000000u;
constexpr uint32_t kFlipD = 0x20000000u;
constexpr uint32_t kGidMask = 0x0FFFFFFFu;  // the hexagonal 120° bit is dropped too

// Runs during static initialisation; the comma operator drops the call's result, and the constant
// exists only for the side effect.
[[maybe_unused]] const bool kRegistered = (SceneManager::RegisterLoader(".tmj", TiledMapLoader::LoadScene), true);

// Bounds of one map: far above any level we ship, low enough that a small file cannot
// take all memory or the stack.
constexpr int64_t kMaxLayerCells = int64_t(1) << 22;  // one tile layer or chunk (2048 x 2048)
constexpr int64_t kMaxMapCells = int64_t(1) << 23;    // all tile layers together
constexpr int kMaxLayers = 4096;
// Bounds the recursion of CountLayers, CollectObjectNames and BuildLayers, which each go one call
// deeper per nested group.
constexpr int kMaxGroupDepth = 32;
constexpr int kMaxObjects = 1 << 16;
constexpr int kMaxTilesets = 256;
// Even with a start of 16777216 and a layer 4194304 cells wide, x stays at about 21 million.
constexpr int64_t kMaxCellCoordinate = int64_t(1) << 24;  // cells stay well inside int

// Names in error texts are cut short: a long name repeated at every level would grow the
// texts with the nesting.
std::string Quote(const std::string& s) { return "'" + (s.size() > 80 ? s.substr(0, 77) + "..." : s) + "'"; }

const Json& EmptyList() {
    static const Json empty = Json::array();
    return empty;
}

// Each character adds 6 bits, and a byte is taken off as soon as 8 are there. "AQAAAA==" gives the
// bytes 1, 0, 0, 0, which is the single tile id 1. Padding and line breaks carry no data, and
// fewer than 8 bits left at the end are dropped.
std::vector<uint8_t> Base64(const std::string& text, const std::string& where) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
        int v = value(c);
        if (v < 0) throw LoadError(where + ": field \"data\" is not valid base64");
        // Bits already written are not cleared: they are shifted out of the top of the unsigned
        // value, and the cast to uint8_t below cuts them off.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    return out;
}

// State of one map load; Build is to be run once per builder, since the counters and tables only
// grow. Entities are created in the world and the builder just keeps pointers to them, so the
// world must outlive it.
class MapBuilder {
public:
    MapBuilder(World& w, std::string p, std::string scene) : world(w), path(std::move(p)), sceneName(std::move(scene)) {
        ctx.file = path;
    }

    // Everything down to CollectObjectNames runs before the first entity exists, so an error there
    // leaves `root` null and nothing to remove. CountLayers has to come before CollectObjectNames,
    // which recurses without a limit of its own, and ReadTilesets before BuildLayers, which needs
    // the tilesets to decode ids.
    Entity* Build() {
        map = Assets::ReadJsonFile(path);
        if (!map.is_object()) Fail("", "a map must be a JSON object");
        std::string orientation = String(map, "orientation", "orthogonal", "");
        if (orientation != "orthogonal") Fail("", "field \"orientation\": only orthogonal maps are supported, found \"" + orientation + "\"");
        int tw = Int(map, "tilewidth", 16, ""), th = Int(map, "tileheight", 16, "");
        if (tw != 16 || th != 16) Fail("", "fields \"tilewidth\"/\"tileheight\" must be 16 (one world unit)");
        infinite = Bool(map, "infinite", false, "");
        mapWidth = Int(map, "width", 0, "");
        mapHeight = Int(map, "height", 0, "");
        if (!infinite) {
            if (mapWidth <= 0 || mapHeight <= 0) Fail("", "fields \"width\"/\"height\" must be positive");
            CheckCells(mapWidth, mapHeight, "", "fields \"width\"/\"height\"");
        }
        // An infinite map has no last row to count from, so y is just negated: Tiled row 0 becomes
        // cell y -1, and pixel y 32 becomes world y -2.
        if (infinite) mapHeight = 0;
        ReadTilesets();
        const Json& layers = List(map, "layers", "");
        CountLayers(layers, 1, "");
        CollectObjectNames(layers);

        root = world.CreateEntity(sceneName);
        ctx.root = root;
        root->AddComponent<Grid>();
        auto* level = root->AddComponent<LevelProperties>();
        level->SetSource(sceneName, path);
        Json mapProperties = Properties(map, "map");
        for (auto& [k, v] : mapProperties.items()) level->Set(k, v);
        // A map may name its own seed, so a level's draws can be changed without renaming it.
        if (const Json* seed = level->Get("seed")) {
            if (!seed->is_number_integer()) Fail("map", "property 'seed' must be a whole number");
            Random::SeedLevel(seed->get<uint64_t>());
        }
        Color background;
        if (auto bg = map.find("backgroundcolor"); bg != map.end() && bg->is_string() &&
            ReadTiledColor(bg->get<std::string>(), Where("map") + " / property 'backgroundcolor'", background))
            level->SetBackgroundColor(background);
        BuildLayers(layers, root, "", 1);
        // The fixups run after the last layer, when the entities of the whole map exist. They
        // belong to no single property, so the place and entity left over from the last
        // "Type.field" are reset first.
        ctx.where.clear();
        ctx.current = root;
        ctx.RunFixups();
        return root;
    }

    // Public because Load needs it after Build has thrown, to remove what was made. Null until the
    // first entity exists.
    Entity* root = nullptr;

private:
    struct TilesetRef {
        // Global id of the tileset's tile 0; a tile's own id is the global id minus this.
        uint32_t firstGid;
        std::shared_ptr<Tileset> set;
    };

    // Gives "cave.tmj: layer 'Ground': problem", or the same without the middle part when `where`
    // is empty.
    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw LoadError(path + (where.empty() ? "" : ": " + where) + ": " + problem);
    }
    // For functions that write their own LoadError text, such as TiledProperties and Base64. Fail
    // adds the path itself, so a place made here must not be passed to it.
    std::string Where(const std::string& where) const { return path + ": " + where; }

    // Fields read with a default: missing gives the default, the wrong type an error
    // naming the field.
    [[noreturn]] void Expected(const std::string& where, const char* key, const char* what) const {
        Fail(where, std::string("field \"") + key + "\": expected " + what);
    }
    int Int(const Json& j, const char* key, int fallback, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        int v = 0;
        if (!JsonInt(*it, v)) Expected(where, key, "a whole number");
        return v;
    }
    float Float(const Json& j, const char* key, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end()) return 0;
        float v = 0;
        if (!JsonFloat(*it, v)) Expected(where, key, "a number");
        return v;
    }
    bool Bool(const Json& j, const char* key, bool fallback, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_boolean()) Expected(where, key, "true or false");
        return it->get<bool>();
    }
    std::string String(const Json& j, const char* key, const std::string& fallback, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_string()) Expected(where, key, "a text");
        return it->get<std::string>();
    }
    // A list field by reference (nested layers are never copied); empty when missing.
    const Json& List(const Json& j, const char* key, const std::string& where) const {
        auto it = j.find(key);
        if (it == j.end()) return EmptyList();
        if (!it->is_array()) Expected(where, key, "a list");
        return *it;
    }
    // A tile id field: a whole number that fits 32 bits (the top bits are flips).
    uint32_t Gid(const Json& v, const std::string& where, const char* key) const {
        // Read as 64 bits because the id of a mirrored tile exceeds int: 0x80000001 is 2147483649.
        int64_t id = 0;
        if (!JsonWhole(v, id, 0, 0xFFFFFFFFll)) Expected(where, key, "tile ids (whole numbers from 0 to 4294967295)");
        return static_cast<uint32_t>(id);
    }
    // Zero is allowed here; Build rejects an empty map itself. 2048 x 2048 = 4194304 cells just
    // pass.
    void CheckCells(int64_t w, int64_t h, const std::string& where, const std::string& fields) {
        if (w < 0 || h < 0) Fail(where, fields + " must not be negative");
        int64_t cells = w * h;  // both below 2^31: no overflow in 64 bits
        if (cells > kMaxLayerCells)
            Fail(where, fields + ": " + std::to_string(w) + " x " + std::to_string(h) + " cells, more than the " +
                            std::to_string(kMaxLayerCells) + " a layer may have");
    }
    void CheckCoordinate(int64_t v, const std::string& where, const char* field) const {
        if (v < -kMaxCellCoordinate || v > kMaxCellCoordinate)
            Fail(where, std::string("field \"") + field + "\": " + std::to_string(v) + " is out of range (at most " +
                            std::to_string(kMaxCellCoordinate) + " cells from the origin)");
    }

    // Layer count and group nesting, checked before anything is built or recursed into
    // further.
    void CountLayers(const Json& layers, int depth, const std::string& outer) {
        if (depth > kMaxGroupDepth)
            Fail(outer, "group layers nested deeper than " + std::to_string(kMaxGroupDepth) + " levels");
        for (const Json& l : layers) {
            if (++layerCount > kMaxLayers) Fail("", "more than " + std::to_string(kMaxLayers) + " layers");
            if (!l.is_object()) continue;  // reported with its place when built
            auto objects = l.find("objects");
            if (objects != l.end() && objects->is_array()) {
                objectCount += static_cast<int64_t>(objects->size());
                if (objectCount > kMaxObjects) Fail("", "more than " + std::to_string(kMaxObjects) + " objects");
            }
            auto sub = l.find("layers");
            if (sub != l.end() && sub->is_array()) {
                auto name = l.find("name");
                std::string where = outer + (outer.empty() ? "" : " / ") + "layer " +
                                    Quote(name != l.end() && name->is_string() ? name->get<std::string>() : "");
                CountLayers(*sub, depth + 1, where);
            }
        }
    }

    // An object reference becomes "/" plus the object's name, so one to the object "Door" gives
    // "/Door". An unknown id or an object without a name gives null. CollectObjectNames must have
    // filled the table before.
    Json Properties(const Json& node, const std::string& where) const {
        auto list = node.find("properties");
        return TiledProperties(list == node.end() ? Json() : *list, Where(where), [this](int id) -> Json {
            auto it = objectNames.find(id);
            if (it == objectNames.end() || it->second.empty()) return nullptr;
            return "/" + it->second;
        });
    }

    // A pass of its own, because a property may refer to an object that comes later. Malformed
    // entries are skipped here and reported with their place by BuildLayers and BuildObject. If an
    // id occurs twice, the later object's name is kept.
    void CollectObjectNames(const Json& layers) {
        for (const Json& l : layers) {
            if (!l.is_object()) continue;
            if (l.contains("objects") && l["objects"].is_array())
                for (const Json& o : l["objects"])
                    if (int id = 0; o.is_object() && o.contains("id") && JsonInt(o["id"], id)) {
                        auto name = o.find("name");
                        objectNames[id] = name != o.end() && name->is_string() ? name->get<std::string>() : "";
                    }
            if (l.contains("layers") && l["layers"].is_array()) CollectObjectNames(l["layers"]);
        }
    }

    void ReadTilesets() {
        auto list = map.find("tilesets");
        if (list == map.end()) return;
        if (!list->is_array()) Fail("", "field \"tilesets\" must be a list");
        if (list->size() > kMaxTilesets) Fail("", "field \"tilesets\": more than " + std::to_string(kMaxTilesets) + " tilesets");
        for (size_t i = 0; i < list->size(); ++i) {
            const Json& t = (*list)[i];
            std::string where = "tileset " + std::to_string(i);
            if (!t.is_object()) Fail(where, "expected an object");
            int first = Int(t, "firstgid", 0, where);
            if (first <= 0 || static_cast<uint32_t>(first) > kGidMask)
                Fail(where, "field \"firstgid\" must be from 1 to " + std::to_string(kGidMask));
            std::shared_ptr<Tileset> set;
            if (t.contains("source")) {
                std::string src = String(t, "source", "", where);
                std::filesystem::path file = (std::filesystem::path(path).parent_path() / src).lexically_normal();
                std::string ext = file.extension().string();
                if (ext != ".tsj" && ext != ".json")
                    Fail(where, "field \"source\": \"" + src + "\" must be a JSON tileset (.tsj)");
                if (!std::filesystem::exists(file)) Fail(where, "field \"source\": no such file \"" + file.string() + "\"");
                // Goes through the cache, so maps and data assets that name this tileset file
                // share its tiles.
                set = Tileset::LoadFile(file.string());
            } else {
                // An embedded tileset has the map as its file, so its image paths count from the
                // map's folder. It is not cached: each load of the map makes new tiles.
                set = Tileset::FromJson(t, path, Where("tileset " + Quote(String(t, "name", std::to_string(i), where))));
            }
            tilesets.push_back({static_cast<uint32_t>(first), set});
        }
        // Decode takes the last tileset that starts at or below an id and relies on this order.
        std::sort(tilesets.begin(), tilesets.end(), [](auto& a, auto& b) { return a.firstGid < b.firstGid; });
    }

    // The tile and flips of a global tile id; null tile for 0.
    TilePtr Decode(uint32_t gid, uint8_t& flips, const std::string& where) const {
        flips = (gid & kFlipH ? TileFlip::HORIZONTAL : 0) | (gid & kFlipV ? TileFlip::VERTICAL : 0) |
                (gid & kFlipD ? TileFlip::DIAGONAL : 0);
        uint32_t id = gid & kGidMask;
        if (id == 0) return nullptr;
        const TilesetRef* owner = nullptr;
        // With tilesets starting at 1 and 101, id 105 falls to the second and is its tile 4. An id
        // below the first start has no owner.
        for (const TilesetRef& t : tilesets)
            if (t.firstGid <= id) owner = &t;
        if (!owner) Fail(where, "tile id " + std::to_string(id) + " belongs to no tileset");
        TilePtr tile = owner->set->Find(static_cast<int>(id - owner->firstGid));
        if (!tile)
            Fail(where, "tile id " + std::to_string(id) + " is not in tileset " + Quote(owner->set->name));
        return tile;
    }

    // Returns exactly `count` global ids with their flip bits, from either a list of numbers or
    // base64 with four bytes per id; a different number of tiles is an error. FillCells relies on
    // this when it indexes the result.
    std::vector<uint32_t> ReadData(const Json& node, size_t count, const std::string& where) const {
        auto data = node.find("data");
        if (data == node.end()) Fail(where, "field \"data\" is missing");
        auto wrongCount = [&](size_t found) {
            Fail(where, "field \"data\" holds " + std::to_string(found) + " tiles, expected " + std::to_string(count));
        };
        std::vector<uint32_t> gids;
        if (data->is_array()) {
            if (data->size() != count) wrongCount(data->size());
            gids.reserve(count);
            for (const Json& v : *data) gids.push_back(Gid(v, where, "data"));
        } else if (data->is_string()) {
            std::string compression = String(node, "compression", "", where);
            if (!compression.empty())
                Fail(where, "field \"compression\": \"" + compression + "\" is not supported; save tile layers as CSV or uncompressed base64");
            std::vector<uint8_t> bytes = Base64(data->get<std::string>(), Where(where));
            if (bytes.size() / 4 != count) wrongCount(bytes.size() / 4);
            gids.reserve(count);
            // Little-endian whatever the machine: the bytes 05 00 00 80 give 0x80000005. The top
            // byte is made unsigned first, as shifting it as an int would reach the sign bit.
            for (size_t i = 0; i + 3 < bytes.size(); i += 4)
                gids.push_back(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | static_cast<uint32_t>(bytes[i + 3]) << 24);
        } else {
            Fail(where, "field \"data\" must be a list or a base64 text");
        }
        return gids;
    }

    // Sizes and cell numbers are worked out in 64 bits and bounded before anything is
    // read, so no size can wrap and pass a check it should fail.
    void FillCells(Tilemap& tm, const Json& node, int x0, int y0, int w, int h, const std::string& where) {
        CheckCells(w, h, where, "fields \"width\"/\"height\"");
        CheckCoordinate(x0, where, "x");
        CheckCoordinate(y0, where, "y");
        // Added up over all layers and chunks, and checked before this block's data is read.
        mapCells += int64_t(w) * h;
        if (mapCells > kMaxMapCells)
            Fail(where, "the tile layers hold more than " + std::to_string(kMaxMapCells) + " cells together");
        std::vector<uint32_t> gids = ReadData(node, static_cast<size_t>(w) * static_cast<size_t>(h), where);
        // In a map 10 rows high, row 0 is cell y 9 and row 9 is cell y 0. In an infinite map,
        // where mapHeight is 0, a chunk at y -16 starts at cell y 15. Empty cells are not set.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                uint8_t flips = 0;
                TilePtr tile = Decode(gids[static_cast<size_t>(r) * w + c], flips, where);
                // Row r of Tiled (downwards) is cell y = H - 1 - r.
                if (tile) tm.SetTile({x0 + c, mapHeight - 1 - (y0 + r), 0}, tile, flips);
            }
    }

    // Pixels measured down from the map's top become units measured up from its bottom: in a map
    // 10 rows high, (8, 8) is (0.5, 9.5), the centre of the cell that FillCells puts at (0, 9).
    Vec2 ToWorld(float px, float py) const { return {px / kPixelsPerUnit, mapHeight - py / kPixelsPerUnit}; }

    Component* FindComponent(Entity& e, const std::string& typeName) const {
        for (auto& c : e.Components())
            if (c->TypeName() == typeName) return c.get();
        return nullptr;
    }

    // Reuses a component that is already there, so "Type": true, several "Type.field" properties
    // and a template's own component all meet in one. Otherwise the type must be registered, and
    // it is added.
    Component* ComponentFor(Entity& e, const std::string& typeName, const std::string& where, const std::string& prop) {
        if (Component* c = FindComponent(e, typeName)) return c;
        if (!Registry::Get().Find(typeName))
            Fail(where + " / property " + Quote(prop), "unknown component type \"" + typeName + "\"");
        Component* c = e.AddComponent(typeName);
        if (!c) Fail(where + " / property " + Quote(prop), "component type \"" + typeName + "\" cannot be added");
        return c;
    }

    // Applies tag, layer, active, "Type": true and "Type.field" properties to an entity.
    // `extra` takes the properties a kind of node reads itself (true when taken).
    void ApplyProperties(Entity& e, const Json& props, const std::string& where,
                         const std::function<bool(const std::string&, const Json&)>& extra = {}) {
        for (auto& [key, value] : props.items()) {
            std::string at = where + " / property " + Quote(key);
            // Asked first, so a caller can claim keys that would end as unknown below;
            // BuildTileLayer does so with "collider".
            if (extra && extra(key, value)) continue;
            if (key == "tag") {
                if (!value.is_string()) Fail(at, "expected a string");
                e.SetTag(value.get<std::string>());
            } else if (key == "layer") {
                int layer = -1;
                ProjectSettings::Get();  // layer names are a project setting, loaded on first use
                // A name or a number is accepted; a number that is not an int and values of other
                // types leave -1, which the range check turns into the error.
                if (value.is_string()) layer = Layers::NameToLayer(value.get<std::string>());
                else if (value.is_number() && !JsonInt(value, layer)) layer = -1;
                if (layer < 0 || layer > 31) Fail(at, "unknown layer " + value.dump());
                e.SetLayer(layer);
            } else if (key == "active") {
                if (!value.is_boolean()) Fail(at, "expected true or false");
                e.SetActive(value.get<bool>());
            } else if (size_t dot = key.find('.'); dot != std::string::npos) {
                // Split at the first dot: "Door.locked" sets the field locked of the component
                // Door, adding the component if needed.
                std::string typeName = key.substr(0, dot), field = key.substr(dot + 1);
                Component* c = ComponentFor(e, typeName, where, key);
                ctx.where = at + " / component " + typeName;
                ctx.current = &e;
                Registry::ApplyFields(*c, Json{{field, value}}, ctx);
            } else if (Registry::Get().Find(key)) {
                if (!value.is_boolean()) Fail(at, "expected true to add the component");
                // false only skips the adding; a component that is there already stays.
                if (value.get<bool>()) ComponentFor(e, key, where, key);
            } else {
                Fail(at, "unknown property; expected tag, layer, active, a component type or \"Type.field\"");
            }
        }
    }

    void ApplyCommon(Entity& e, const Json& layer, const std::string& where) {
        // Tiled's offset points down, so 32 pixels of offsety become -2 units. Being local, the
        // offset adds to those of the groups around it.
        e.SetLocalPosition({Float(layer, "offsetx", where) / kPixelsPerUnit, -Float(layer, "offsety", where) / kPixelsPerUnit, 0});
        // Only switches off; an "active" property is applied after this and has the last word.
        if (!Bool(layer, "visible", true, where)) e.SetActive(false);
    }

    void BuildLayers(const Json& layers, Entity* parent, const std::string& outer, int depth) {
        for (const Json& layer : layers) {
            if (!layer.is_object()) Fail(outer, "a layer must be an object");
            std::string name = String(layer, "name", "", outer.empty() ? "layer" : outer + " / layer");
            std::string where = outer + (outer.empty() ? "" : " / ") + "layer " + Quote(name);
            std::string kind = String(layer, "type", "", where);
            Entity* e = world.CreateEntity(name.empty() ? kind : name, parent);
            ApplyCommon(*e, layer, where);
            Json props = Properties(layer, where);
            if (kind == "tilelayer") {
                BuildTileLayer(*e, layer, props, where);
            } else if (kind == "objectgroup") {
                ApplyProperties(*e, props, where);
                for (const Json& o : List(layer, "objects", where)) BuildObject(*e, o, where);
            } else if (kind == "group") {
                ApplyProperties(*e, props, where);
                BuildLayers(List(layer, "layers", where), e, where, depth + 1);
            } else if (kind == "imagelayer") {
                ApplyProperties(*e, props, where);
                Log::Warning(Where(where) + ": image layers are not drawn");
            } else {
                Fail(where, "field \"type\": unknown layer type \"" + kind + "\"");
            }
        }
    }

    void BuildTileLayer(Entity& e, const Json& layer, const Json& props, const std::string& where) {
        auto* tm = e.AddComponent<Tilemap>();
        // Counts tile layers across all groups in file order, so a layer later in the file gets a
        // higher order.
        tm->SetSortingOrder(tileLayerIndex++);
        Color tint;
        if (auto t = layer.find("tintcolor"); t != layer.end() && t->is_string())
            ReadTiledColor(t->get<std::string>(), Where(where) + " / property 'tintcolor'", tint);
        auto opacity = layer.find("opacity");
        float alpha = 1;
        if (opacity != layer.end() && (!JsonFloat(*opacity, alpha) || alpha < 0 || alpha > 1))
            Expected(where, "opacity", "a number from 0 to 1");
        tint.a *= alpha;
        tm->SetColor(tint);

        if (infinite) {
            if (!layer.contains("chunks") || !layer["chunks"].is_array()) Fail(where, "field \"chunks\" is missing in an infinite map");
            for (const Json& chunk : layer["chunks"]) {
                if (!chunk.is_object()) Fail(where, "field \"chunks\": expected objects");
                std::string at = where + " / chunk (" + std::to_string(Int(chunk, "x", 0, where)) + ", " +
                                 std::to_string(Int(chunk, "y", 0, where)) + ")";
                FillCells(*tm, chunk, Int(chunk, "x", 0, at), Int(chunk, "y", 0, at), Int(chunk, "width", 0, at),
                          Int(chunk, "height", 0, at), at);
            }
        } else {
            FillCells(*tm, layer, Int(layer, "x", 0, where), Int(layer, "y", 0, where), Int(layer, "width", mapWidth, where),
                      Int(layer, "height", mapHeight, where), where);
        }

        bool wantsCollider = false;
        for (auto& [key, value] : props.items())
            if (key.rfind("TilemapCollider", 0) == 0) wantsCollider = true;
        ApplyProperties(e, props, where, [&](const std::string& key, const Json& value) {
            if (key != "collider") return false;
            if (!value.is_boolean()) Fail(where + " / property 'collider'", "expected true or false");
            // Once true it stays true, so "collider": false does not undo a collider asked for by
            // a "TilemapCollider.field" property.
            wantsCollider = wantsCollider || value.get<bool>();
            return true;
        });
        // ApplyProperties may already have added the collider through a "TilemapCollider.field"
        // property; the test avoids a second one.
        if (wantsCollider && !e.GetComponent<TilemapCollider>()) e.AddComponent<TilemapCollider>();
    }

    void BuildObject(Entity& layerEntity, const Json& o, const std::string& layerWhere) {
        if (!o.is_object()) Fail(layerWhere, "an object must be a JSON object");
        int id = Int(o, "id", 0, layerWhere + " / object");
        std::string name = String(o, "name", "", layerWhere + " / object (id " + std::to_string(id) + ")");
        std::string where = layerWhere + " / object " + Quote(name) + " (id " + std::to_string(id) + ")";
        if (o.contains("template")) Fail(where, "field \"template\": Tiled object templates are not supported; use the object's class");
        // This is the name of the template to build. It comes from "class", then "type", then, for
        // a tile object, from the tile's own type; if all are empty a plain entity is made.
        std::string type = String(o, "class", "", where);
        if (type.empty()) type = String(o, "type", "", where);

        float x = Float(o, "x", where), y = Float(o, "y", where);
        float w = Float(o, "width", where), h = Float(o, "height", where);
        float rotation = Float(o, "rotation", where);
        bool mirrored = false;
        // Sized objects are placed at their centre; Tiled turns them about their origin
        // (top-left, or bottom-left for tile objects), clockwise on screen.
        float dx = w * 0.5f, dy = h * 0.5f;
        if (o.contains("gid")) {
            uint8_t flips = 0;
            TilePtr tile = Decode(Gid(o["gid"], where, "gid"), flips, where);
            // Only the horizontal flip is carried over, as a half turn about the y axis.
            mirrored = flips & TileFlip::HORIZONTAL;
            if (type.empty() && tile) type = tile->type;
            dy = -h * 0.5f;
        }
        if (Bool(o, "point", false, where)) dx = dy = 0;
        float rad = rotation * kDegToRad;
        // Turns the offset to the centre in pixels with y down, where a positive angle is
        // clockwise. A 32 x 16 object at (32, 32) turned by 90 has dx 16 and dy 8, so its centre
        // is (32 - 8, 32 + 16) = (24, 48).
        float cx = x + dx * std::cos(rad) - dy * std::sin(rad);
        float cy = y + dx * std::sin(rad) + dy * std::cos(rad);
        Vec2 local = ToWorld(cx, cy);
        // Goes through the layer's transform, so offsets of the layer and its groups move the
        // object too.
        Vec3 position(layerEntity.TransformPoint(local), 0);
        // Negated because y points up in the world, where a positive angle turns the other way.
        Vec3 euler{0, mirrored ? 180.0f : 0.0f, -rotation};

        Entity* e = nullptr;
        if (type.empty()) {
            e = world.CreateEntity(name.empty() ? "Object" : name, &layerEntity);
            e->SetPosition(position);
            e->SetEuler(euler);
        } else {
            std::shared_ptr<Template> t;
            try {
                t = AssetLoader<Template>::Load(type);
            } catch (const LoadError& err) {
                // Thrown again with the object's place, since the template's own error does not
                // say which object asked for it.
                Fail(where, "template \"" + type + "\": " + err.what());
            }
            // Built like World::Instantiate does, but the error keeps the object's name.
            try {
                e = t->Build(world, &layerEntity);
            } catch (const LoadError& err) {
                Fail(where, "template \"" + type + "\": " + err.what());
            }
            // Read before placing and set again after it, so the template's own local scale is
            // what remains.
            Vec3 scale = e->LocalScale();
            e->SetPosition(position);
            e->SetEuler(euler);
            e->SetLocalScale(scale);
            if (!name.empty()) e->SetName(name);
        }
        // Applied last, so properties set on the object in the map override what the template
        // brought.
        ApplyProperties(*e, Properties(o, where), where);
    }

    World& world;
    std::string path;
    std::string sceneName;
    Json map;
    LoadContext ctx;
    bool infinite = false;
    int mapWidth = 0, mapHeight = 0;
    int layerCount = 0;
    int64_t objectCount = 0, mapCells = 0;
    int tileLayerIndex = 0;
    std::vector<TilesetRef> tilesets;
    std::map<int, std::string> objectNames;
};

}  // namespace

// Returns the root of the finished level. On any exception the hooks are resumed, the partial tree
// is removed and the same exception goes on to the caller.
Entity* TiledMapLoader::Load(World& world, const std::string& path, const std::string& sceneName) {
    MapBuilder builder(world, path, sceneName);
    // Hooks wait until the whole level exists, so authored overrides are in place before
    // any component's creation hook runs.
    world.SuspendHooks();
    try {
        builder.Build();
    } catch (...) {
        world.ResumeHooks();
        if (builder.root) world.DestroyImmediate(builder.root);
        throw;
    }
    world.ResumeHooks();
    // Comes after ResumeHooks, once the tree is complete and its hooks may run.
    world.CreateAndEnable(builder.root);
    return builder.root;
}

bool TiledMapLoader::LoadScene(World& world, const std::string& path, const std::string& sceneName) {
    // LoadError texts from the builder already hold the path; the other two handlers add it. The
    // order matters: Json::exception derives from std::exception and would not reach its own
    // handler if that came first. By the time anything is caught here, Load has removed the
    // partial level.
    try {
        Load(world, path, sceneName);
        return true;
    } catch (const LoadError& e) {
        Log::Error(e.what());
    } catch (const Json::exception& e) {
        Log::Error(path + ": " + e.what());
    } catch (const std::exception& e) {
        Log::Error(path + ": " + e.what());
    }
    return false;
}

}  // namespace fl
