// The engine's cost figures in one table, each measured side by side in this one run:
//
//   build/bench/bench_perf_table            (about a minute; --quick for a rough pass)
//   ... --only units --template Hero        (one group of rows, one template: for profiling)
//   ... --only units --units 1000            (only the rows of that many units)
//   ... --only frames --level Forest         (the frame rows of one level)
//
// Rows: our physics layer against raw Box2D doing the same step and probes; units of the
// shipped templates on a large tile map; one tile change on a small and a large map; the
// frame loop's cost per idle component; the forest level played headless, by its replay
// and without one (the hero standing); each shipped level's replay played windowed, frame
// by frame; start-up of the executable to its first frame, headless and windowed, with and
// without the sound cache. Times are the best of several rounds (one core, the process is
// single threaded), so a busy machine moves them less; the frame rows are one play of each
// replay.
//
// Under a display (xvfb-run included) the windowed rows open a real window; without one
// they use SDL's dummy video driver, which draws off screen, and say so.
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <unistd.h>

#include "engine/core/app_events.h"
#include "engine/core/assets.h"
#include "engine/core/engine_modules.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/save_queue.h"
#include "engine/render/video_settings.h"
#include "engine/physics/physics.h"
#include "engine/tilemap/tilemap.h"
#include "engine/tilemap/tilemap_collider.h"
#include "game/run/player_finish.h"

#include "bouncing_boxes.h"

extern char** environ;

using namespace fl;
using namespace bench;

namespace {

// Unit templates measured on the large map. Enemy templates join this list as they are
// added (their names as in content/templates/).
const std::vector<std::string> kUnitTemplates = {"Hero", "Slime", "Snail", "Flyer", "EnemyStump", "Mushroom"};

bool quick = false;
std::string only;  // --only GROUP: one group of rows (physics, units, tiles, idle, forest, forest-still, frames, startup)
std::string onlyTemplate;  // --template NAME: the unit rows of one template
int onlyUnits = 0;         // --units N: the unit rows of N units
std::string onlyLevel;     // --level NAME: the frame rows of one level

using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& f) {
    auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Best time of `rounds` runs of `f`, each `reps` calls, in seconds per call.
double BestPerCall(int rounds, int reps, const std::function<void()>& f) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) best = std::min(best, SecondsOf([&] {
        for (int i = 0; i < reps; ++i) f();
    }) / reps);
    return best;
}

// Two workloads timed in alternating rounds, so both see the same machine state.
std::pair<double, double> BestPerCallSideBySide(int rounds, int reps, const std::function<void()>& a,
                                                const std::function<void()>& b) {
    double ba = 1e30, bb = 1e30;
    for (int r = 0; r < rounds; ++r) {
        ba = std::min(ba, SecondsOf([&] {
            for (int i = 0; i < reps; ++i) a();
        }) / reps);
        bb = std::min(bb, SecondsOf([&] {
            for (int i = 0; i < reps; ++i) b();
        }) / reps);
    }
    return {ba, bb};
}

struct Row {
    std::string what;
    std::string figure;
    std::string target;
};
std::vector<Row> rows;

std::string Fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

void Add(std::string what, std::string figure, std::string target = "") {
    rows.push_back({std::move(what), std::move(figure), std::move(target)});
    std::fprintf(stderr, "  %s: %s\n", rows.back().what.c_str(), rows.back().figure.c_str());
}

// ---- physics: a step plus one ground ray and one overlap box per body ----------------------

const float kRayLength = 1.0f;

// Raw Box2D: the same scene, a closest-hit ray down from each body and an exact overlap
// test of a box the body's size.
struct RawScene {
    b2World world{{0, 0}};
    std::vector<b2Body*> bodies;
    b2PolygonShape probe;
    explicit RawScene(int n) {
        bodies = BuildRawBoxes(world, n);
        probe.SetAsBox(kBoxHalf.x, kBoxHalf.y);
        probe.m_radius = 0;
    }
    struct Closest : b2RayCastCallback {
        b2Fixture* hit = nullptr;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
            hit = f;
            return fraction;
        }
    };
    struct Overlap : b2QueryCallback {
        const b2PolygonShape* shape;
        b2Transform xf;
        int found = 0;
        bool ReportFixture(b2Fixture* f) override {
            for (int c = 0; c < f->GetShape()->GetChildCount(); ++c)
                if (b2TestOverlap(shape, 0, f->GetShape(), c, xf, f->GetBody()->GetTransform())) {
                    ++found;
                    break;
                }
            return true;
        }
    };
    int Tick() {
        world.Step(kDt, 8, 3);
        int seen = 0;
        for (b2Body* b : bodies) {
            b2Vec2 p = b->GetPosition();
            Closest ray;
            world.RayCast(&ray, p, p - b2Vec2(0, kRayLength));
            seen += ray.hit != nullptr;
            Overlap o;
            o.shape = &probe;
            o.xf = b2Transform(p, b2Rot(0));
            b2AABB box;
            probe.ComputeAABB(&box, o.xf, 0);
            world.QueryAABB(&o, box);
            seen += o.found;
        }
        return seen;
    }
};

