// Frozen flyers: the shipped flyer drops as a block of ice and flaps again when freed; a
// flyer on a path stops on it while frozen and goes back to it through the waypoint mover.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "game/combat/bee_frost.h"
#include "game/combat/ice_block.h"
#include "game/world/moving_on_path.h"
#include "game/world/moving_to_waypoint.h"
#include "tests/combat/combat_rig.h"

using namespace combat_rig;
using frost::UNITSTATE;

namespace {

// Looks only at direct children and returns the first one carrying an IceBlock, or null when there
// is none. Callers that dereference the result at once rely on the ice still hanging on the
// entity.
frost::IceBlock* IceOf(fl::Entity* e) {
    for (fl::Entity* c : e->Children())
        if (auto* b = c->GetComponent<frost::IceBlock>()) return b;
    return nullptr;
}

}  // namespace

TEST(FrozenFlyer, DropsAsABlockOfIceAndFlapsAgainWhenFreed) {
    unit_rig::Rig rig;
    rig.world.AddSystem<fl::AnimationSystem>(rig.world);
    rig.Floor();
    fl::Entity* flyer = rig.world.Instantiate("Flyer", {0, 3, 0});
    ASSERT_NE(flyer, nullptr);
    auto* frost = flyer->GetComponent<frost::BeeFrost>();
    ASSERT_NE(frost, nullptr) << "the shipped flyer freezes as a flyer";
    auto* state = flyer->GetComponent<frost::UnitState>();
    // Sixty frames are 1.2 s. The height read afterwards also places the snowball level with the
    // flyer.
    rig.Frames(60);
    const float hovering = flyer->Position().y;
    EXPECT_GT(hovering, 1.5f) << "it keeps itself up by flapping";

    fl::Entity* snowball = rig.world.CreateEntity("Snowball");
    snowball->SetPosition({-1, hovering, 0});
    ASSERT_TRUE(frost->Frost(snowball));
    EXPECT_EQ(state->CurrentState(), UNITSTATE::FREEZED);
    EXPECT_FALSE(flyer->GetComponent<fl::Animator>()->Enabled());
    ASSERT_NE(IceOf(flyer), nullptr);
    auto* body = flyer->GetComponent<fl::Body>();
    // Holds the highest upward speed seen after any frame. Falling speeds are negative and
    // std::max drops them, so a value of exactly 0 after the loop means that no frame ended with
    // the flyer moving up.
    float rising = 0;
    for (int i = 0; i < 75; ++i) {  // 1.5 s of its thaw time
        rig.Frames(1);
        rising = std::max(rising, body->Velocity().y);
    }
    EXPECT_EQ(rising, 0.0f) << "no wing beat while frozen";
    EXPECT_LT(flyer->Position().y, 0.0f) << "dropped to the floor";
    EXPECT_EQ(state->CurrentState(), UNITSTATE::FREEZED);

    // Breaking the ice frees it at once; its wings beat again.
    EXPECT_TRUE(IceOf(flyer)->Hit(snowball));
    EXPECT_NE(state->CurrentState(), UNITSTATE::FREEZED);
    EXPECT_TRUE(flyer->GetComponent<fl::Animator>()->Enabled());
    // Carries on with the same peak, still 0 if nothing beat while frozen, and stops early once a
    // beat brings it to 1. The limit of 60 frames gives the wings 1.2 s to start again.
    for (int i = 0; i < 60 && rising < 1; ++i) {
        rig.Frames(1);
        rising = std::max(rising, body->Velocity().y);
    }
    EXPECT_GT(rising, 1.0f);
}

class FlyerOnAPath : public CombatTest {};

TEST_F(FlyerOnAPath, StopsWhileFrozenThenFliesToAWaypointAndResumesItsRoute) {
    rig.Floor();
    frost::BeeFrost* bee = nullptr;
    frost::MovingOnPath* path = nullptr;
    frost::MovingToWaypoint* waypoint = nullptr;
    Fighter f = Make({0, 2}, {.layer = kEnemy});
    // Kept inactive while the components are added and filled in, then switched on once the
    // routes, the route to restore and the waypoints are all in place.
    f.e->SetActive(false);
    bee = f.e->AddComponent<frost::BeeFrost>();
    bee->frostBlock = fl::Template::FromJson("TestFrostBlock", fl::Json::parse(R"({
        "name": "FrostBlock", "components": [
            {"type": "BoxCollider", "size": [1.0, 1.0], "offset": [0, 0.5]},
            {"type": "IceBlock", "freezeTime": 3}
        ]})"));
    // Differs from route 0, on which the flight starts, so the end of the test can tell a restored
    // route from the old one simply carrying on.
    bee->routeToRestore = 1;
    path = f.e->AddComponent<frost::MovingOnPath>();
    for (int i = 0; i < 2; ++i) {
        fl::Entity* route = rig.world.CreateEntity("Route" + std::to_string(i));
        // Route 0 gets points at x = 0 to 3 and route 1 at x = 10 to 13 (i = 1, m = 2 gives 12),
        // all at height 2. The gap makes the x position alone show which route is being flown.
        for (int m = 0; m < 4; ++m) rig.world.CreateEntity("P", route)->SetPosition({10.0f * i + m, 2, 0});
        path->routes.push_back(route);
    }
    path->speedModifier = 0.2f;
    waypoint = f.e->AddComponent<frost::MovingToWaypoint>();
    waypoint->SetWaypoints({rig.world.CreateEntity("Perch")});
    waypoint->SetEnabled(false);
    f.e->SetActive(true);
    rig.Frames(20);
    const float x = f.e->Position().x;
    EXPECT_GT(x, 0.1f) << "on its way along route 0";

    ASSERT_TRUE(bee->Frost(Source(-2, 2)));
    EXPECT_FALSE(path->Enabled());
    // As many frames as took it more than 0.1 along the route before, so a path still carrying it
    // would be expected to exceed the 0.05 allowed here.
    rig.Frames(20);
    EXPECT_NEAR(f.e->Position().x, x, 0.05f) << "the path no longer carries it";

    // Freeing hands the flyer to the waypoint mover, not straight back to its path. The two movers
    // are never both on at the points checked here.
    ASSERT_TRUE(IceOf(f.e)->Hit(Source(-2, 2)));  // freed
    EXPECT_TRUE(waypoint->Enabled());
    EXPECT_FALSE(path->Enabled());

    bee->EnablePath();  // designers wire this to the waypoint mover's arrival
    EXPECT_TRUE(path->Enabled());
    EXPECT_FALSE(waypoint->Enabled());
    EXPECT_EQ(path->routeToGo, 1);
    rig.Frames(5);
    EXPECT_GE(f.e->Position().x, 10.0f) << "back on the route it was given";
}
