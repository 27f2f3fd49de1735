// The run summary's count of enemies: those still about and those killed, kept right as
// enemies are made, die and are freed, and blind to another world's.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/engine_modules.h"
#include "engine/core/world.h"
#include "game/combat/unit_hurt.h"
#include "game/enemies/enemy_actions.h"
#include "game/units/unit_state.h"

namespace {

TEST(EnemyTally, CountsTheLivingAndTheKilledAsEnemiesComeDieAndGo) {
    fl::World other;  // made first: the world under test is the current one
    other.CreateEntity("Elsewhere")->AddComponent<frost::EnemyActions>();
    auto owned = std::make_unique<fl::World>();
    fl::World& world = *owned;
    fl::LaunchOptions options;
    options.headless = true;
    fl::EngineModules::InstallAll(world, options);
    // Inactive, so nothing but the tally looks at them.
    auto enemy = [&](const char* name) {
        fl::Entity* e = world.CreateEntity(name);
        e->SetActive(false);
        e->AddComponent<frost::EnemyActions>();
        e->AddComponent<frost::UnitState>();
        return e->AddComponent<frost::UnitHurt>();
    };
    auto tally = [&] {
        world.Frame(0.01f);
        fl::Json summary = fl::Json::object();
        fl::EngineModules::WriteSummary(world, summary);
        return std::pair{summary["enemies"].value("alive", -1), summary["enemies"].value("killed", -1)};
    };
    using Counts = std::pair<int, int>;
    frost::UnitHurt* a = enemy("A");
    frost::UnitHurt* b = enemy("B");
    EXPECT_EQ(tally(), (Counts{2, 0}));
    a->SetCurrentHealth(0);
    EXPECT_EQ(tally(), (Counts{1, 1})) << "no hearts left";
    world.Destroy(a->GetEntity());
    EXPECT_EQ(tally(), (Counts{1, 1})) << "a killed enemy stays counted once it is gone";
    enemy("C");
    b->GetEntity()->GetComponent<frost::UnitState>()->SetCurrentState(frost::UNITSTATE::DEATH);
    EXPECT_EQ(tally(), (Counts{1, 2})) << "one made, one dead by its state";
    EXPECT_EQ(tally(), (Counts{1, 2})) << "the dead count once";
    owned.reset();
    fl::EngineModules::ShutdownAll();
}

}  // namespace