struct OurScene {
    World world;
    PhysicsWorld* physics;
    std::vector<Entity*> bodies;
    explicit OurScene(int n) {
        physics = BuildOurBoxes(world, n, &bodies);
        physics->SetRecordCasts(false);
    }
    int Tick() {
        world.PhysicsSteps(1);
        int seen = 0;
        for (Entity* e : bodies) {
            Vec2 p = e->Position().xy();
            seen += bool(physics->Raycast(p, {0, -1}, kRayLength));
            seen += static_cast<int>(physics->OverlapBox(p, kBoxHalf * 2.0f).size());
        }
        return seen;
    }
};

void PhysicsRows() {
    for (int n : {100, 1000, 10000}) {
        RawScene raw(n);
        OurScene ours(n);
        for (int i = 0; i < 10; ++i) {
            raw.Tick();
            ours.Tick();
        }
        int reps = std::max(3, (quick ? 20000 : 100000) / n);
        volatile int sink = 0;
        auto [tRaw, tOurs] = BestPerCallSideBySide(
            quick ? 2 : 5, reps, [&] { sink = sink + raw.Tick(); }, [&] { sink = sink + ours.Tick(); });
        Add("physics step + ray + box per body, " + std::to_string(n) + " bodies: ours / Box2D",
            Fmt("%.2f", tOurs / tRaw) + Fmt(" (%.0f", tOurs * 1e6) + Fmt(" / %.0f us)", tRaw * 1e6), "<= 1.3");
    }
}

// ---- units on a large map -------------------------------------------------------------------

// A flat ground 2,000 cells wide and 10 deep (20,000 tiles) under units standing 2 apart.
Entity* BuildGround(World& world, int width, int height) {
    Entity* g = world.CreateEntity("Ground");
    g->SetLayer(Layers::NameToLayer("Ground"));
    g->SetTag("grass");
    auto* map = g->AddComponent<Tilemap>();
    auto tile = std::make_shared<Tile>();
    tile->name = "bench/ground";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) map->SetTile({x, y - height, 0}, tile);
    g->AddComponent<TilemapCollider>();
    return g;
}

double MsPerFrameOf(const std::string& templateName, int units) {
    LaunchOptions options;
    options.headless = true;
    Random::Seed(1);
    double ms = 0;
    {
        World world;
        EngineModules::InstallAll(world, options);
        BuildGround(world, 2000, 10);
        for (int i = 0; i < units; ++i)
            if (!world.Instantiate(templateName, {2.0f * i + 1.5f, 0.02f, 0})) return -1;
        const float dt = 1.0f / 60.0f;
        for (int i = 0; i < 30; ++i) world.Frame(dt);  // landed and settled
        int frames = quick ? 20 : 60;
        ms = BestPerCall(quick ? 2 : 3, frames, [&] { world.Frame(dt); }) * 1e3;
        EngineModules::ShutdownAll();
    }
    return ms;
}

void UnitRows() {
    for (const std::string& t : kUnitTemplates)
        for (int n : {10, 1000}) {
            if (!onlyTemplate.empty() && t != onlyTemplate) continue;
            if (onlyUnits > 0 && n != onlyUnits) continue;
            double ms = MsPerFrameOf(t, n);
            Add(std::to_string(n) + " " + t + " units on 20,000 tiles: ms per frame",
                ms < 0 ? "template missing" : Fmt("%.2f", ms), n == 1000 ? "<= 4" : "");
        }
}

// ---- tile changes ---------------------------------------------------------------------------

