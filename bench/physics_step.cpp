// Stepping N boxes through our physics layer against raw Box2D with the same bodies.
// Boxes drift without gravity inside a walled room, bouncing off the walls and each other,
// so every iteration measures a step of the same steady scene. The table at the end gives
// our time over Box2D's for each N.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

#include "bouncing_boxes.h"

using namespace fl;
using namespace bench;

namespace {

void RawBox2D(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    b2World world({0, 0});
    BuildRawBoxes(world, n);
    for (auto _ : state) world.Step(kDt, 8, 3);
    state.SetItemsProcessed(state.iterations() * n);
}

void OurLayer(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Log::SetEcho(false);
    World world;
    BuildOurBoxes(world, n);
    for (auto _ : state) world.PhysicsSteps(1);
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(RawBox2D)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OurLayer)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so the ratios can be printed after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<long, double>> times;  // name → N → time per step (run unit)
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs) {
            std::string name = r.benchmark_name();
            auto slash = name.find('/');
            if (slash == std::string::npos || r.run_type != Run::RT_Iteration) continue;
            times[name.substr(0, slash)][std::stol(name.substr(slash + 1))] = r.GetAdjustedRealTime();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& raw = reporter.times["RawBox2D"];
    auto& ours = reporter.times["OurLayer"];
    std::printf("\n%8s %14s %14s %8s   (microseconds per step)\n", "bodies", "Box2D", "our layer", "ratio");
    for (auto& [n, t] : raw)
        if (ours.count(n) && t > 0)
            std::printf("%8ld %14.1f %14.1f %8.2f\n", n, t, ours[n], ours[n] / t);
    benchmark::Shutdown();
    return 0;
}
