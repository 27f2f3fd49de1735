// Breaking shaped ground: one blow (the probes, the peel, the redrawn neighbours and the
// collider update) on a 200-tile and a 20,000-tile map, and ten blows in one frame. The
// collider work is local, so a blow should cost the same on both maps. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/tilemap/tilemap.h"
#include "engine/tilemap/tilemap_collider.h"
#include "game/world/destructable_adjustable_tiles_manager.h"

using namespace frost;

namespace {

std::map<std::string, double>& Nanos() {
    static std::map<std::string, double> m;
    return m;
}

// A map of three-layer high ground, `width` wide, with every shape of the set registered.
struct Ground {
    fl::World world;
    fl::PhysicsWorld* physics = world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
    fl::Tilemap* map = nullptr;
    DestructableAdjustableTilesManager* manager = nullptr;
    fl::Entity* hitter = nullptr;
    int width = 0, height = 0;

    Ground(int tiles, int w) : width(w), height(tiles / w) {
        fl::Entity* e = world.CreateEntity("Destructable");
        e->SetActive(false);
        map = e->AddComponent<fl::Tilemap>();
        e->AddComponent<fl::TilemapCollider>();
        manager = e->AddComponent<DestructableAdjustableTilesManager>();
        for (auto p : {TILEPOSITION::HIGH, TILEPOSITION::LOW})
            for (auto h : {TILEHEIGHT::SINGLE, TILEHEIGHT::DOUBLE, TILEHEIGHT::TRIPLE})
                for (int d = 0; d < 4; ++d) {
                    auto shape = std::make_shared<AdjustableGroundTile>();
                    auto tile = std::make_shared<fl::Tile>();
                    tile->colliderType = fl::TILECOLLIDER::SHAPES;
                    tile->shapes = {fl::Box{{0.5f, 0.5f}, {0.5f, 0.5f}}};
                    shape->tile = tile;
                    shape->height = h;
                    shape->position = p;
                    shape->direction = static_cast<TILEDIRECTION>(d);
                    manager->tilesDataList.push_back(shape);
                }
        Paint();
        e->SetActive(true);
        hitter = world.CreateEntity("Hit");
        world.Frame(0.02f);
    }
    void Paint() {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                auto d = x == 0 ? TILEDIRECTION::LEFTTILE : x == width - 1 ? TILEDIRECTION::RIGHTTILE : TILEDIRECTION::MIDTILE;
                manager->SpawnTile({x, y}, TILEHEIGHT::TRIPLE, TILEPOSITION::HIGH, d);
            }
        physics->Sync();
    }
    // The cells blows land on: every third cell of the middle row of the first chunk, the
    // same cells on both maps, so each blow meets three-layer neighbours and the chunks
    // rebuilt hold the same cells.
    std::vector<fl::Vec2> Targets() const {
        std::vector<fl::Vec2> out;
        for (int x = 1; x < 15; x += 3) out.push_back({x + 0.5f, height / 2 + 0.5f});
        return out;
    }
    void Blow(fl::Vec2 at) {
        hitter->SetPosition({at.x, at.y, 0});
        manager->Hit(hitter);
    }
};

void Break(benchmark::State& state, int perFrame) {
    const int tiles = static_cast<int>(state.range(0));
    // Ten rows on both maps: the 20,000-tile map is 2,000 wide, so its chunks hold as many
    // cells as the small map's and only the size of the map differs.
    Ground g(tiles, tiles / 10);
    std::vector<fl::Vec2> targets = g.Targets();
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i) {
            if (next == targets.size()) {
                state.PauseTiming();
                g.Paint();
                next = 0;
                state.ResumeTiming();
            }
            g.Blow(targets[next++]);
        }
        g.physics->Sync();  // the collider follows the changed cells here
    }
}

void OneBreak(benchmark::State& state) { Break(state, 1); }
void TenBreaksInAFrame(benchmark::State& state) { Break(state, 10); }
BENCHMARK(OneBreak)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TenBreaksInAFrame)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                Nanos()[r.benchmark_name()] = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    fl::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = Nanos();
    auto get = [&](const char* name) { return t.count(name) ? t[name] : 0.0; };
    double small = get("OneBreak/200"), large = get("OneBreak/20000");
    if (small > 0 && large > 0)
        std::printf("one shaped-tile break: 200 tiles %.1f us, 20000 tiles %.1f us, ratio %.2f\n", small / 1e3,
                    large / 1e3, large / small);
    double ten = get("TenBreaksInAFrame/20000");
    if (ten > 0) std::printf("ten breaks in one frame (20000 tiles): %.1f us, %.1f us per break\n", ten / 1e3, ten / 1e4);
    benchmark::Shutdown();
    return 0;
}