// Both maps are 10 cells deep, so the changed chunk holds the same cells in each.
struct TileScene {
    World world;
    PhysicsWorld* physics;
    Tilemap* map;
    TilePtr tile = std::make_shared<Tile>();
    bool filled = true;
    explicit TileScene(int width) {
        physics = world.AddSystem<PhysicsWorld>(world, PhysicsSettings{});
        Entity* e = world.CreateEntity("Ground");
        map = e->AddComponent<Tilemap>();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < width; ++x) map->SetTile({x, y, 0}, tile);
        e->AddComponent<TilemapCollider>();
        BringUpToDate();
    }
    // `count` cells of one chunk change, then the physics is brought up to date.
    void Change(int count) {
        for (int i = 0; i < count; ++i) map->SetTile({4 + i, 5, 0}, filled ? nullptr : tile);
        filled = !filled;
        BringUpToDate();
    }
    // What the next step does first: the changed chunk is rebuilt, and Box2D pairs its new
    // proxies (a step of no time). Without the pairing, Box2D's list of moved proxies
    // would only grow here, which no running game lets happen.
    void BringUpToDate() {
        physics->Sync();
        physics->Native()->Step(0, 1, 1);
    }
};

void TileRows() {
    TileScene small(20), large(2000);
    int reps = quick ? 400 : 2000;
    auto [tSmall, tLarge] = BestPerCallSideBySide(quick ? 2 : 5, reps, [&] { small.Change(1); }, [&] { large.Change(1); });
    auto [tTen, tOne] = BestPerCallSideBySide(quick ? 2 : 5, reps, [&] { large.Change(10); }, [&] { large.Change(1); });
    Add("one tile change, 20,000 / 200 tiles", Fmt("%.2f", tLarge / tSmall), "<= 1.2");
    Add("one tile change on 20,000 tiles: us", Fmt("%.1f", tLarge * 1e6), "<= 30");
    Add("ten changes in one chunk in one frame / one change", Fmt("%.2f", tTen / tOne), "<= 2");
}

// ---- idle components ------------------------------------------------------------------------

class Idle : public Component {
protected:
    void OnUpdate() override {}
    void OnPhysicsStep() override {}
};

void IdleRows() {
    std::vector<std::pair<int, double>> ns;
    for (int n : {10, 1000, 100000}) {
        World world;
        for (int i = 0; i < n; ++i) world.CreateEntity("E")->AddComponent<Idle>();
        world.Frame(0.02f);
        int reps = std::max(5, (quick ? 200000 : 2000000) / n);
        double t = BestPerCall(quick ? 2 : 5, reps, [&] { world.Frame(0.02f); });
        ns.push_back({n, t * 1e9 / n});
    }
    double lo = 1e30, hi = 0;
    for (auto [n, v] : ns) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        Add("idle component per frame, " + std::to_string(n) + " entities: ns", Fmt("%.1f", v));
    }
    Add("idle component: largest / smallest", Fmt("%.2f", hi / lo), "<= 1.5");
}

// ---- the forest, headless -------------------------------------------------------------------

// The same level with and without its replay: the hero standing still costs a frame little
// less than the hero playing, as the level's bodies, enemies and animators run either way.
double ForestFramesPerSecond(bool replay) {
    LaunchOptions options;
    options.headless = true;
    options.level = "Forest";
    if (replay) options.replay = Assets::Path("replays/Forest.replay");
    Random::Seed(options.seed);
    int frames = 0;
    double seconds = 0;
    {
        World world;
        EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        if (world.Scenes().LoadSceneNow("Forest")) {
            seconds = SecondsOf([&] {
                for (; frames < 1930; ++frames) world.Frame(options.fixedDt);
            });
        }
        EngineModules::ShutdownAll();
    }
    return seconds > 0 ? frames / seconds : 0;
}

void ForestRow() {
    double fps = ForestFramesPerSecond(true);
    Add("headless forest (shipped replay): simulated frames per second", fps > 0 ? Fmt("%.0f", fps) : "level missing");
}

// A group of its own, so a profile of the "forest" group is the replay alone.
void ForestStillRow() {
    double fps = ForestFramesPerSecond(false);
    Add("headless forest (no replay): simulated frames per second", fps > 0 ? Fmt("%.0f", fps) : "level missing");
}

// ---- frame times of the shipped levels, windowed ----------------------------------------------

// Each shipped level played by its replay through the windowed path: drawn and presented
// (a window under a display, Xvfb included; the dummy video driver's off-screen renderer
// without one), with sound on SDL's dummy device. Every frame is timed as the game runs it
// (events, then the frame) with vsync off; the frame that loads the level is left out. The
// win's frame is reported on its own.
struct FrameTimes {
    std::vector<double> ms;
    double winMs = -1;
    bool won = false;
};

