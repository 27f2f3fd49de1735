// A small world for the terrain tests: real physics, a shaped breakable tilemap with every
// shape of one tile set, and things that remember the blows they take.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/tilemap/tilemap.h"
#include "engine/tilemap/tilemap_collider.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_sfx.h"
#include "game/world/destructable_adjustable_tiles_manager.h"

namespace terrain_test {

using frost::TILEDIRECTION;
using frost::TILEHEIGHT;
using frost::TILEPOSITION;

constexpr int kGround = 3;
constexpr int kEnemy = 7;
constexpr int kItem = 10;
constexpr int kHazard = 12;

// Remembers every blow: who dealt it and from where.
class Target : public fl::Component, public frost::IDamagable {
public:
    struct Blow {
        std::string hitter;
        fl::Vec2 from;
    };
    std::vector<Blow> blows;
    bool Hit(fl::Entity* source) override {
        blows.push_back({source->Name(), source->Position().xy()});
        return true;
    }
};

// A cell written as text: "." empty, else position h/l, layers 1-3, direction s/l/m/r
// ("h2m": a two-layer high middle piece).
inline std::string ShapeName(TILEPOSITION p, TILEHEIGHT h, TILEDIRECTION d) {
    static const char* dirs = "slmr";
    return std::string(p == TILEPOSITION::HIGH ? "h" : "l") + std::to_string(static_cast<int>(h)) +
           dirs[static_cast<int>(d)];
}

// A shaped breakable tilemap on the ground layer, left inactive until Start().
struct ShapedGround {
    fl::Entity* ground = nullptr;
    fl::Tilemap* map = nullptr;
    frost::DestructableAdjustableTilesManager* manager = nullptr;
    std::map<std::string, std::shared_ptr<frost::AdjustableGroundTile>> shapes;  // by ShapeName

    explicit ShapedGround(fl::World& world) {
        ground = world.CreateEntity("Destructable");
        ground->SetActive(false);
        ground->SetLayer(kGround);
        map = ground->AddComponent<fl::Tilemap>();
        ground->AddComponent<fl::TilemapCollider>();
        ground->AddComponent<frost::UnitSFX>();
        manager = ground->AddComponent<frost::DestructableAdjustableTilesManager>();
        for (auto p : {TILEPOSITION::HIGH, TILEPOSITION::LOW})
            for (auto h : {TILEHEIGHT::SINGLE, TILEHEIGHT::DOUBLE, TILEHEIGHT::TRIPLE})
                for (int d = 0; d < 4; ++d) {
                    auto tile = std::make_shared<fl::Tile>();
                    auto shape = std::make_shared<frost::AdjustableGroundTile>();
                    shape->height = h;
                    shape->position = p;
                    shape->direction = static_cast<TILEDIRECTION>(d);
                    tile->name = ShapeName(p, h, shape->direction);
                    shape->tile = tile;
                    shapes[tile->name] = shape;
                    manager->tilesDataList.push_back(shape);
                }
        manager->enemyLayer = fl::LayerMask::Of(kEnemy);
        manager->miscLayer = fl::LayerMask::Of(kItem);
        manager->spikesLayer = fl::LayerMask::Of(kHazard);
    }

    // Cells x0, x0+1, ... of row y from space-separated cell texts.
    void Paint(int x0, int y, const std::string& row) {
        std::istringstream in(row);
        std::string cell;
        for (int x = x0; in >> cell; ++x)
            map->SetTile({x, y}, cell == "." ? nullptr : shapes.at(cell)->tile);
    }
    std::string Row(int x0, int y, int count) const {
        std::string out;
        for (int x = x0; x < x0 + count; ++x) {
            fl::TilePtr t = map->GetTile({x, y});
            out += (out.empty() ? "" : " ") + (t ? t->name : std::string("."));
        }
        return out;
    }
};

// Physics without gravity: pieces of level stay where the test puts them.
struct StillWorld {
    fl::World world;
    fl::PhysicsWorld* physics = world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{{0, 0}});
};

struct TerrainWorld : StillWorld, ShapedGround {
    TerrainWorld() : ShapedGround(world) {}
    void Start() {
        ground->SetActive(true);
        world.Frame(0.02f);
    }
    // A hitter at `at`, moving with `velocity` when it has a body of its own.
    fl::Entity* Hitter(fl::Vec2 at, bool withBody, fl::Vec2 velocity = {}) {
        fl::Entity* e = world.CreateEntity("Snowball");
        e->SetPosition({at.x, at.y, 0});
        if (withBody) {
            auto* body = e->AddComponent<fl::Body>();
            body->SetGravityScale(0);
            body->SetVelocity(velocity);
        }
        return e;
    }
    // A box with a Target on `layer`, from `lo` to `hi`.
    Target* Thing(const std::string& name, fl::Vec2 lo, fl::Vec2 hi, int layer) {
        fl::Entity* e = world.CreateEntity(name);
        e->SetLayer(layer);
        e->SetPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0});
        e->AddComponent<fl::BoxCollider>()->SetSize({hi.x - lo.x, hi.y - lo.y});
        return e->AddComponent<Target>();
    }
};

}  // namespace terrain_test
