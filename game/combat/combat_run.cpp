// What combat adds to a run: the headless summary tells which units died and what took
// the hero's hearts (by the name of the thing that struck: "IceShard", "PitSpikes03", ...).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine_modules.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "game/combat/player_dead.h"
#include "game/combat/unit_hurt.h"
#include "game/units/unit_state.h"

namespace frost {
namespace {

// Every unit seen lying dead, once each, also when it has been removed since.
class DeathTally : public fl::System {
public:
    explicit DeathTally(fl::World& w) : world(w) {}
    void AfterFrame() override {
        CountHeroHurts();
        // No unit made and none died since the last look: every dead one is already known.
        if (UnitState::DeathWatch() == watched) return;
        watched = UnitState::DeathWatch();
        for (UnitState* st : world.FindObjectsOfType<UnitState>(true)) {
            if (st->CurrentState() != UNITSTATE::DEATH) continue;
            fl::Entity* e = st->GetEntity();
            bool known = false;
            for (auto& d : dead) known = known || d.ref == e;
            if (!known) dead.push_back({e, e->Name()});
        }
    }
    fl::Json Summary() const {
        fl::Json names = fl::Json::array();
        for (auto& d : dead) names.push_back(d.name);
        fl::Json hurtBy = fl::Json::object();
        for (const auto& [name, n] : heroHurtBy) hurtBy[name] = n;
        return {{"unitsDead", dead.size()}, {"dead", names}, {"heroHurtBy", hurtBy}};
    }

private:
    // A hero takes at most one heart a frame (the invulnerability window), so looking once a
    // frame misses none; a switched-in hero starts its own count.
    void CountHeroHurts() {
        fl::Entity* hero = world.FindWithTag("Player");
        auto* hurt = hero ? hero->GetComponent<frost::UnitHurt>() : nullptr;
        if (!hurt) return;
        if (heroSeen != hero) {
            heroSeen = hero;
            heroHearts = hurt->HeartsLost();
        }
        if (hurt->HeartsLost() == heroHearts) return;
        heroHurtBy[hurt->LastHeartTakenBy()] += hurt->HeartsLost() - heroHearts;
        heroHearts = hurt->HeartsLost();
    }

    struct Dead {
        fl::EntityRef ref;
        std::string name;
    };
    fl::World& world;
    std::vector<Dead> dead;
    uint64_t watched = 0;  // UnitState::DeathWatch() at the last look
    fl::EntityRef heroSeen;
    int heroHearts = 0;
    std::map<std::string, int> heroHurtBy;
};

const fl::ModuleRegistration combatModule("combat", 91, [](fl::World& world, const fl::LaunchOptions&) {
    world.AddSystem<DeathTally>(world);
});

const bool combatSummaryRegistered = [] {
    fl::EngineModules::AddSummary("combat", [](fl::World& world, fl::Json& out) {
        if (auto* tally = world.GetSystem<DeathTally>()) out["combat"] = tally->Summary();
    });
    return true;
}();

}  // namespace
}  // namespace frost
