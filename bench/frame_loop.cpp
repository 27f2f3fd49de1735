// Cost of the frame loop itself: N entities with one idle component each, one frame
// (with one physics step) per iteration. Reported as ns per component per frame.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

class Idle : public fl::Component {
protected:
    void OnUpdate() override {}
    void OnPhysicsStep() override {}
};

void BM_FrameLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fl::World world;
    for (int i = 0; i < n; ++i) world.CreateEntity("E")->AddComponent<Idle>();
    world.Frame(0.02f);  // first activation out of the way
    for (auto _ : state) world.Frame(0.02f);
    // Inverted rate: seconds per component per frame, printed with an SI prefix ("12n" = 12 ns).
    state.counters["per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_FrameLoop)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    fl::Log::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
