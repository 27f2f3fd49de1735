// The shipped hero on the things it can break: landing on a crate, a ground block or a
// frozen enemy's block of ice leaves it whole (the hero sinks a little into what it lands
// on, and its feet then reach into it), while a jump into it from below still breaks it.
#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "game/combat/ice_block.h"
#include "game/combat/ice_block_basic.h"
#include "game/combat/unit_frost.h"
#include "game/world/destructable_misc.h"
#include "tests/units/unit_rig.h"

using namespace unit_rig;

namespace {

struct Case {
    const char* name;
    // Places the thing with its bottom at y = `bottom` over x = 0; returns what breaks.
    std::function<fl::Entity*(fl::World&, float bottom)> make;
};

fl::Entity* Crate(fl::World& w, float bottom) { return w.Instantiate("Crate", {0, bottom + 0.48f, 0}); }

fl::Entity* HeldGroundBlock(fl::World& w, float bottom) {
    fl::Entity* e = w.Instantiate("GroundBlock", {0, bottom + 0.5f, 0});
    e->GetComponent<fl::Body>()->SetGravityScale(0);  // hangs where it is put
    return e;
}

// The frost dummy (a slime without a hurt component), encased: the feet, sunk into the
// ice, reach the dummy and find its block of ice among its children.
fl::Entity* FrozenEnemy(fl::World& w, float bottom) {
    fl::Entity* dummy = w.Instantiate("FrostDummy", {0, bottom, 0});
    w.Frame(0.02f);  // its components find each other on their first frame
    auto* frost = dummy->GetComponent<frost::UnitFrost>();
    fl::Entity* snowball = w.CreateEntity("Snowball");
    snowball->SetPosition({-2, bottom, 0});
    frost->Frost(snowball);
    dummy->GetComponent<fl::Body>()->SetGravityScale(0);
    for (fl::Entity* c : dummy->Children())
        if (c->GetComponent<frost::IceBlock>()) return c;
    return nullptr;
}

// A loose ice chunk frozen by a snowball: solid ice to stand on.
// It is frozen out of the hero's reach and then put in place: an unfrozen chunk over the
// hero's head would be broken by it at once.
fl::Entity* FrozenChunk(fl::World& w, float bottom) {
    fl::Entity* chunk = w.Instantiate("IceChunk", {50, bottom + 0.22f, 0});
    chunk->GetComponent<fl::Body>()->SetGravityScale(0);
    w.Frame(0.02f);
    fl::Entity* snowball = w.CreateEntity("Snowball");
    snowball->SetPosition({48, bottom, 0});
    chunk->GetComponent<frost::IceBlockBasic>()->Frost(snowball);
    chunk->SetPosition({0, bottom + 0.22f, 0});
    return chunk;
}

class StandingOnBreakables : public RigTest, public ::testing::WithParamInterface<Case> {
protected:
    StandingOnBreakables() { rig.world.AddSystem<fl::AnimationSystem>(rig.world); }
};

}  // namespace

TEST_P(StandingOnBreakables, LandingLeavesItWholeAndAJumpFromBelowBreaksIt) {
    rig.Floor("dirt");
    fl::EntityRef below = GetParam().make(rig.world, 0.0f);
    ASSERT_TRUE(below);
    // Dropped from 8 units up, it lands fast enough to sink in with its feet live.
    fl::Entity* hero = rig.world.Instantiate("Hero", {0, 9.0f, 0});
    ASSERT_NE(hero, nullptr);
    rig.Frames(90);
    EXPECT_TRUE(below) << "broken by the hero landing on it";
    EXPECT_NEAR(hero->Position().y, 1.0f, 0.1f) << "stands on it";

    // The same thing just over its head: the head probe breaks it.
    auto* bc = hero->GetComponent<fl::BoxCollider>();
    fl::EntityRef above = GetParam().make(rig.world, bc->Bounds().Max().y + bc->EdgeRadius() + 0.3f);
    for (int i = 0; i < 5 && above; ++i) rig.Frames(1);
    EXPECT_FALSE(above) << "not broken from below";
}

INSTANTIATE_TEST_SUITE_P(Things, StandingOnBreakables,
                         ::testing::Values(Case{"Crate", Crate}, Case{"GroundBlock", HeldGroundBlock},
                                           Case{"FrozenEnemy", FrozenEnemy},
                                           Case{"FrozenChunk", FrozenChunk}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(StandingOnBreakables, AFallingBlocksFeetStillSmashWhatItLandsOn) {
    Rig rig;
    rig.Floor("dirt");
    fl::EntityRef crate = Crate(rig.world, 0);
    fl::Entity* block = rig.world.CreateEntity("FallingBlock");
    block->SetPosition({0, 1.5f, 0});
    block->AddComponent<fl::Body>()->SetGravityScale(0);
    block->AddComponent<fl::BoxCollider>()->SetSize({0.96f, 0.96f});
    fl::Entity* feet = rig.world.CreateEntity("Feet", block);
    feet->SetLocalPosition({0, -0.5f, 0});
    rig.Frames(1);
    EXPECT_TRUE(crate->GetComponent<frost::DestructableMisc>()->Hit(feet)) << "not a unit standing on it";
}
