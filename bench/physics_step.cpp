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

using namespace fl;

namespace {

constexpr float kDt = 0.02f;

struct Layout {
    int side;       // boxes per row
    float spacing;  // between centres
    float room;     // half size of the room
};

Layout LayoutFor(int n) {
    Layout l;
    l.side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    l.spacing = 2.0f;
    l.room = l.side * l.spacing * 0.5f + 2;
    return l;
}

Vec2 StartOf(int i, const Layout& l) {
    return {(i % l.side) * l.spacing - l.room + 2, (i / l.side) * l.spacing - l.room + 2};
}
Vec2 VelocityOf(int i) { return {std::cos(i * 1.7f) * 3, std::sin(i * 1.7f) * 3}; }

void RawBox2D(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Layout l = LayoutFor(n);
    b2World world({0, 0});
    b2BodyDef wallDef;
    b2Body* walls = world.CreateBody(&wallDef);
    b2Vec2 corners[4] = {{-l.room, -l.room}, {l.room, -l.room}, {l.room, l.room}, {-l.room, l.room}};
    b2ChainShape room;
    room.CreateLoop(corners, 4);
    walls->CreateFixture(&room, 0);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    box.m_radius = 0;
    for (int i = 0; i < n; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        Vec2 p = StartOf(i, l), v = VelocityOf(i);
        def.position = {p.x, p.y};
        def.linearVelocity = {v.x, v.y};
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        fd.friction = 0;
        fd.restitution = 1;
        world.CreateBody(&def)->CreateFixture(&fd);
    }
    for (auto _ : state) world.Step(kDt, 8, 3);
    state.SetItemsProcessed(state.iterations() * n);
}

void OurLayer(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Layout l = LayoutFor(n);
    Log::SetEcho(false);
    World world;
    PhysicsSettings settings;
    settings.gravity = {0, 0};
    auto* physics = world.AddSystem<PhysicsWorld>(world, settings);
    auto bouncy = std::make_shared<PhysicsMaterial>();
    bouncy->friction = 0;
    bouncy->bounciness = 1;
    auto* room = world.CreateEntity("Room")->AddComponent<ShapeCollider>();
    ShapeSet walls;
    walls.loops.push_back({{-l.room, -l.room}, {l.room, -l.room}, {l.room, l.room}, {-l.room, l.room}});
    room->SetShapes(walls);
    for (int i = 0; i < n; ++i) {
        Entity* e = world.CreateEntity("Box");
        Vec2 p = StartOf(i, l);
        e->SetPosition({p.x, p.y, 0});
        auto* body = e->AddComponent<Body>();
        body->SetMass(0);  // density 1, as in the raw scene
        body->SetMaterial(bouncy);
        body->SetVelocity(VelocityOf(i));
        e->AddComponent<BoxCollider>();
    }
    physics->Sync();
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