FrameTimes PlayWindowed(const std::string& level, const std::string& dataDir) {
    LaunchOptions options;
    options.level = level;
    options.replay = Assets::Path("replays/" + level + ".replay");
    options.dataDir = dataDir;
    Random::Seed(options.seed);
    FrameTimes t;
    int key = 0;
    bool finished = false;
    frost::PlayerFinish::OnPlayerFinish.Add(&key, [&] { finished = true; });
    {
        World world;
        EngineModules::InstallAll(world, options);
        world.Scenes().LoadBuildList();
        if (world.Scenes().LoadSceneNow(level) && InputSystem::Replaying()) {
            for (int frame = 0; InputSystem::ReplayFramesPlayed() < InputSystem::ReplayLength(); ++frame) {
                float dt = InputSystem::ReplayFrameTime().value_or(options.fixedDt);
                bool before = finished;
                auto t0 = Clock::now();
                AppEvents::Pump();
                world.Frame(dt);
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (frame == 0) continue;  // the level's load
                t.ms.push_back(ms);
                if (finished && !before) t.winMs = ms;
            }
        }
        SaveQueue::Flush();
        EngineModules::ShutdownAll();
    }
    frost::PlayerFinish::OnPlayerFinish.Remove(&key);
    InputSystem::Reset();
    t.won = finished;
    return t;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

void FrameRows() {
    const bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    const std::string how = display ? "window" : "dummy video, off screen";
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
    std::string data = (std::filesystem::temp_directory_path() / ("frostleaf-bench-frames-" + std::to_string(::getpid()))).string();
    // Vsync off: a frame is timed for its own work, not for the wait for the display.
    std::filesystem::create_directories(data);
    std::ofstream(data + "/preferences.json") << Json{{VideoSettings::kVsyncKey, 0}}.dump() << "\n";
    // The shipped levels: the build list's scenes that have a replay, test grounds aside.
    const Json build = Assets::ReadJson("build.json");
    std::vector<std::string> levels;
    for (const auto& scene : build.value("scenes", Json::array())) {
        const std::string s = scene.get<std::string>();
        bool testGround = false;
        for (const auto& g : build.value("testGrounds", Json::array())) testGround = testGround || g == s;
        if (!testGround && std::filesystem::exists(Assets::Path("replays/" + s + ".replay"))) levels.push_back(s);
    }
    for (const std::string& level : levels) {
        if (quick && level != "Forest") continue;
        if (!onlyLevel.empty() && level != onlyLevel) continue;
        FrameTimes t = PlayWindowed(level, data);
        if (t.ms.empty()) {
            Add("frames of " + level + " (" + how + "): median / 99% / longest ms", "failed");
            continue;
        }
        Add("frames of " + level + " (" + how + "): median / 99% / longest ms",
            Fmt("%.2f", Percentile(t.ms, 0.5)) + Fmt(" / %.2f", Percentile(t.ms, 0.99)) +
                Fmt(" / %.2f", *std::max_element(t.ms.begin(), t.ms.end())) + (t.won ? "" : " (not won)"),
            "longest <= 8");
        if (t.winMs >= 0) Add("the frame " + level + " is won (" + how + "): ms", Fmt("%.2f", t.winMs), "<= 4");
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    SDL_Quit();
}

// ---- start-up -------------------------------------------------------------------------------

// The executable run with `--frames 1`, best of several rounds: from the spawn to the line
// its start-up timeline prints once the first frame is on screen, and to its exit.
struct StartTimes {
    double firstFrame = -1, wholeRun = -1;
    double frameThreadCpu = -1;  // the CPU the frame thread had spent by then (its own line says)
};

StartTimes StartupMs(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const std::function<void()>& beforeEachRound = {}) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);
    for (auto& e : env) envStrings.push_back(e);
    envStrings.push_back("FROSTLEAF_TRACE_STARTUP=1");
    std::vector<char*> envp, argv;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> a = args;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    StartTimes best{1e30, 1e30, 1e30};
    for (int r = 0; r < (quick ? 2 : 5); ++r) {
        if (beforeEachRound) beforeEachRound();
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return {};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&fa, pipeFds[1], 2);
        posix_spawn_file_actions_addclose(&fa, pipeFds[0]);
        pid_t pid;
        auto t0 = Clock::now();
        int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        ::close(pipeFds[1]);
        if (spawned != 0) {
            ::close(pipeFds[0]);
            return {};
        }
        // stderr line by line, the first frame's line stamped as it arrives.
        double firstFrame = -1, cpu = -1;
        std::string pending;
        char buf[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            pending.append(buf, static_cast<size_t>(n));
            if (size_t at = pending.find("first frame shown"); firstFrame < 0 && at != std::string::npos) {
                firstFrame = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (size_t c = pending.find("this thread ", at); c != std::string::npos)
                    cpu = std::atof(pending.c_str() + c + std::strlen("this thread "));
            }
            if (size_t nl = pending.rfind('\n'); nl != std::string::npos) pending.erase(0, nl + 1);
        }
        ::close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        double whole = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || firstFrame < 0) return {};
        best.firstFrame = std::min(best.firstFrame, firstFrame);
        best.wholeRun = std::min(best.wholeRun, whole);
        if (cpu >= 0) best.frameThreadCpu = std::min(best.frameThreadCpu, cpu);
    }
    return best;
}

