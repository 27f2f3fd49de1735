// What a headless run reports about the level: how often each level-run event was
// raised, and where the hero ended up.
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/core/engine_modules.h"
#include "engine/core/world.h"
#include "game/combat/player_dead.h"
#include "game/combat/unit_hurt.h"
#include "game/menus/game_menu_pc.h"
#include "game/run/checkpoint.h"
#include "game/run/coin_item.h"
#include "game/run/fruit_item.h"
#include "game/run/player_finish.h"
#include "game/run/player_spawner.h"
#include "game/units/unit_state.h"

namespace frost {
namespace {

// The one tally shared by the event handlers, the reset at the start of a run and the summary. It
// is built on first use, so it does not depend on the order in which globals are initialised.
std::map<std::string, int>& Counts() {
    static std::map<std::string, int> counts;
    return counts;
}

// Subscribed once for the process; the counts start again with each run.
void Subscribe() {
    static bool done = false;
    if (done) return;
    done = true;
    static int key = 0;
    PlayerSpawner::OnPlayerSpawn.Add(&key, [](fl::Entity*) { ++Counts()["OnPlayerSpawn"]; });
    PlayerSpawner::OnPlayerChange.Add(&key, [](fl::Entity*) { ++Counts()["OnPlayerChange"]; });
    CoinItem::OnCollectCoin.Add(&key, []() { ++Counts()["OnCollectCoin"]; });
    FruitItem::OnCollectFruit.Add(&key, []() { ++Counts()["OnCollectFruit"]; });
    PlayerFinish::OnPlayerFinish.Add(&key, []() { ++Counts()["OnPlayerFinish"]; });
    PlayerDead::OnPlayerDead.Add(&key, []() { ++Counts()["OnPlayerDead"]; });
    Checkpoint::OnCheckpointLit.Add(&key, []() { ++Counts()["OnCheckpointLit"]; });
    Checkpoint::OnCheckpointRestart.Add(&key, [](int, int) { ++Counts()["OnCheckpointRestart"]; });
}

// --trace-hero FILE: one line per frame "frame x y state", for tuning levels and replays.
class HeroTrace : public fl::System {
public:
    // Opening the stream empties a file already at that path; it closes when the system is
    // destroyed.
    HeroTrace(fl::World& w, const std::string& path) : world(w), out(path) {}
    void AfterFrame() override {
        // Starts from -1, so the first frame is 0. Counting comes before the hero test, so frames
        // without a hero write no line but leave a gap in the numbers.
        ++frame;
        fl::Entity* hero = world.FindWithTag("Player");
        if (!hero) return;
        fl::Vec3 p = hero->Position();
        auto* state = hero->GetComponent<UnitState>();
        out << frame << ' ' << p.x << ' ' << p.y << ' ' << (state ? fl::EnumToString(state->CurrentState()) : "-")
            << '\n';
    }

private:
    fl::World& world;
    std::ofstream out;
    int frame = -1;
};

const fl::ModuleRegistration runModule("run", 90, [](fl::World& world, const fl::LaunchOptions& options) {
    Subscribe();
    Counts().clear();
    auto trace = options.extra.find("trace-hero");
    if (trace != options.extra.end()) world.AddSystem<HeroTrace>(world, trace->second);
});

const bool runSummaryRegistered = [] {
    fl::EngineModules::AddSummary("run", [](fl::World& world, fl::Json& out) {
        fl::Json events = fl::Json::object();
        for (const char* name : {"OnPlayerSpawn", "OnPlayerChange", "OnCollectCoin", "OnCollectFruit", "OnPlayerFinish",
                                 "OnPlayerDead", "OnCheckpointLit", "OnCheckpointRestart"})
            events[name] = Counts()[name];
        out["events"] = events;
        // A run brought back at a lamp set no record (no best time, no ghost, no no-damage mark).
        out["checkpointUsed"] = Counts()["OnCheckpointRestart"] > 0;
        if (fl::Entity* hero = world.FindWithTag("Player", true)) {
            fl::Json h = fl::Json::object();
            fl::Vec3 p = hero->Position();
            h["name"] = hero->Name();
            h["position"] = {p.x, p.y};
            if (auto* state = hero->GetComponent<UnitState>()) h["state"] = fl::EnumToString(state->CurrentState());
            if (auto* hurt = hero->GetComponent<UnitHurt>()) h["health"] = hurt->CurrentHealth();
            out["hero"] = h;
        }
    });
    return true;
}();

}  // namespace
}  // namespace frost
