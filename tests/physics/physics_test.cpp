// Behaviour of the physics layer on real Box2D bodies.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

using namespace fl;

namespace {

// Records every contact callback with the step it arrived in.
struct Recorder : Component {
    // Points at the fixture's step counter, which must outlive the recorder's use of it. Left
    // null, events are logged as step 0, which is enough for tests that only count them.
    int* step = nullptr;
    std::vector<std::string> events;
    std::vector<Collision> begins;
    // Counts the events that start with the prefix: rfind with position 0 can match only at the
    // beginning, so "enter" matches "enter Mover @21" but not an entity whose name contains that
    // word.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (auto& e : events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // Builds entries such as "enter Mover @21". Tests read the step back from the text after the
    // first '@', so entity names must not contain that character.
    void Add(const std::string& what, Collider& c) {
        events.push_back(what + " " + c.GetEntity()->Name() + " @" + std::to_string(step ? *step : 0));
    }
    void OnTriggerEnter(Collider& c) override { Add("enter", c); }
    void OnTriggerStay(Collider& c) override { Add("stay", c); }
    void OnTriggerExit(Collider& c) override { Add("exit", c); }
    void OnCollisionBegin(const Collision& c) override {
        // The collider field of a Collision is the other side as seen by the receiver, so the log
        // names what was touched, not the owner of this recorder.
        Add("begin", *c.collider);
        // A copy is kept so that normals and contact points can be examined after the step has
        // finished.
        begins.push_back(c);
    }
    void OnCollisionEnd(const Collision& c) override { Add("end", *c.collider); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Layer names are shared by the whole process, not held by the world. They are reset here
        // and again in TearDown, so neither earlier nor later tests see the names 8 and 9 given
        // below.
        Layers::ResetToDefaults();
        Layers::SetName(8, "Ground");
        Layers::SetName(9, "Ghost");
        physics = world.AddSystem<PhysicsWorld>(world, PhysicsSettings{});
    }
    void TearDown() override { Layers::ResetToDefaults(); }

    // A box entity; with `type` it gets a Body, else its collider stands alone (static).
    BoxCollider* Box(const std::string& name, Vec2 pos, Vec2 size, const BODYTYPE* type = nullptr,
                     float radius = 0) {
        Entity* e = world.CreateEntity(name);
        e->SetPosition({pos.x, pos.y, 0});
        // The type comes by pointer so that null can mean "no Body at all", which differs from a
        // Body whose type is STATIC.
        if (type) e->AddComponent<Body>()->SetBodyType(*type);
        auto* c = e->AddComponent<BoxCollider>();
        c->SetSize(size);
        // The edge radius extends the box outwards beyond its size: a height of 1 with a radius of
        // 0.1 puts the top at 0.6, not 0.5.
        c->SetEdgeRadius(radius);
        return c;
    }
    BoxCollider* Dynamic(const std::string& name, Vec2 pos, Vec2 size = {1, 1}) {
        // Box takes an address, so the constant needs storage of its own.
        static const BODYTYPE dyn = BODYTYPE::DYNAMIC;
        return Box(name, pos, size, &dyn);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            // The counter goes up before the step runs, and the steps run one at a time, so a
            // callback raised during the first step is logged as @1.
            ++step;
            world.PhysicsSteps(1);
        }
    }

    World world;
    PhysicsWorld* physics = nullptr;
    int step = 0;
};

// Reads the entity's position, not the body's, so checks made with it also cover the pose being
// written back after a step.
Vec2 Pos(Collider* c) { return c->GetEntity()->Position().xy(); }

// ---- rays -----------------------------------------------------------------------------

TEST_F(PhysicsTest, RaysHitTheRoundedSurfaceOfABoxWithEdgeRadius) {
    // The box reaches x = 1 and y = 0.5, and the radius adds 0.1 all round. A ray from y = 5
    // therefore travels 5 - 0.6 = 4.4, and one from x = 5 travels 5 - 1.1 = 3.9. The diagonal ray
    // aims at the corner (1, 0.5), 2 * sqrt(2) away, and stops one radius earlier.
    BoxCollider* box = Box("Box", {0, 0}, {2, 1}, nullptr, 0.1f);
    const float diag = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Vec2 origin, dir;
        float distance;
        Vec2 point, normal;
    } cases[] = {
        {"down onto the top", {0, 5}, {0, -1}, 4.4f, {0, 0.6f}, {0, 1}},
        {"from the right", {5, 0}, {-1, 0}, 3.9f, {1.1f, 0}, {1, 0}},
        {"onto a rounded corner", {3, 2.5f}, {-1, -1}, 2 * std::sqrt(2.0f) - 0.1f, {1 + 0.1f * diag, 0.5f + 0.1f * diag},
         {diag, diag}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit = physics->Raycast(c.origin, c.dir, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider, box);
        EXPECT_EQ(hit.entity, box->GetEntity());
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        // The fraction is relative to the maximum distance of 10 passed to the ray. The diagonal
        // direction {-1, -1} is not of unit length, so the distance must not be measured in
        // multiples of it.
        EXPECT_NEAR(hit.fraction, c.distance / 10, 1e-5f);
        EXPECT_NEAR(hit.point.x, c.point.x, 1e-4f);
        EXPECT_NEAR(hit.point.y, c.point.y, 1e-4f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
    }
    // Just short of the rounded surface: nothing.
    EXPECT_FALSE(physics->Raycast({0, 5}, {0, -1}, 4.39f));
    // Over the corner the ray meets the arc, lower than the flat top.
    RaycastHit arc = physics->Raycast({1.09f, 5}, {0, -1}, 10);
    ASSERT_TRUE(arc);
    // x = 1.09 lies 0.09 past the centre of the corner arc at x = 1. The height of the arc there
    // is sqrt(0.01 - 0.0081), about 0.044, so the hit is near y = 0.544 instead of 0.6.
    EXPECT_NEAR(arc.point.y, 0.5f + std::sqrt(0.01f - 0.09f * 0.09f), 1e-4f);
}

TEST_F(PhysicsTest, RayStartingInsideAColliderHitsItAtDistanceZero) {
    BoxCollider* box = Box("Box", {0, 0}, {1, 1}, nullptr, 0.1f);
    // The last origin is above the box's own half height of 0.5 but below the rounded surface at
    // 0.6, so the rounding counts as solid too.
    for (Vec2 origin : {Vec2{0, 0}, Vec2{0.3f, -0.2f}, Vec2{0, 0.55f} /* inside the rounding */}) {
        RaycastHit hit = physics->Raycast(origin, {1, 0}, 5);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider, box);
        EXPECT_EQ(hit.distance, 0);
        EXPECT_EQ(hit.fraction, 0);
        EXPECT_EQ(hit.point, origin);
        // There is no surface to take a normal from when the ray starts inside, so the normal is
        // the ray's direction reversed.
        EXPECT_EQ(hit.normal, (Vec2{-1, 0}));
    }
}

