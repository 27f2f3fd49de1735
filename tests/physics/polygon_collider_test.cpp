// Convex polygon colliders: their shape in queries and contacts, the enabled flag, a
// material changed on live fixtures, and outlines that cannot be built.
#include <gtest/gtest.h>
#include <box2d/box2d.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

// Checks polygon colliders through real physics queries and the Box2D fixtures built from them. A
// helper puts a three-point ramp into a fresh world, and each test then queries it, swaps its
// material or replaces its outline. The queries run without an explicit Sync, while the tests that
// look at fixtures call it first.
struct PolygonWorld {
    fl::World world;
    // Members initialise in declaration order, so world has to stay above physics, whose
    // initialiser uses it.
    fl::PhysicsWorld* physics = world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
    fl::PolygonCollider* Ramp(fl::Vec2 at) {
        fl::Entity* e = world.CreateEntity("Ramp");
        e->SetPosition({at.x, at.y, 0});
        auto* c = e->AddComponent<fl::PolygonCollider>();
        c->SetPoints({{-1, 0}, {1, 0}, {1, 1}});  // rises to the right
        return c;
    }
};

}  // namespace

TEST(PolygonCollider, QueriesMeetItsSlopeAndSkipItWhenDisabled) {
    PolygonWorld w;
    fl::PolygonCollider* ramp = w.Ramp({0, 0});
    fl::RaycastHit hit = w.physics->Raycast({0, 3}, {0, -1}, 5);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);  // halfway up the slope
    // The slope runs along (2, 1), so its outward unit normal is (-1, 2) / sqrt(5), about
    // (-0.4472, 0.8944).
    EXPECT_NEAR(hit.normal.x, -0.4472f, 1e-3f);
    // At x = 0.8 the slope is 0.9 high, so this box lies inside. At x = -0.8 it is 0.1 high, so
    // the next box misses although it is within the ramp's bounding rectangle.
    EXPECT_EQ(w.physics->OverlapBox({0.8f, 0.2f}, {0.1f, 0.1f}).size(), 1u);
    EXPECT_TRUE(w.physics->OverlapBox({-0.8f, 0.8f}, {0.1f, 0.1f}).empty());  // above the slope
    ramp->SetEnabled(false);
    EXPECT_FALSE(w.physics->Raycast({0, 3}, {0, -1}, 5));
    ramp->SetEnabled(true);
    EXPECT_TRUE(w.physics->Raycast({0, 3}, {0, -1}, 5));
}

TEST(PolygonCollider, ANewMaterialReachesItsLiveFixtures) {
    PolygonWorld w;
    fl::PolygonCollider* ramp = w.Ramp({0, 0});
    w.physics->Sync();
    ASSERT_EQ(ramp->Fixtures().size(), 1u);
    auto ice = std::make_shared<fl::PhysicsMaterial>();
    ice->friction = 0.02f;
    ice->bounciness = 0.1f;
    ramp->SetMaterial(ice);
    // No Sync follows SetMaterial, so the new values must show without one.
    EXPECT_FLOAT_EQ(ramp->Fixtures()[0]->GetFriction(), 0.02f);
    EXPECT_FLOAT_EQ(ramp->Fixtures()[0]->GetRestitution(), 0.1f);
}

TEST(PolygonCollider, ConcaveOrTooManyPointsBuildNothingAndSaySo) {
    const std::vector<std::vector<fl::Vec2>> bad = {
        {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}},                                      // a notch
        {{0, 0}, {1, 0}, {2, 0.2f}, {3, 0.6f}, {3.5f, 1}, {3.7f, 2}, {3.6f, 3}, {3, 4}, {0, 4}},  // nine
        {{0, 0}, {1, 0}},
    };
    for (const auto& outline : bad) {
        PolygonWorld w;
        fl::LogCapture log;
        fl::PolygonCollider* c = w.Ramp({0, 0});
        c->SetPoints(outline);
        w.physics->Sync();
        EXPECT_TRUE(c->Fixtures().empty());
        // The count spans both SetPoints and Sync, so a bad outline must be reported exactly once.
        EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 1);
    }
    EXPECT_TRUE(fl::PolygonCollider::IsConvex({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));  // clockwise is fine
}
