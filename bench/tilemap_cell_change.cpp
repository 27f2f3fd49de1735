// One cell change on a small and a large tilemap: the collider rebuilds one chunk, so the
// cost should not grow with the map. Each change is followed by a physics step, as in the
// game: the step pairs the chunk's new proxies, which otherwise pile up in Box2D's list of
// moved proxies and are all the loop measures. Prints the large/small ratio after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/tilemap/tilemap.h"
#include "engine/tilemap/tilemap_collider.h"

namespace {

// Filled by the reporter and read by main once the runs are over; the key is the cell count taken
// from the benchmark's argument.
std::map<int64_t, double>& NanosPerChange() {
    static std::map<int64_t, double> m;
    return m;
}

void CellChange(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    const int width = cells >= 20000 ? 200 : 20;  // 20 x 10 and 200 x 100
    fl::World world;
    world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
    fl::Entity* e = world.CreateEntity("Ground");
    auto* map = e->AddComponent<fl::Tilemap>();
    auto tile = std::make_shared<fl::Tile>();
    for (int i = 0; i < cells; ++i) map->SetTile({i % width, i / width}, tile);
    e->AddComponent<fl::TilemapCollider>();
    world.PhysicsSteps(1);

    const fl::Vec3Int cell{width / 2, cells / width / 2, 0};
    bool filled = true;
    for (auto _ : state) {
        map->SetTile(cell, filled ? nullptr : tile);
        world.PhysicsSteps(1);  // the fixtures are rebuilt, then the step pairs them
        filled = !filled;
    }
    state.SetLabel(std::to_string(map->Chunks().size()) + " chunks");
}
BENCHMARK(CellChange)->Arg(200)->Arg(20000)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Turns the total seconds of a run into nanoseconds per iteration: 0.5 s over 100,000
    // iterations is stored as 5000 and printed as 5.0 us. Aggregate rows are skipped because they
    // would overwrite the measured value.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                NanosPerChange()[r.run_name.args.empty() ? 0 : std::stoll(r.run_name.args)] =
                    r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    fl::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = NanosPerChange();
    // A command-line filter can leave out either size, so the ratio is printed only when both were
    // measured.
    if (t.count(200) && t.count(20000))
        std::printf("one cell change: 200 cells %.1f us, 20000 cells %.1f us, ratio %.2f\n", t[200] / 1e3,
                    t[20000] / 1e3, t[20000] / t[200]);
    benchmark::Shutdown();
    return 0;
}