TEST_F(PhysicsTest, RaycastAllOrdersHitsByDistanceAndHonoursTheMask) {
    // The boxes are created out of order, so a result that merely followed creation order would
    // fail.
    BoxCollider* far = Box("Far", {6, 0}, {1, 1});
    BoxCollider* near = Box("Near", {2, 0}, {1, 1});
    BoxCollider* mid = Box("Mid", {4, 0}, {1, 1});
    BoxCollider* ghost = Box("Ghost", {3, 0}, {0.5f, 0.5f});
    ghost->GetEntity()->SetLayer(9);

    // The direction has length 2, yet the distances stay in world units: the near box at x = 2 has
    // its face at 1.5. The ghost at x = 3 lies between near and mid but is on layer 9, which this
    // mask leaves out.
    auto hits = physics->RaycastAll({0, 0}, {2, 0}, 10, LayerMask::Of(0));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_EQ(hits[1].collider, mid);
    EXPECT_EQ(hits[2].collider, far);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hits[1].distance, 3.5f, 1e-5f);
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-5f);

    // Without a mask the ghost is reported as well, making four.
    EXPECT_EQ(physics->RaycastAll({0, 0}, {1, 0}, 10).size(), 4u);
    EXPECT_EQ(physics->Raycast({0, 0}, {1, 0}, 10).collider, near);
    EXPECT_EQ(physics->Raycast({0, 0}, {1, 0}, 10, LayerMask::Of(9)).collider, ghost);
    EXPECT_TRUE(physics->RaycastAll({0, 0}, {0, 1}, 10).empty());
    // 1.4 ends just short of the near face at 1.5; the next check shows that an empty mask matches
    // nothing.
    EXPECT_FALSE(physics->Raycast({0, 0}, {1, 0}, 1.4f));
    EXPECT_FALSE(physics->Raycast({0, 0}, {1, 0}, 10, LayerMask()));
}

// ---- boxes ----------------------------------------------------------------------------

TEST_F(PhysicsTest, BoxQueriesTestExactShapesNotFattenedProxies) {
    // Two unit boxes touch when their centres are 1 apart, so 1.01 leaves a gap of 0.01. The
    // rounded box reaches 0.1 further, which moves that limit to 1.1. Touching exactly counts as
    // an overlap.
    BoxCollider* sharp = Box("Sharp", {0, 0}, {1, 1});
    BoxCollider* round = Box("Round", {0, 10}, {1, 1}, nullptr, 0.1f);
    struct Case {
        const char* what;
        Vec2 center;
        Collider* expected;
    } cases[] = {
        {"misses a sharp box by 0.01", {1.01f, 0}, nullptr},
        {"overlaps a sharp box by 0.01", {0.99f, 0}, sharp},
        {"touches a sharp box", {1.0f, 0}, sharp},
        {"misses the rounding by 0.01", {1.11f, 10}, nullptr},
        {"overlaps the rounding by 0.01", {1.09f, 10}, round},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto over = physics->OverlapBox(c.center, {1, 1});
        // A cast of length zero must agree with the overlap test, and reports distance 0 when the
        // box already overlaps at its start.
        RaycastHit cast = physics->BoxCast(c.center, {1, 1}, 0, {1, 0}, 0);
        if (c.expected) {
            ASSERT_EQ(over.size(), 1u);
            EXPECT_EQ(over[0], c.expected);
            EXPECT_EQ(cast.collider, c.expected);
            EXPECT_EQ(cast.distance, 0);
        } else {
            EXPECT_TRUE(over.empty());
            EXPECT_FALSE(cast);
        }
    }
    // The near miss is inside the fattened proxy: Box2D's own query would report it.
    struct Count : b2QueryCallback {
        int n = 0;
        // Returning true tells Box2D to go on with the query, so n counts every fixture whose
        // proxy meets the box.
        bool ReportFixture(b2Fixture*) override { return ++n, true; }
    } count;
    b2AABB aabb;
    // These are the bounds of the unit box centred at x = 1.01, the case that missed the sharp box
    // above.
    aabb.lowerBound = {0.51f, -0.5f};
    aabb.upperBound = {1.51f, 0.5f};
    physics->Native()->QueryAABB(&count, aabb);
    EXPECT_EQ(count.n, 1);
}

TEST_F(PhysicsTest, OverlapBoxListsEveryOverlappingColliderNearestFirst) {
    // A is created first but its centre is 1.2 away against 0.7 for B, so expecting B first rules
    // out creation order.
    BoxCollider* a = Box("A", {1.2f, 0}, {1, 1});
    BoxCollider* b = Box("B", {-0.7f, 0}, {1, 1});
    Box("Away", {5, 0}, {1, 1});
    auto over = physics->OverlapBox({0, 0}, {2, 2}, 0);
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(over[0], b);
    EXPECT_EQ(over[1], a);
    // Turned by 45 degrees the box reaches further along x.
    EXPECT_EQ(physics->OverlapBox({3.2f, 0}, {2, 2}, 45).size(), 1u);
    // "Away" begins at x = 4.5. Unturned, the query box ends at 3.2 + 1 = 4.2 and misses; turned
    // by 45 degrees its corner reaches 3.2 + 1.414, about 4.61, and meets it.
    EXPECT_TRUE(physics->OverlapBox({3.2f, 0}, {2, 2}, 0).empty());
    // A swept box stops at the first collider in its way.
    RaycastHit swept = physics->BoxCast({3, 0}, {0.5f, 0.5f}, 0, {1, 0}, 5);
    ASSERT_TRUE(swept);
    EXPECT_EQ(swept.collider->GetEntity()->Name(), "Away");
    // The leading face starts at 3.25 and the target face is at 4.5, which leaves 1.25 to travel.
    // The tolerance is wider than for rays.
    EXPECT_NEAR(swept.distance, 1.25f, 0.02f);
}

