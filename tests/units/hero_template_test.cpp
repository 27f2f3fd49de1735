// The shipped hero template's probe geometry and masks, played in a small level.
#include <gtest/gtest.h>

#include "engine/core/template.h"
#include "tests/units/unit_rig.h"

using namespace unit_rig;
using fl::Vec2;
using frost::UNITSTATE;

namespace {

class ShippedHero : public RigTest {
protected:
    ShippedHero() { rig.world.AddSystem<fl::AnimationSystem>(rig.world); }

    // The hero from content/templates/Hero.json with its feet at `feet`.
    fl::Entity* Spawn(Vec2 feet) {
        fl::Entity* e = rig.world.Instantiate("Hero", {feet.x, feet.y, 0});
        EXPECT_NE(e, nullptr);
        return e;
    }
    static float ColliderTop(fl::Entity* hero) {
        auto* bc = hero->GetComponent<fl::BoxCollider>();
        return bc->Bounds().Max().y + bc->EdgeRadius();
    }
    static fl::Vec2 Velocity(fl::Entity* hero) { return hero->GetComponent<fl::Body>()->Velocity(); }
    static UNITSTATE State(fl::Entity* hero) { return hero->GetComponent<frost::UnitState>()->CurrentState(); }
    static void Send(fl::Entity* hero, const std::string& op, const fl::OpArg& arg) {
        ASSERT_TRUE(fl::Registry::SendOp(*hero, op, arg)) << op;
    }
};

TEST_F(ShippedHero, HeadRayStaysAboveTheHeroAndLeavesTheFloorAlone) {
    // A floor that takes every blow: the ray must never reach it.
    fl::Entity* floor = rig.Floor("dirt");
    auto* breakableFloor = floor->AddComponent<Breakable>();
    breakableFloor->strength = 1000;
    fl::Entity* hero = Spawn({0, 0});
    rig.Frames(3);
    auto* probe = hero->GetComponentInChildren<frost::VerticalHitRaycast>();
    ASSERT_NE(probe, nullptr);
    EXPECT_GE(probe->GetEntity()->Position().y - 1.0f, ColliderTop(hero) - 1e-4f)
        << "the 1-unit ray ends at or above the collider's top";

    rig.Frames(60);
    EXPECT_EQ(breakableFloor->blows, 0);
    EXPECT_EQ(State(hero), UNITSTATE::IDLE);

    // Something breakable just over the head is within reach.
    fl::Entity* tile = rig.Box("Tile", {0, ColliderTop(hero) + 0.3f + 0.5f}, {2, 1}, kGround, "dirt");
    auto* breakableTile = tile->AddComponent<Breakable>();
    rig.Frames(2);
    EXPECT_EQ(breakableTile->blows, 1);
    EXPECT_EQ(breakableFloor->blows, 0);
}

TEST_F(ShippedHero, RunningWhileJumpingUpThroughAPlankGainsSpeed) {
    rig.Floor("grass");
    // A one-way plank whose left end is just ahead of the hero's front edge.
    rig.Box("Plank", {5.5f, 1.6f}, {10, 0.25f}, kPlatform, "wood", true);
    fl::Entity* hero = Spawn({0, 0});
    rig.Frames(3);
    Send(hero, "OnJump", 1.0f);
    int f = 0;
    for (; f < 20 && hero->Position().y < 0.8f; ++f) rig.Frames(1);
    ASSERT_GT(Velocity(hero).y, 0) << "rising, the head inside the plank's height";
    // Running starts with the plank's end in the front probe: it is no wall.
    Send(hero, "OnMove", Vec2{1, 0});
    rig.Frames(4);
    EXPECT_NEAR(Velocity(hero).x, 6.0f, 0.01f) << "air acceleration brought the run to full speed";
    rig.Frames(40);
    EXPECT_GT(hero->Position().y, 1.6f) << "and landed on the plank";
    EXPECT_EQ(State(hero), UNITSTATE::WALK);
}

}  // namespace
