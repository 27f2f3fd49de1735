// What enemies add to a run's headless summary: how many are still about and how many
// the hero has killed (an enemy counts once, from the blow that took its last heart).
#include <vector>

#include "engine/core/engine_modules.h"
#include "engine/core/world.h"
#include "game/combat/unit_hurt.h"
#include "game/enemies/enemy_actions.h"
#include "game/units/unit_state.h"

namespace frost {
namespace {

class EnemyTally : public fl::System {
public:
    explicit EnemyTally(fl::World& w) : world(w) {}
    void AfterFrame() override {
        alive = 0;
        for (EnemyActions* ai : EnemyActions::All()) {
            fl::Entity* e = ai->GetEntity();
            if (!e || ai->GetWorld() != &world || ai->IsDestroyed() || e->IsDestroyed()) continue;
            if (!Dead(*e)) {
                ++alive;
                continue;
            }
            bool known = false;
            for (const fl::EntityRef& k : killed) known = known || k == e;
            if (!known) killed.push_back(e);
        }
    }
    fl::Json Summary() const { return {{"alive", alive}, {"killed", killed.size()}}; }

private:
    static bool Dead(const fl::Entity& e) {
        auto* hurt = e.GetComponent<UnitHurt>();
        auto* state = e.GetComponent<UnitState>();
        return (hurt && hurt->CurrentHealth() <= 0) || (state && state->CurrentState() == UNITSTATE::DEATH);
    }
    fl::World& world;
    int alive = 0;
    std::vector<fl::EntityRef> killed;  // refs go null once removed; the count stays
};

const fl::ModuleRegistration enemiesModule("enemies", 92, [](fl::World& world, const fl::LaunchOptions&) {
    world.AddSystem<EnemyTally>(world);
});

const bool enemiesSummaryRegistered = [] {
    fl::EngineModules::AddSummary("enemies", [](fl::World& world, fl::Json& out) {
        if (auto* tally = world.GetSystem<EnemyTally>()) out["enemies"] = tally->Summary();
    });
    return true;
}();

}  // namespace
}  // namespace frost