// ---- structure: bodies, children, mirror, scale, transform writes -----------------------

TEST_F(PhysicsTest, CollidersBelongToTheNearestBodyAndFollowMirrorAndScale) {
    Entity* unit = world.CreateEntity("Unit");
    unit->SetPosition({10, 0, 0});
    Body* body = unit->AddComponent<Body>();
    body->SetGravityScale(0);
    auto* own = unit->AddComponent<BoxCollider>();
    // The offset is local to the entity: with the unit at x = 10 the box centre is at 10.5.
    own->SetOffset({0.5f, 0});
    Entity* hand = world.CreateEntity("Hand", unit);
    hand->SetLocalPosition({2, 0, 0});
    // The hand has no Body of its own, so its collider joins the body of the parent. Its centre is
    // at 10 + 2 = 12 and, being 0.5 wide, its right face is at 12.25.
    auto* handBox = hand->AddComponent<BoxCollider>();
    handBox->SetSize({0.5f, 0.5f});

    EXPECT_EQ(handBox->AttachedBody(), body);
    EXPECT_EQ(handBox->BodyEntity(), unit);
    EXPECT_NEAR(own->Bounds().center.x, 10.5f, 1e-5f);
    RaycastHit hit = physics->Raycast({20, 0}, {-1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, handBox);
    EXPECT_EQ(hit.entity, unit);  // the body's entity, not the child's
    EXPECT_EQ(hit.body, body);
    EXPECT_NEAR(hit.point.x, 12.25f, 1e-4f);

    // A half turn about y mirrors the offset and the child.
    unit->SetEuler({0, 180, 0});
    // The offset now points the other way: 10 - 0.5 = 9.5. The hand likewise moves to x = 8, so a
    // ray from the left meets its face at 7.75.
    EXPECT_NEAR(own->Bounds().center.x, 9.5f, 1e-5f);
    hit = physics->Raycast({0, 0}, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, handBox);
    EXPECT_NEAR(hit.point.x, 7.75f, 1e-4f);

    // Scale stretches size and offset; the bounds exclude the edge radius.
    unit->SetEuler({0, 0, 0});
    unit->SetLocalScale({2, 1, 1});
    own->SetEdgeRadius(0.1f);
    fl::Box b = own->Bounds();
    // The offset is scaled with the box: 10 + 0.5 * 2 = 11, and the width of 1 becomes 2.
    EXPECT_NEAR(b.center.x, 11, 1e-5f);
    EXPECT_NEAR(b.Size().x, 2, 1e-5f);
    EXPECT_NEAR(b.Size().y, 1, 1e-5f);
    // The ray does see the edge radius: it meets the top at 0.5 + 0.1 although the bounds above
    // still report a height of 1.
    EXPECT_NEAR(physics->Raycast({11, 5}, {0, -1}, 10).point.y, 0.6f, 1e-4f);
}

TEST_F(PhysicsTest, WritingAPositionMovesTheBodyAtOnceAndStepsWritePosesBack) {
    BoxCollider* box = Dynamic("Box", {0, 0});
    // The write goes to the entity, and the queries below run before any step, so the body and the
    // query index must both follow it at once. The second ray checks that nothing is left at the
    // old place.
    box->GetEntity()->SetPosition({5, 0, 0});
    RaycastHit hit = physics->Raycast({5, 5}, {0, -1}, 10);
    ASSERT_TRUE(hit);  // no step needed
    EXPECT_EQ(hit.collider, box);
    EXPECT_FALSE(physics->Raycast({0, 5}, {0, -1}, 10));

    Steps(10);
    Vec2 p = Pos(box);
    EXPECT_NEAR(p.x, 5, 1e-5f);
    EXPECT_LT(p.y, -0.1f);  // fell under gravity
    // The body, the entity and the collider's bounds must agree after the steps, not just the
    // first two.
    EXPECT_NEAR(box->Bounds().center.y, p.y, 1e-5f);
    EXPECT_LT(box->AttachedBody()->Velocity().y, -1.0f);
}


// Box2D weighs a body by its fixtures only; the authored mass (and so gravity, which acts in
// proportion to it) must hold through every change of colliders, and without any.
TEST(Body, AuthoredMassAndGravityHoldWithOrWithoutColliders) {
    // Each case sets a mass, changes the entity, then weighs it three ways: by the reported mass,
    // by its fall under gravity and by its answer to an impulse. With no mass authored, a 2 by 2
    // box weighs its area, 4, and a body without colliders weighs 1.
    struct Case {
        const char* name;
        float mass;      // authored; 0 = from the colliders
        float expected;  // what the body weighs at the end
        void (*change)(Entity*);
    } cases[] = {
        {"NoCollider", 0.1f, 0.1f, [](Entity*) {}},
        {"NoColliderNoMass", 0, 1, [](Entity*) {}},
        {"ColliderAdded", 0.1f, 0.1f, [](Entity* e) { e->AddComponent<BoxCollider>()->SetSize({2, 2}); }},
        {"ColliderAddedThenDisabled", 0.1f, 0.1f,
         [](Entity* e) {
             auto* c = e->AddComponent<BoxCollider>();
             c->SetSize({2, 2});
             // The step in between lets the collider take part in the simulation before it is
             // switched off, so this case covers losing a live collider and not one that was never
             // used.
             e->GetWorld()->PhysicsSteps(1);
             c->SetEnabled(false);
         }},
        {"MassFromTheCollider", 0, 4, [](Entity* e) { e->AddComponent<BoxCollider>()->SetSize({2, 2}); }},
        {"RotationFrozen", 0.1f, 0.1f, [](Entity* e) { e->GetComponent<Body>()->SetFreezeRotation(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.AddSystem<PhysicsWorld>(w, PhysicsSettings{});
        Entity* e = w.CreateEntity("Piece");
        e->SetPosition({0, 100, 0});
        auto* body = e->AddComponent<Body>();
        // The mass is set before the case makes its change, so adding a collider afterwards must
        // not replace it.
        body->SetMass(c.mass);
        body->SetGravityScale(1.5f);
        c.change(e);
        w.PhysicsSteps(1);
        EXPECT_NEAR(body->Mass(), c.expected, 1e-4f);
        float before = body->Velocity().y;
        w.PhysicsSteps(10);
        // With a fixed step of 0.02 the speed changes by 9.81 * 1.5 * 10 * 0.02, about 2.94,
        // whatever the mass is.
        EXPECT_NEAR(body->Velocity().y - before, -9.81f * 1.5f * 10 * Time::FixedDeltaTime(), 1e-3f);
        body->SetVelocity({0, 0});
        // An impulse divided by the mass is the change of speed. For the body of mass 4 the
        // impulse is 4, giving 1 upwards, less about 0.29 of gravity during the step that follows.
        body->AddImpulse({0, c.expected});  // one unit of speed for the mass it should have
        w.PhysicsSteps(1);
        EXPECT_NEAR(body->Velocity().y, 1 - 9.81f * 1.5f * Time::FixedDeltaTime(), 1e-3f);
    }
}

TEST_F(PhysicsTest, QueriesFollowEveryWayACollidersShapeOrPlaceChanges) {
    // Queries keep their own index of the fixtures: each change below must reach it.
    BoxCollider* box = Dynamic("Box", {0, 0});
    Body* body = box->AttachedBody();
    body->SetGravityScale(0);
    // Drops a ray from y = 5 at the given x and compares the collider, so a hit on something else
    // would not count.
    auto hitsAt = [&](float x) { return physics->Raycast({x, 5}, {0, -1}, 10).collider == box; };

    body->SetVelocity({50, 0});  // one unit per step
    Steps(3);
    EXPECT_TRUE(hitsAt(3)) << "moved by the steps";
    EXPECT_FALSE(hitsAt(0));
    body->SetVelocity({0, 0});
    box->GetEntity()->SetPosition({-20, 0, 0});
    EXPECT_TRUE(hitsAt(-20)) << "moved by writing its position";
    box->SetSize({6, 1});
    // The box now spans -23 to -17. The ray at -17.8 is outside the old right edge at -19.5, so it
    // can hit only if the new size has reached the index.
    EXPECT_TRUE(hitsAt(-17.8f)) << "grown";
    body->SetBodyType(BODYTYPE::STATIC);
    box->GetEntity()->SetPosition({40, 0, 0});
    EXPECT_TRUE(hitsAt(42)) << "static now, then moved";
    body->SetBodyType(BODYTYPE::KINEMATIC);
    // Two steps at one unit each take the centre from 40 to 38, so the box spans 35 to 41: 38.5 is
    // inside and 41.5, which was covered before, is now free.
    body->SetVelocity({-50, 0});
    Steps(2);
    EXPECT_TRUE(hitsAt(38.5f)) << "moving again";
    EXPECT_FALSE(hitsAt(41.5f));
    box->SetEnabled(false);
    EXPECT_FALSE(hitsAt(38)) << "disabled";
    box->SetEnabled(true);
    EXPECT_TRUE(hitsAt(38));
    // The step moves the centre to 37 with no query in between, so the index still has a move to
    // catch up with when the collider is destroyed. The frame below completes the removal, and the
    // ray then looks where the box was last.
    Steps(1);  // moved again, and gone before a query files it again
    box->GetEntity()->DestroyComponent(box);
    world.Frame(0.0f);
    EXPECT_FALSE(physics->Raycast({37, 5}, {0, -1}, 10)) << "destroyed";
}

TEST_F(PhysicsTest, AQueryByLayerSeesALayerChangedSinceTheLastStep) {
    // Queries look only at the layers they ask for; a collider changing layer between
    // steps must be found on its new layer at once, static or moving.
    BoxCollider* still = Box("Still", {0, 0}, {1, 1});
    BoxCollider* moving = Dynamic("Moving", {5, 0});
    moving->AttachedBody()->SetGravityScale(0);
    Steps(1);
    const LayerMask ground = LayerMask::Of(8), defaults = LayerMask::Of(0);
    for (BoxCollider* box : {still, moving}) {
        Vec2 at = Pos(box);
        // Querying the old layer first makes sure the collider has been found there before it
        // changes, so the checks below would notice an entry left behind.
        EXPECT_EQ(physics->Raycast(at + Vec2{0, 2}, {0, -1}, 5, defaults).collider, box);
        box->GetEntity()->SetLayer(8);
        EXPECT_EQ(physics->Raycast(at + Vec2{0, 2}, {0, -1}, 5, ground).collider, box) << box->GetEntity()->Name();
        EXPECT_FALSE(physics->Raycast(at + Vec2{0, 2}, {0, -1}, 5, defaults)) << box->GetEntity()->Name();
        // Box overlaps are checked beside rays, since both kinds of query must respect the new
        // layer.
        EXPECT_TRUE(physics->OverlapsBox(at, {0.5f, 0.5f}, 0, ground));
        EXPECT_FALSE(physics->OverlapsBox(at, {0.5f, 0.5f}, 0, defaults));
    }
}

TEST_F(PhysicsTest, StaticCollidersAreFoundWhateverTheirSizeAndPlace) {
    // Static shapes are filed by place: far away, astride cell edges, or spanning the map.
    struct Case {
        const char* what;
        Vec2 center, size;
    } cases[] = {
        {"small at the origin", {0.5f, 0.5f}, {1, 1}},
        {"on negative cell edges", {-4, -8}, {0.5f, 0.5f}},
        {"far away", {90000, -30000}, {2, 2}},
        {"spanning the map", {-500, -1000}, {4000, 4}},
    };
    for (const Case& c : cases) {
        BoxCollider* box = Box(c.what, c.center, c.size);
        // A point on the top face, off centre by 0.3 of the width. For the box that spans the map
        // this is 1200 units from its centre, well away from the middle.
        Vec2 top{c.center.x + c.size.x * 0.3f, c.center.y + c.size.y / 2};
        RaycastHit down = physics->Raycast(top + Vec2{0, 1}, {0, -1}, 2);
        EXPECT_EQ(down.collider, box) << c.what;
        EXPECT_NEAR(down.distance, 1, 1e-3f) << c.what;
        // An endless ray from 10000 units up must still finish and find the box, so the search
        // cannot depend on a finite end point.
        EXPECT_EQ(physics->Raycast(top + Vec2{0, 1e4f}, {0, -1}, INFINITY).collider, box) << c.what << ", endless ray";
        EXPECT_TRUE(physics->OverlapsBox(top, {0.2f, 0.2f})) << c.what;
        // The query box is 0.2 high. Centred on the surface it reaches 0.1 into the collider;
        // raised by 0.5 it leaves a gap of 0.4.
        EXPECT_FALSE(physics->OverlapsBox(top + Vec2{0, 0.5f}, {0.2f, 0.2f})) << c.what;
        box->GetEntity()->SetPosition({c.center.x + 7, c.center.y, 0});
        EXPECT_EQ(physics->Raycast(top + Vec2{7, 1}, {0, -1}, 2).collider, box) << c.what << ", moved";
        // Nudged within the cells it is filed in, past where any static shape reached before.
        box->GetEntity()->SetPosition({c.center.x + 7.1f, c.center.y, 0});
        // A point 0.05 inside the new right edge. For the first case that is x = 8.05, while the
        // box ended at 8.0 before the nudge, so a reach kept from the earlier position would miss
        // it.
        Vec2 edge{c.center.x + 7.1f + c.size.x / 2 - 0.05f, top.y};
        EXPECT_EQ(physics->Raycast(edge + Vec2{0, 1}, {0, -1}, 2).collider, box) << c.what << ", nudged";
        // Removal takes effect here without a frame, unlike Destroy, so the query straight after
        // must already find nothing.
        world.DestroyImmediate(box->GetEntity());
        EXPECT_FALSE(physics->Raycast(top + Vec2{7, 1}, {0, -1}, 2)) << c.what << ", gone";
    }
}
// ---- contacts -------------------------------------------------------------------------

TEST_F(PhysicsTest, TriggerEntersOnceStaysEveryStepAndExitsOnce) {
    BoxCollider* zone = Box("Zone", {0, 0}, {1, 1});
    zone->SetTrigger(true);
    auto* zoneRec = zone->GetEntity()->AddComponent<Recorder>();
    zoneRec->step = &step;
    zoneRec->SetEnabled(false);  // contact hooks reach disabled components too
    BoxCollider* mover = Dynamic("Mover", {-3, 0});
    mover->AttachedBody()->SetGravityScale(0);
    mover->AttachedBody()->SetVelocity({5, 0});  // 0.1 per step
    auto* moverRec = mover->GetEntity()->AddComponent<Recorder>();
    moverRec->step = &step;

    // The mover starts at x = -3 and overlaps the zone between about -1 and 1. After 70 steps of
    // 0.1 it is at 4, so the whole passage, exit included, lies within the run.
    Steps(70);
    for (Recorder* r : {zoneRec, moverRec}) {
        ASSERT_EQ(r->Count("enter"), 1);
        ASSERT_EQ(r->Count("exit"), 1);
        // Takes the step number from the text after '@': "enter Mover @21" gives 21.
        auto at = [](const std::string& e) { return std::stoi(e.substr(e.find('@') + 1)); };
        int enter = at(r->events.front()), exit = at(r->events.back());
        EXPECT_EQ(r->events.front().rfind("enter", 0), 0u);
        EXPECT_EQ(r->events.back().rfind("exit", 0), 0u);
        // The enter and exit steps raise no stay of their own: an enter at step 21 and an exit at
        // step 41 would leave 19 stays.
        EXPECT_EQ(r->Count("stay"), exit - enter - 1);  // every step in between
        // Crossing 2 units at 0.1 per step takes about 20 steps; the looser bound leaves room for
        // the exact steps of touching and parting.
        EXPECT_GT(r->Count("stay"), 15);
        EXPECT_EQ(r->Count("begin"), 0);
    }
    EXPECT_NE(zoneRec->events.front().find("Mover"), std::string::npos);
    EXPECT_NE(moverRec->events.front().find("Zone"), std::string::npos);
}


TEST_F(PhysicsTest, AHandlerThatRemovesTheOtherSideEndsTheDeliveryOfThatContact) {
    // The first receiver switches the other collider off; the receivers after it, and the
    // other side, hear nothing more of this contact.
    struct Remover : Component {
        Collider* victim = nullptr;
        // Switches the collider off from inside the callback, while the delivery of this same
        // contact is still going on.
        void OnTriggerEnter(Collider&) override { victim->SetEnabled(false); }
    };
    BoxCollider* zone = Box("Zone", {0, 0}, {1, 1});
    zone->SetTrigger(true);
    BoxCollider* mover = Dynamic("Mover", {0, 0.2f});
    mover->AttachedBody()->SetGravityScale(0);
    // The Remover must be added before the Recorder on the same entity, since the test relies on
    // the first component added being the first to hear of the contact.
    zone->GetEntity()->AddComponent<Remover>()->victim = mover;
    auto* after = zone->GetEntity()->AddComponent<Recorder>();
    auto* moverRec = mover->GetEntity()->AddComponent<Recorder>();
    Steps(2);
    EXPECT_TRUE(after->events.empty());
    EXPECT_TRUE(moverRec->events.empty());
    // Back on, the pair meets again and both sides hear of it.
    zone->GetEntity()->DestroyComponent(zone->GetEntity()->GetComponent<Remover>());
    // The mover never left the zone, so it is re-enabling the collider, not movement, that
    // produces the new enter.
    mover->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(after->Count("enter"), 1);
    EXPECT_EQ(moverRec->Count("enter"), 1);
}
TEST_F(PhysicsTest, DisablingOrDestroyingAColliderEndsItsContactsWithAnExit) {
    BoxCollider* zone = Box("Zone", {0, 0}, {2, 2});
    zone->SetTrigger(true);
    auto* rec = zone->GetEntity()->AddComponent<Recorder>();
    BoxCollider* guest = Dynamic("Guest", {0, 0});
    guest->AttachedBody()->SetGravityScale(0);
    Steps(2);
    ASSERT_EQ(rec->Count("enter"), 1);

    guest->SetEnabled(false);
    // The exit arrives during SetEnabled itself; no step has run since the collider was switched
    // off.
    EXPECT_EQ(rec->Count("exit"), 1);
    // The zone is a trigger in the path of the same ray and may be what it hits, so the check is
    // that the guest is not the result, not that the ray finds nothing.
    EXPECT_FALSE(physics->Raycast({0, 5}, {0, -1}, 10, LayerMask::Of(0)).collider == guest);
    int stays = rec->Count("stay");
    Steps(3);
    EXPECT_EQ(rec->Count("stay"), stays);

    guest->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(rec->Count("enter"), 2);
    world.Destroy(guest->GetEntity());
    // Destroy is only a request until the frame ends, so the exit is expected after this call and
    // not before.
    world.Frame(0);  // destroys at the end of the frame
    EXPECT_EQ(rec->Count("exit"), 2);
    Steps(2);
    // The steps after the destruction must not report the same contact as ended a second time.
    EXPECT_EQ(rec->Count("exit"), 2);
}

TEST_F(PhysicsTest, CollisionBeginNormalPointsFromTheOtherColliderTowardsTheReceiver) {
    BoxCollider* ground = Box("Ground", {0, -0.5f}, {10, 1});
    auto* groundRec = ground->GetEntity()->AddComponent<Recorder>();
    BoxCollider* box = Dynamic("Box", {0, 2});
    auto* boxRec = box->GetEntity()->AddComponent<Recorder>();
    // The box falls 1.5 units before it lands, which takes a little over half a second. 80 steps
    // of 0.02 are 1.6 seconds, so most of the run is spent at rest, where a flickering contact
    // would show up.
    Steps(80);

    ASSERT_EQ(boxRec->begins.size(), 1u);
    ASSERT_EQ(groundRec->begins.size(), 1u);
    const Collision& fall = boxRec->begins[0];
    EXPECT_EQ(fall.collider, ground);
    // In the receiver's copy, collider is the other side and otherCollider is the receiver's own;
    // the ground's copy below has the two swapped and the normal reversed.
    EXPECT_EQ(fall.otherCollider, box);
    EXPECT_EQ(fall.entity, ground->GetEntity());
    ASSERT_FALSE(fall.contacts.empty());
    EXPECT_NEAR(fall.Normal().x, 0, 1e-4f);
    EXPECT_NEAR(fall.Normal().y, 1, 1e-4f);
    EXPECT_NEAR(fall.contacts[0].point.y, 0, 0.1f);
    EXPECT_GT(fall.relativeVelocity.y, 0);  // seen from the falling box the ground comes up
    const Collision& hitBy = groundRec->begins[0];
    EXPECT_EQ(hitBy.collider, box);
    EXPECT_EQ(hitBy.body, box->AttachedBody());
    EXPECT_NEAR(hitBy.Normal().y, -1, 1e-4f);
    // Resting is one contact: no end and begin again while it lies there.
    EXPECT_EQ(boxRec->Count("end"), 0);
    EXPECT_NEAR(Pos(box).y, 0.5f, 0.01f);

    box->GetEntity()->SetPosition({0, 5, 0});
    // Moving the box away by hand raises no end on its own here; the test allows one step for both
    // sides to hear of it.
    Steps(1);
    EXPECT_EQ(boxRec->Count("end"), 1);
    EXPECT_EQ(groundRec->Count("end"), 1);
}

TEST_F(PhysicsTest, AnIgnoredPairPassesThroughAndCollidesAgainAfterReEnabling) {
    BoxCollider* ground = Box("Ground", {0, -0.5f}, {10, 1});
    BoxCollider* box = Dynamic("Box", {0, 2});
    auto* rec = box->GetEntity()->AddComponent<Recorder>();
    Steps(80);
    ASSERT_NEAR(Pos(box).y, 0.5f, 0.01f);

    physics->IgnoreCollision(box, ground);
    // The pair is asked for in the opposite order to show that it is stored without regard to
    // order.
    EXPECT_TRUE(physics->IsIgnored(ground, box));
    Steps(40);
    // 40 steps are 0.8 seconds, a free fall of about 3.1 units from 0.5, so the bound of -1.5
    // leaves ample room.
    EXPECT_LT(Pos(box).y, -1.5f);  // fell through
    // Ignoring the pair ends the contact the box was resting on, and passing through the ground
    // begins no new one.
    EXPECT_EQ(rec->Count("end"), 1);
    EXPECT_EQ(rec->Count("begin"), 1);

    physics->IgnoreCollision(box, ground, false);
    box->GetEntity()->SetPosition({0, 2, 0});
    // The speed gained in the fall is cleared, so the second landing starts from rest like the
    // first.
    box->AttachedBody()->SetVelocity({0, 0});
    Steps(80);
    EXPECT_NEAR(Pos(box).y, 0.5f, 0.01f);
    EXPECT_EQ(rec->Count("begin"), 2);
}

TEST_F(PhysicsTest, ABodyPassesUpThroughAOneWayPlatformAndThenStandsOnIt) {
    struct Case {
        const char* what;
        float startY, startVy;
        bool passesUp;
    } cases[] = {{"jumping up from below", -2, 8, true}, {"dropped from high above", 10, 0, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        auto* p = w.AddSystem<PhysicsWorld>(w, PhysicsSettings{});
        Entity* platform = w.CreateEntity("Platform");
        auto* pc = platform->AddComponent<BoxCollider>();
        // The jumper is one unit high, so it stands with its centre at 0.25 + 0.5 = 0.75.
        pc->SetSize({4, 0.5f});  // top at 0.25
        pc->SetOneWay(true);
        Entity* e = w.CreateEntity("Jumper");
        e->SetPosition({0, c.startY, 0});
        auto* body = e->AddComponent<Body>();
        e->AddComponent<BoxCollider>();
        auto* rec = e->AddComponent<Recorder>();
        body->SetVelocity({0, c.startVy});
        float highest = c.startY;
        // -100 means "no contact yet"; the height is taken once, at the end of the step in which
        // the first begin was recorded.
        float yAtBegin = -100;
        for (int i = 0; i < 250; ++i) {
            w.PhysicsSteps(1);
            highest = std::max(highest, e->Position().y);
            if (rec->begins.size() == 1 && yAtBegin == -100) yAtBegin = e->Position().y;
        }
        if (c.passesUp) {
            // A start speed of 8 lifts the jumper by about 64 / 19.6 = 3.26, from -2 to 1.26. That
            // clears the 1.05 asked for here, so the jumper really was above the platform before
            // landing.
            EXPECT_GT(highest, 0.75f + 0.3f);
        }
        EXPECT_NEAR(e->Position().y, 0.75f, 0.02f);  // standing on the top
        EXPECT_NEAR(body->Velocity().y, 0, 1e-3f);
        ASSERT_EQ(rec->begins.size(), 1u);  // nothing while passing through
        // The first contact has to come with the jumper near its standing height: a begin reported
        // on the way up from -2 would be recorded much lower.
        EXPECT_GT(yAtBegin, 0.6f);
        EXPECT_NEAR(rec->begins[0].Normal().y, 1, 1e-4f);
        (void)p;
    }
}

TEST_F(PhysicsTest, MaterialSwapChangesFrictionOfRunningContacts) {
    auto slippery = std::make_shared<PhysicsMaterial>();
    slippery->friction = 0;
    auto rough = std::make_shared<PhysicsMaterial>();
    rough->friction = 1;
    BoxCollider* ground = Box("Ground", {0, -0.5f}, {100, 1});
    ground->SetMaterial(slippery);
    BoxCollider* box = Dynamic("Box", {0, 0.5f});
    Body* body = box->AttachedBody();
    body->SetMaterial(slippery);
    Steps(5);
    body->SetVelocity({4, 0});
    Steps(20);
    EXPECT_NEAR(body->Velocity().x, 4, 1e-3f);
    // Box2D mixes the friction of two fixtures when their contact is created and keeps the result.
    // The box is already lying on the ground, so the new materials matter only if they are carried
    // into the running contact.
    ground->SetMaterial(rough);
    body->SetMaterial(rough);
    Steps(20);
    // Friction 1 slows the box by about 9.81 per second, so 20 steps of 0.02 take off some 3.9 of
    // its speed of 4.
    EXPECT_LT(body->Velocity().x, 1.0f);
}

// ---- layers ---------------------------------------------------------------------------

TEST_F(PhysicsTest, LayerMatrixAndMasks) {
    CollisionMatrix m;
    EXPECT_TRUE(m.Collides(8, 9));
    // Set as (9, 8) and read back as (8, 9): the matrix is symmetric, and the masks built from it
    // agree.
    m.SetCollides(9, 8, false);
    EXPECT_FALSE(m.Collides(8, 9));
    EXPECT_TRUE(m.Collides(8, 8));
    EXPECT_FALSE(m.MaskFor(8).Contains(9));
    EXPECT_TRUE(m.MaskFor(8).Contains(8));
    EXPECT_EQ(MaskFromNames({"Ground", "Ghost"}), LayerMask((1u << 8) | (1u << 9)));

    {
        LogCapture log;
        CollisionMatrix loaded;
        // The second pair names a layer that does not exist. It is skipped with a message giving
        // its index, while the valid pair before it still takes effect.
        loaded.Load(Json::parse(R"({"ignoreLayerCollisions": [["Ground", "Ghost"], ["Ground", "Nowhere"]]})"),
                    "project.json");
        EXPECT_FALSE(loaded.Collides(8, 9));
        EXPECT_TRUE(loaded.Collides(0, 8));
        EXPECT_TRUE(log.ContainsSubstring("project.json: physics.ignoreLayerCollisions[1]: unknown layer \"Nowhere\""));
        // An unknown name is left out and logged, and the known names still make up the mask.
        EXPECT_EQ(MaskFromNames({"Ground", "Nowhere"}, "UnitCollisions.CollisionLayer"), LayerMask::Of(8));
        EXPECT_TRUE(log.ContainsSubstring("UnitCollisions.CollisionLayer: unknown layer \"Nowhere\""));
    }

    // In the simulation: a ghost falls through the ground, a default box lands on it.
    physics->Matrix().SetCollides(8, 9, false);
    BoxCollider* ground = Box("Ground", {0, -0.5f}, {10, 1});
    ground->GetEntity()->SetLayer(8);
    BoxCollider* ghost = Dynamic("Ghost", {-2, 1});
    ghost->GetEntity()->SetLayer(9);
    BoxCollider* solid = Dynamic("Solid", {2, 1});
    // 60 steps are 1.2 seconds, enough for the solid box to come to rest at 0.5 and for the ghost
    // to fall well past the ground.
    Steps(60);
    EXPECT_LT(Pos(ghost).y, -1);
    EXPECT_NEAR(Pos(solid).y, 0.5f, 0.01f);
    // A layer changed at run time takes effect at the next step.
    solid->GetEntity()->SetLayer(9);
    Steps(30);
    // The box was already resting on the ground, so the layer change has to undo a running contact
    // and not just prevent a new one.
    EXPECT_LT(Pos(solid).y, -0.5f);
}

TEST_F(PhysicsTest, QueriesSeeTriggersUnlessTheProjectTurnsItOff) {
    LogCapture log;
    // These settings are only parsed and inspected; the fixture's world keeps its defaults, which
    // is why the rays below see the trigger until the switch is turned on that world itself.
    PhysicsSettings s = PhysicsSettings::FromJson(
        Json::parse(R"({"gravity": [0, -20], "queriesHitTriggers": false, "velocityIterations": "many"})"),
        "project.json");
    EXPECT_EQ(s.gravity, (Vec2{0, -20}));
    EXPECT_FALSE(s.queriesHitTriggers);
    // "many" is not a number, so the value stays at its default of 8, and the log names the key.
    EXPECT_EQ(s.velocityIterations, 8);
    EXPECT_TRUE(log.ContainsSubstring("project.json: physics.velocityIterations"));

    BoxCollider* zone = Box("Zone", {0, 0}, {1, 1});
    zone->SetTrigger(true);
    EXPECT_EQ(physics->Raycast({0, 5}, {0, -1}, 10).collider, zone);
    EXPECT_EQ(physics->OverlapBox({0, 0}, {0.1f, 0.1f}).size(), 1u);
    physics->SetQueriesHitTriggers(false);
    EXPECT_FALSE(physics->Raycast({0, 5}, {0, -1}, 10));
    EXPECT_TRUE(physics->OverlapBox({0, 0}, {0.1f, 0.1f}).empty());
}

// ---- built shapes (tilemaps) ----------------------------------------------------------

TEST_F(PhysicsTest, AUnitBoxSlidesAcrossAHundredSeparateCellsWithoutCatching) {
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < 100; ++i) cells.push_back({i, 0});
    Entity* floor = world.CreateEntity("Floor");
    auto* shape = floor->AddComponent<ShapeCollider>();
    auto slippery = std::make_shared<PhysicsMaterial>();
    slippery->friction = 0;
    shape->SetMaterial(slippery);
    // The cells run from x = 0 to 100 with their tops level. The seams between them are what could
    // catch a corner of the box.
    shape->SetShapes(ShapeSet::FromCells(cells, {0, 0}, 1));  // floor top at y = 1

    BoxCollider* box = Dynamic("Slider", {1, 1.5f});
    Body* body = box->AttachedBody();
    body->SetMaterial(slippery);
    // Without rotation the box cannot tip, so a change in height or speed can come only from the
    // floor.
    body->SetFreezeRotation(true);
    // The box settles first, so the landing does not disturb the lowest height and speed recorded
    // below.
    Steps(10);
    body->SetVelocity({10, 0});
    float lowest = 10;
    float slowest = 10;
    // Stops 2 units before the floor ends at x = 100, so the box never goes over the edge.
    while (Pos(box).x < 98) {
        Steps(1);
        lowest = std::min(lowest, Pos(box).y);
        slowest = std::min(slowest, body->Velocity().x);
        // Ends the loop if the box gets stuck. At 0.2 per step the trip takes fewer than 500
        // steps.
        ASSERT_LT(step, 2000);
    }
    // With no friction anywhere, nothing but a seam could slow the box, so even the slowest step
    // must still show the full speed.
    EXPECT_NEAR(slowest, 10, 1e-3f);
    EXPECT_GT(lowest, 1.5f - 0.01f);
    EXPECT_EQ(physics->Raycast({50.5f, 5}, {0, -1}, 10).entity, floor);
}

TEST_F(PhysicsTest, CellOutlinesAreSolidInsideForQueries) {
    // A 3x3 ring around a hole, and two cells touching only at a corner.
    std::vector<std::pair<int, int>> ring;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 1 || j != 1) ring.push_back({i, j});
    ShapeSet r = ShapeSet::FromCells(ring, {0, 0}, 1);
    // One loop is the outside and the other the hole. Each has just four points although the ring
    // has eight cells, because cells in a row share one straight edge.
    ASSERT_EQ(r.loops.size(), 2u);
    EXPECT_EQ(r.loops[0].size(), 4u);
    EXPECT_EQ(r.loops[1].size(), 4u);
    // Cells that meet only at a corner stay two separate outlines instead of one that touches
    // itself.
    EXPECT_EQ(ShapeSet::FromCells({{0, 0}, {1, 1}}, {0, 0}, 1).loops.size(), 2u);

    std::vector<std::pair<int, int>> block;
    // i is the outer loop, so the cells are listed column by column and the resize further down
    // keeps whole columns.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) block.push_back({i, j});
    auto* c = world.CreateEntity("Block")->AddComponent<ShapeCollider>();
    c->SetShapes(ShapeSet::FromCells(block, {0, 0}, 1));
    RaycastHit inside = physics->Raycast({5, 5}, {1, 0}, 1);  // far from every edge
    ASSERT_TRUE(inside);
    // The nearest edge is 5 away and the ray only 1 long, so the hit can come only from the inside
    // being treated as solid.
    EXPECT_EQ(inside.distance, 0);
    EXPECT_EQ(physics->OverlapBox({5, 5}, {1, 1}).size(), 1u);
    RaycastHit top = physics->Raycast({5, 20}, {0, -1}, 20);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top.point.y, 10, 1e-4f);
    EXPECT_NEAR(top.normal.y, 1, 1e-4f);

    // Rebuilding in place keeps the collider and moves its surface.
    block.resize(50);  // columns 0..4
    c->SetShapes(ShapeSet::FromCells(block, {0, 0}, 1));
    // The block now ends at x = 5, so the old surface above x = 7 must be gone.
    EXPECT_FALSE(physics->Raycast({7, 20}, {0, -1}, 30));

    // The solid inside goes where the collider goes: moved by hand, then on a moving body.
    c->GetEntity()->SetPosition({100, 0, 0});
    EXPECT_TRUE(physics->OverlapPoint({2, 5}).empty());
    // Moved by 100, the five remaining columns cover 100 to 105, so (102, 5) is well inside them.
    EXPECT_EQ(physics->OverlapPoint({102, 5}).size(), 1u);
    // The body is added after the shape was built, so the collider and its solid inside have to
    // move over to it.
    auto* carrier = c->GetEntity()->AddComponent<Body>();
    carrier->SetBodyType(BODYTYPE::KINEMATIC);
    carrier->SetVelocity({10, 0});
    Steps(50);
    EXPECT_TRUE(physics->OverlapPoint({102, 5}).empty());
    // 50 steps at 0.2 carry the block 10 units, to 110 to 115. The old point is free and the same
    // spot in the block is now at x = 112.
    EXPECT_EQ(physics->OverlapPoint({112, 5}).size(), 1u);
    EXPECT_EQ(physics->Raycast({112, 5}, {1, 0}, 1).distance, 0);
}

TEST_F(PhysicsTest, DebugDrawListsShapesAndTheLastStepsCasts) {
    Box("Box", {0, 0}, {1, 1});
    Box("Round", {3, 0}, {1, 1}, nullptr, 0.2f);
    physics->Raycast({0, 5}, {0, -1}, 10);
    physics->BoxCast({3, 3}, {1, 1}, 0, {0, -1}, 0);
    // The casts made before this step become the ones listed after it.
    Steps(1);
    PhysicsDebugData d = physics->DebugDraw();
    ASSERT_EQ(d.shapes.size(), 2u);
    EXPECT_EQ(d.rays.size(), 1u);
    EXPECT_EQ(d.boxes.size(), 1u);
    // No query ran since the last step, so this one leaves the lists of casts empty while the
    // shapes remain.
    Steps(1);
    d = physics->DebugDraw();
    EXPECT_TRUE(d.rays.empty());
    EXPECT_TRUE(d.boxes.empty());
    // The rounded box is drawn with its rounding: it reaches 0.7 from its centre.
    float maxX = 0;
    for (auto& s : d.shapes)
        for (Vec2 p : s.points) maxX = std::max(maxX, p.x);
    // 3 + 0.5 + 0.2 = 3.7: centre, half width and edge radius.
    EXPECT_NEAR(maxX, 3.7f, 1e-3f);
}

}  // namespace