// "212 (whole run 301, CPU 120)": to the first frame, then to the exit and the CPU the frame
// thread had spent at its first frame, which a busy machine moves least.
std::string StartFigure(const StartTimes& t, const std::string& note = "") {
    if (t.firstFrame < 0) return "failed";
    std::string cpu = t.frameThreadCpu < 1e29 ? ", CPU " + Fmt("%.0f", t.frameThreadCpu) : "";
    return Fmt("%.0f", t.firstFrame) + " (whole run " + Fmt("%.0f", t.wholeRun) + cpu + ")" + note;
}

void StartupRows() {
    std::string exe = FROSTLEAF_BINARY;
    std::string data =
        (std::filesystem::temp_directory_path() / ("frostleaf-bench-data-" + std::to_string(::getpid()))).string();
    StartTimes headless = StartupMs({exe, "--headless", "--frames", "1", "--data-dir", data}, {});
    bool display = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    std::vector<std::string> env;  // main() chose the video driver: a display's, else dummy
    if (!std::getenv("SDL_AUDIODRIVER")) env.push_back("SDL_AUDIODRIVER=dummy");
    // Cold: no sound cache (the first start after an install or a changed bank). Warm: the
    // cache an earlier run of a second left.
    const std::string cache = data + "/cache";
    StartTimes cold = StartupMs({exe, "--frames", "1", "--data-dir", data}, env, [&] {
        std::error_code ec;
        std::filesystem::remove_all(cache, ec);
    });
    StartupMs({exe, "--frames", "60", "--data-dir", data}, env);
    bool cached = std::filesystem::exists(cache) && !std::filesystem::is_empty(cache);
    StartTimes warm = StartupMs({exe, "--frames", "1", "--data-dir", data}, env);
    const std::string how = display ? "" : " (dummy video)";
    Add("start-up to first frame, headless: ms", StartFigure(headless), "<= 100");
    Add("start-up to first frame, windowed" + how + ", no sound cache: ms", StartFigure(cold));
    Add("start-up to first frame, windowed" + how + ", sound cache: ms",
        StartFigure(warm, cached ? "" : " (no cache was written)"), "<= 200");
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) quick = true;
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
        if (std::strcmp(argv[i], "--template") == 0 && i + 1 < argc) onlyTemplate = argv[++i];
        if (std::strcmp(argv[i], "--units") == 0 && i + 1 < argc) onlyUnits = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) onlyLevel = argv[++i];
    }
    Log::SetEcho(false);
    // A display (xvfb-run's too) is used as the game would; without one, the dummy driver.
    if (!(std::getenv("DISPLAY") && *std::getenv("DISPLAY"))) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::fprintf(stderr, "measuring...\n");
    auto group = [](const char* name, void (*rows)()) {
        if (only.empty() || only == name) rows();
    };
    group("physics", PhysicsRows);
    group("units", UnitRows);
    group("tiles", TileRows);
    group("idle", IdleRows);
    group("forest", ForestRow);
    group("forest-still", ForestStillRow);
    group("frames", FrameRows);
    group("startup", StartupRows);

    size_t w = 0, fw = 22;
    for (auto& r : rows) w = std::max(w, r.what.size()), fw = std::max(fw, r.figure.size());
    std::printf("%-*s  %-*s  %s\n", int(w), "measure", int(fw), "figure", "target");
    std::printf("%s\n", std::string(w + fw + 12, '-').c_str());
    for (auto& r : rows)
        std::printf("%-*s  %-*s  %s\n", int(w), r.what.c_str(), int(fw), r.figure.c_str(), r.target.c_str());
    return 0;
}
