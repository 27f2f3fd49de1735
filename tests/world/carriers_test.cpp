// Riding carriers and clouds, one-way gates with the teleporter, and wind, with a real
// hero on real physics.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/hazards/vertical_hit.h"
#include "game/world/cloud.h"
#include "game/world/cloud_spawner.h"
#include "game/world/moving_to_waypoint.h"
#include "game/world/one_way_trigger.h"
#include "game/world/stick_to_object.h"
#include "game/world/teleport_body.h"
#include "game/world/wind.h"
#include "tests/units/unit_rig.h"

using namespace unit_rig;
using fl::Vec2;

namespace {

// Checks how a hero is attached to and let go by moving ground, sent on by a gate and pushed by
// wind. The fixture's helpers build a kinematic platform and add the riding component while the
// entity is inactive, so its collision layer is set before it is enabled. A test then places a
// hero, runs frames so that ground and trigger overlaps are found, and reads the hero's parent,
// position, facing or velocity. Where an overlap would be awkward to stage, the test calls the
// trigger callback itself. Frame counts stand for time at 0.02 s a frame.
class CarrierTest : public RigTest {
protected:
    // A kinematic platform 4 x 1 whose top is y = 0 at `x`, with a trigger area 3 high
    // over its top.
    fl::Entity* Platform(const std::string& name, float x, const std::string& tag = "Untagged") {
        fl::Entity* e = rig.world.CreateEntity(name);
        e->SetActive(false);
        e->SetTag(tag);
        e->SetLayer(kGround);
        // The box is 1 high, so a centre at y = -0.5 puts its top at 0, where a hero placed at
        // kStandY has its feet.
        e->SetPosition({x, -0.5f, 0});
        e->AddComponent<fl::Body>()->SetBodyType(fl::BODYTYPE::KINEMATIC);
        e->AddComponent<fl::BoxCollider>()->SetSize({4, 1});
        fl::Entity* top = rig.world.CreateEntity("Top", e);
        // Local y 2 is world y 1.5, so the 3 high area spans y 0 to 3, starting right at the
        // platform's top. At 3.8 wide it ends 0.1 short of the platform's edge on either side.
        top->SetLocalPosition({0, 2, 0});
        auto* area = top->AddComponent<fl::BoxCollider>();
        area->SetSize({3.8f, 3});
        area->SetTrigger(true);
        e->SetActive(true);
        return e;
    }
    fl::Entity* Carrier(float x) {
        fl::Entity* p = Platform("Carrier", x);
        // Platform returns an active entity. It is switched off again so that StickToObject has
        // its layer when it is enabled.
        p->SetActive(false);
        p->AddComponent<frost::StickToObject>()->CollisionLayer = fl::LayerMask::Of(kPlayer);
        p->SetActive(true);
        return p;
    }
    fl::Entity* CloudAt(const std::string& name, float x) {
        // The "Cloud" tag sets it apart from a plain platform; the ground layer is the same, so a
        // hero can stand on it.
        fl::Entity* p = Platform(name, x, "Cloud");
        p->SetActive(false);
        p->AddComponent<frost::Cloud>()->CollisionLayer = fl::LayerMask::Of(kPlayer);
        p->SetActive(true);
        return p;
    }
    Hero OnTop(float x) {
        Hero h = rig.MakeHero({x, kStandY});
        // The hero starts with its feet on the top; these frames let its probes find the ground
        // and the trigger area report it, so callers can expect it on board.
        rig.Frames(3);
        return h;
    }
};

}  // namespace

TEST_F(CarrierTest, AHeroStandingOnAMovingPlatformIsCarriedAndLetGoWhenItLeaves) {
    fl::Entity* carrier = Carrier(0);
    Hero h = OnTop(0);
    ASSERT_TRUE(h.state->CurrentGroundedState());
    EXPECT_EQ(h.e->Parent(), carrier);

    for (int f = 0; f < 50; ++f) {
        // Over 50 frames the steps add up to 50 x 0.03 = 1.5 in x and 50 x 0.01 = 0.5 in y. The
        // hero gets no input, so any motion it shows comes from its parent.
        carrier->SetPosition(carrier->Position() + fl::Vec3{0.03f, 0.01f, 0});
        rig.Frames(1);
    }
    EXPECT_NEAR(h.e->Position().x, 1.5f, 0.02f) << "the carrier's motion reaches the rider";
    EXPECT_NEAR(h.e->Position().y, kStandY + 0.5f, 0.02f);
    EXPECT_TRUE(h.state->CurrentGroundedState());

    h.e->SetPosition({10, 0, 0});  // out of the area
    rig.Frames(2);
    EXPECT_EQ(h.e->Parent(), nullptr);
    // The carrier stands at x 1.5 by now, so the hero's local x is 8.5. A release that kept the
    // local position would leave it at 8.5 instead of 10.
    EXPECT_NEAR(h.e->Position().x, 10, 0.01f) << "world position kept on release";
}

TEST_F(CarrierTest, ARidersHeadProbeDoesNotStrikeTheRiderThroughItsCarrier) {
    fl::Entity* carrier = Carrier(0);
    Hero h = rig.MakeHero({0, kStandY}, {.headProbe = true});
    h.headProbe->offset = {0.3f, 0.5f};  // its downward ray reaches the carrier's top
    auto* self = h.e->AddComponent<Breakable>();
    self->strength = 100;
    rig.Frames(10);
    // Riding is asserted first: without the parent link, zero blows would say nothing about a blow
    // passed on from the carrier to its rider.
    ASSERT_EQ(h.e->Parent(), carrier);
    EXPECT_EQ(self->blows, 0);
}

TEST_F(CarrierTest, ARidersStompDoesNotStrikeTheRiderThroughItsCarrier) {
    fl::Entity* carrier = Carrier(0);
    Hero h = rig.MakeHero({0, kStandY});
    auto* self = h.e->AddComponent<Breakable>();
    self->strength = 100;
    // Stomp feet that can hit the carrier's layer.
    fl::Entity* feet = rig.world.CreateEntity("Feet", h.e);
    // The feet are a trigger child of the hero, so a stomp starts from inside the same tree that
    // hangs under the carrier.
    auto* bc = feet->AddComponent<fl::BoxCollider>();
    bc->SetSize({0.3f, 0.2f});
    bc->SetTrigger(true);
    auto* stomp = feet->AddComponent<frost::VerticalHit>();
    stomp->offset = {0.15f, -0.6f};
    stomp->CollisionLayer = fl::LayerMask::Of(kGround);
    rig.Frames(3);
    ASSERT_EQ(h.e->Parent(), carrier);
    // The feet meet the carrier they ride on (coming down on it after a hop, say).
    stomp->OnTriggerEnter(*carrier->GetComponent<fl::BoxCollider>());
    EXPECT_EQ(self->blows, 0) << "the rider struck itself through its carrier";

    // The same feet still stomp what they meet that is not their carrier.
    fl::Entity* crate = rig.Box("Crate", {5, 0.5f}, {1, 1}, kGround);
    // The crate is on the same layer as the carrier, so the layer filter treats both alike. The
    // blow counted here shows that the zero above comes from the riding, not from feet that cannot
    // hit.
    auto* other = crate->AddComponent<Breakable>();
    stomp->OnTriggerEnter(*crate->GetComponent<fl::BoxCollider>());
    EXPECT_EQ(other->blows, 1);
}

TEST_F(CarrierTest, AHeroInTheAirOverThePlatformIsNotTaken) {
    fl::Entity* carrier = Carrier(0);
    // With its centre at 2.5 the collider spans y 1.95 to 3.05, which is inside the area that ends
    // at 3. Two frames are too short for it to land, so being airborne is what keeps it from being
    // taken.
    Hero h = rig.MakeHero({0, 2.5f});
    rig.Frames(2);
    ASSERT_FALSE(h.state->CurrentGroundedState());
    EXPECT_EQ(h.e->Parent(), nullptr);
    (void)carrier;
}

TEST_F(CarrierTest, ARiderOfACloudStaysWithItsCloud) {
    // Both clouds stand at x 30 while the hero stays near 0, so they do not touch it on their own.
    // Their callbacks are called by hand below.
    fl::Entity* cloud = CloudAt("CloudA", 30);
    fl::Entity* carrier = Carrier(0);
    // The carrier takes the hero first; it is then handed to the cloud while still standing in the
    // carrier's area, which gives the carrier three frames in which to take it back.
    Hero h = OnTop(0);
    h.e->SetParent(cloud, true);  // carried in by its cloud
    rig.Frames(3);
    EXPECT_EQ(h.e->Parent(), cloud) << "a platform does not take a cloud's rider";

    fl::Entity* other = CloudAt("CloudB", 30);
    auto* second = other->GetComponent<frost::Cloud>();
    second->OnTriggerStay(*h.collider);
    EXPECT_EQ(h.e->Parent(), cloud) << "nor does a second cloud";

    // Brushing past another cloud or a platform lets go only of their own riders.
    fl::Collision touch;
    touch.entity = h.e;
    second->OnCollisionEnd(touch);
    EXPECT_EQ(h.e->Parent(), cloud) << "a second cloud's contact ending";
    second->OnTriggerExit(*h.collider);
    EXPECT_EQ(h.e->Parent(), cloud) << "leaving a second cloud's top";
    carrier->GetComponent<frost::StickToObject>()->OnTriggerExit(*h.collider);
    EXPECT_EQ(h.e->Parent(), cloud) << "leaving a platform's top";
    // This is the same call that had no effect on the second cloud. It works here because this
    // cloud is the hero's parent, which also shows that the earlier calls were not simply filtered
    // out by layer.
    cloud->GetComponent<frost::Cloud>()->OnTriggerExit(*h.collider);
    EXPECT_EQ(h.e->Parent(), nullptr) << "its own cloud lets it go";
}

TEST_F(CarrierTest, ARiderOfACloudDriftingLeftFacesTheWayItWalks) {
    fl::Entity* cloud = CloudAt("Cloud", 0);
    cloud->SetEuler({0, 180, 0});  // mirrored, as the spawner turns clouds drifting left
    Hero h = OnTop(0);
    ASSERT_EQ(h.e->Parent(), cloud);
    EXPECT_FALSE(h.e->Mirrored()) << "taken on board as it stood";
    // Facing has to hold in the world, not relative to the cloud. Under a parent turned by 180, a
    // hero walking right with a local turn of 0 would look left, so both directions are tried.
    for (auto [x, mirrored] : {std::pair{-1.0f, true}, std::pair{1.0f, false}}) {
        h.Op("OnMove", Vec2{x, 0});
        rig.Frames(2);
        EXPECT_EQ(h.e->Mirrored(), mirrored) << "walking " << x;
    }
    h.Op("OnMove", Vec2{0, 0});
}

TEST_F(CarrierTest, ACloudEndingItsLifetimeLetsItsRiderFall) {
    fl::Entity* cloud = CloudAt("Cloud", 0);
    Hero h = OnTop(0);
    ASSERT_EQ(h.e->Parent(), cloud);
    cloud->GetComponent<frost::Cloud>()->SetLifetime(15);
    // The reference turns false once the cloud is destroyed, so the checks below do not read a
    // dead pointer.
    fl::EntityRef cloudRef = cloud;
    // With the 3 frames of OnTop this makes 743 frames, or 14.86 s, just short of the 15 s
    // lifetime. The next 10 frames bring it to 15.06 s.
    for (int f = 0; f < 740; ++f) {
        cloud->SetPosition(cloud->Position() + fl::Vec3{0.01f, 0, 0});  // mid-course
        rig.Frames(1);
    }
    ASSERT_TRUE(cloudRef) << "still there at 14.9 s";
    rig.Frames(10);
    EXPECT_FALSE(cloudRef);
    // The hero is a child of the cloud, so it has to be let go before the cloud disappears. It
    // must come out alive, active and without a parent.
    ASSERT_FALSE(h.e->IsDestroyed());
    EXPECT_EQ(h.e->Parent(), nullptr);
    EXPECT_TRUE(h.e->ActiveInHierarchy());
    // 740 steps of 0.01 carry it 7.4 to the right.
    EXPECT_NEAR(h.e->Position().x, 7.4f, 0.1f) << "it was carried until the end";
    rig.Frames(10);
    // The hero stood at y 0.55, so being below 0 means it has dropped through the place where the
    // cloud was.
    EXPECT_LT(h.e->Position().y, 0) << "and then falls";
}

namespace {

std::shared_ptr<fl::Template> CloudTemplate() {
    // The template gives neither speed nor waypoints, so the values found on a spawned cloud have
    // to come from the spawner.
    return fl::Template::FromJson("TestCloud", fl::Json::parse(R"({
        "name": "TestCloud", "tag": "Cloud",
        "components": [
            {"type": "Body", "bodyType": "kinematic"},
            {"type": "BoxCollider", "size": [2, 0.5]},
            {"type": "MovingToWaypoint", "waitTime": 0},
            {"type": "Cloud", "CollisionLayer": ["Player"]}
        ]})"));
}

}  // namespace

TEST_F(CarrierTest, SpawnedCloudsFaceTheirCourseAndTakeTheSpawnersSpeed) {
    struct Case {
        float waypointX;
        float facing;
    };
    // A fixed seed makes the drawn places, speeds and pauses the same on each run.
    fl::Random::Seed(7);
    // A waypoint to the right gives facing 0 and one to the left gives 180. One at x 0, straight
    // above the spawner, counts as left.
    for (Case c : {Case{5, 0}, Case{-5, 180}, Case{0, 180}}) {
        fl::Entity* spawner = rig.world.CreateEntity("Spawner");
        spawner->SetActive(false);
        fl::Entity* point = rig.world.CreateEntity("Point");
        point->SetPosition({c.waypointX, 3, 0});
        auto* area = spawner->AddComponent<fl::BoxCollider>();
        area->SetSize({2, 1});
        area->SetTrigger(true);
        auto* s = spawner->AddComponent<frost::CloudSpawner>();
        s->clouds = {CloudTemplate()};
        s->waypoints = {point};
        s->spawnArea = area;
        s->speedMin = 1.5f;
        s->speedMax = 2.5f;
        spawner->SetActive(true);
        rig.Frames(1);
        auto clouds = rig.world.FindAllWithTag("Cloud");
        ASSERT_EQ(clouds.size(), 1u);
        fl::Entity* cloud = clouds[0];
        EXPECT_FLOAT_EQ(cloud->Euler().y, c.facing) << "waypoint at x " << c.waypointX;
        // The spawn area is 2 x 1 around the origin, so a cloud may appear up to 1 away in x and
        // 0.5 in y.
        EXPECT_LE(std::fabs(cloud->Position().x), 1.0f);
        EXPECT_LE(std::fabs(cloud->Position().y), 0.5f);
        auto* mover = cloud->GetComponent<frost::MovingToWaypoint>();
        EXPECT_GE(mover->speed, 1.5f);
        EXPECT_LE(mover->speed, 2.5f);
        EXPECT_EQ(mover->waypoints.size(), 1u);
        // The test sets no pause limits, so this range of 3 to 5 s is the component's own default.
        EXPECT_GE(s->spawnTime, 3);
        EXPECT_LE(s->spawnTime, 5);
        // Removed at once, because the next case expects to find exactly one cloud by its tag.
        rig.world.DestroyImmediate(cloud);
        rig.world.DestroyImmediate(spawner);
        rig.world.DestroyImmediate(point);
    }
}

TEST_F(CarrierTest, TheSpawnerKeepsSpawningAfterEachDrawnPause) {
    fl::Entity* spawner = rig.world.CreateEntity("Spawner");
    spawner->SetActive(false);
    fl::Entity* point = rig.world.CreateEntity("Point");
    point->SetPosition({50, 0, 0});
    auto* area = spawner->AddComponent<fl::BoxCollider>();
    area->SetTrigger(true);
    auto* s = spawner->AddComponent<frost::CloudSpawner>();
    s->clouds = {CloudTemplate()};
    s->waypoints = {point};
    s->spawnArea = area;
    // Equal limits leave nothing to chance: the drawn pause is 2 s each time.
    s->spawnTimeMin = s->spawnTimeMax = 2;
    s->lifetime = 5;
    spawner->SetActive(true);
    rig.Frames(1);
    EXPECT_EQ(rig.world.FindAllWithTag("Cloud").size(), 1u);
    rig.Frames(101);  // 2 s later: the second
    EXPECT_EQ(rig.world.FindAllWithTag("Cloud").size(), 2u);
    rig.Frames(300);  // at 8 s: clouds of 4, 6 and 8 s live, the first two are gone
    EXPECT_EQ(rig.world.FindAllWithTag("Cloud").size(), 3u);
}

namespace {

// A gate 0.4 wide at x = 0 whose passes teleport the body to (20, 5).
struct Gate {
    fl::Entity* e = nullptr;
    frost::OneWayTrigger* gate = nullptr;
    frost::TeleportBody* teleport = nullptr;
    fl::Entity* exit = nullptr;
};

Gate MakeGate(fl::World& w) {
    Gate g;
    g.exit = w.CreateEntity("Exit");
    g.exit->SetPosition({20, 5, 0});
    g.e = w.CreateEntity("Gate");
    g.e->SetActive(false);
    auto* bc = g.e->AddComponent<fl::BoxCollider>();
    bc->SetSize({0.4f, 3});
    // Lifts the 3 high box so that it stands on the floor: it spans y 0 to 3, with its centre at
    // (0, 1.5).
    bc->SetOffset({0, 1.5f});
    bc->SetTrigger(true);
    g.gate = g.e->AddComponent<frost::OneWayTrigger>();
    g.gate->CollisionLayer = fl::LayerMask::Of(kPlayer);
    g.gate->passDir = frost::PASSDIRECTION::LEFT_RIGHT;
    g.teleport = g.e->AddComponent<frost::TeleportBody>();
    g.teleport->spawnPoint = g.exit;
    // Order matters: GetPassedBody has to hand the body to the teleporter before OnSpawn moves it.
    // OnSpawn without a body just logs a warning.
    g.gate->OnPassed.AddCall({g.e, "OneWayTrigger", "GetPassedBody", {}});
    g.gate->OnPassed.AddCall({g.e, "TeleportBody", "OnSpawn", {}});
    g.e->SetActive(true);
    return g;
}

}  // namespace

TEST_F(CarrierTest, ALeftRightGateTeleportsAHeroWalkingThroughAndStopsAndFadesItIn) {
    rig.Floor();
    Gate g = MakeGate(rig.world);
    rig.Box("Landing", {20, 3.5f}, {4, 1}, kGround, "stone");
    Hero h = rig.MakeHero({-2, kStandY});
    h.e->AddComponent<fl::SpriteRenderer>();
    rig.Frames(3);
    h.Op("OnMove", Vec2{1, 0});
    int frame = 0;
    // x 10 lies between the gate at 0 and the exit at 20, so crossing it within 2 s can only be
    // the teleport and not walking.
    while (frame < 100 && h.e->Position().x < 10) {
        rig.Frames(1);
        ++frame;
    }
    ASSERT_LT(frame, 100) << "the gate never sent the hero";
    EXPECT_EQ(g.gate->ObjectPassed(), h.e);
    EXPECT_EQ(g.teleport->BodyToTeleport(), h.e);
    EXPECT_NEAR(h.e->Position().x, 20, 0.2f);
    EXPECT_NEAR(h.e->Position().y, 5, 0.1f);
    auto* sr = h.e->GetComponent<fl::SpriteRenderer>();
    EXPECT_LT(sr->GetColor().a, 0.4f) << "faint at first: two fade steps in the teleport's step";
    h.Op("OnMove", Vec2{0, 0});
    const Vec2 v = h.V();
    EXPECT_LT(std::fabs(v.x), 1.0f) << "its speed was taken away";
    // 0.8 s is enough for the fade to finish; the alpha may end up to 0.011 from full.
    rig.Frames(40);
    EXPECT_NEAR(sr->GetColor().a, 1, 0.011f);
}

TEST_F(CarrierTest, AHeroWhoWalksIntoTheGateAndTurnsBackHasNotPassed) {
    rig.Floor();
    Gate g = MakeGate(rig.world);
    Hero h = rig.MakeHero({-2, kStandY});
    rig.Frames(3);
    h.Op("OnMove", Vec2{1, 0});
    while (h.e->Position().x < -0.1f) rig.Frames(1);
    // At about x -0.1 the 0.9 wide hero spans roughly -0.55 to 0.35 and so overlaps the gate,
    // which spans -0.2 to 0.2. Turning back, it leaves on the side it came from.
    h.Op("OnMove", Vec2{-1, 0});
    rig.Frames(40);
    EXPECT_LT(h.e->Position().x, -2);
    EXPECT_EQ(g.gate->ObjectPassed(), nullptr);
    EXPECT_EQ(g.teleport->BodyToTeleport(), nullptr);
}

TEST_F(CarrierTest, GateDirectionsTestTheLeavingBodyAgainstTheGateCentre) {
    struct Case {
        frost::PASSDIRECTION dir;
        Vec2 at;
        bool passed;
    };
    Gate g = MakeGate(rig.world);  // centre (0, 1.5)
    Hero h = rig.MakeHero({-5, 10});
    rig.Frames(1);
    // The comparison is strict: a body exactly on the centre line has not passed, as (0, 1.5)
    // shows for LEFT_RIGHT and DOWN_TOP. The value 7 names no direction and must never pass,
    // wherever the body is.
    const Case cases[] = {
        {frost::PASSDIRECTION::LEFT_RIGHT, {0.1f, 1.5f}, true},  {frost::PASSDIRECTION::LEFT_RIGHT, {0, 1.5f}, false},
        {frost::PASSDIRECTION::RIGHT_LEFT, {-0.1f, 1.5f}, true}, {frost::PASSDIRECTION::RIGHT_LEFT, {0.1f, 1.5f}, false},
        {frost::PASSDIRECTION::TOP_DOWN, {0, 1.4f}, true},       {frost::PASSDIRECTION::TOP_DOWN, {0, 1.6f}, false},
        {frost::PASSDIRECTION::DOWN_TOP, {0, 1.6f}, true},       {frost::PASSDIRECTION::DOWN_TOP, {0, 1.5f}, false},
        {static_cast<frost::PASSDIRECTION>(7), {5, 5}, false},
    };
    for (const Case& c : cases) {
        g.gate->passDir = c.dir;
        // No frame runs after the move, so the answer depends on the position just set and not on
        // trigger events.
        h.e->SetPosition({c.at.x, c.at.y, 0});
        EXPECT_EQ(g.gate->IsRightDirection(*h.collider), c.passed)
            << "direction " << static_cast<int>(c.dir) << " at " << c.at.x << ", " << c.at.y;
    }
}

TEST_F(CarrierTest, TeleportingNothingWarnsAndDoesNothing) {
    // Capturing starts before the gate is built, so the count of one also shows that building it
    // logs no warning.
    fl::LogCapture log;
    Gate g = MakeGate(rig.world);
    g.teleport->OnSpawn();
    EXPECT_TRUE(log.Contains("Nothing to teleport"));
    EXPECT_EQ(log.CountOf(fl::LogLevel::WARNING), 1);
}

TEST_F(CarrierTest, WindBuildsUpHoldsDiesDownAndRestsAndReachesTheUnitsInside) {
    rig.Floor();
    fl::Entity* zone = rig.world.CreateEntity("Wind");
    zone->SetActive(false);
    auto* bc = zone->AddComponent<fl::BoxCollider>();
    bc->SetSize({6, 3});
    bc->SetTrigger(true);
    auto* wind = zone->AddComponent<frost::Wind>();
    wind->CollisionLayer = fl::LayerMask::Of(kPlayer);
    zone->SetActive(true);
    Hero h = rig.MakeHero({0, kStandY});
    h.movement->SetWindEnabled(true);

    // Runs frames up to an absolute game time and returns the strength there. Time only moves
    // forward, so calls must come in rising order. The small margin keeps rounding from adding an
    // extra frame.
    auto at = [&](float seconds) {
        while (fl::Time::GameTime() < seconds - 1e-4f) rig.Frames(1);
        return wind->CurrentSpeed();
    };
    EXPECT_FLOAT_EQ(at(2.9f), 0) << "the cycle starts resting";
    const float blowFrom = 3.0f;  // rest of 3 s, then the first blowing frame
    // Strength grows by 2 a second: 2 after 1 s, then 5 after 2.5 s, where it is capped until the
    // 3 s of blowing are over.
    EXPECT_NEAR(at(blowFrom + 1.0f), 2, 0.05f);
    EXPECT_NEAR(at(blowFrom + 2.5f), 5, 0.05f);
    EXPECT_FLOAT_EQ(at(blowFrom + 2.96f), 5);
    EXPECT_NEAR(h.movement->WindForce(), 5, 0.05f) << "the unit inside gets the strength";
    EXPECT_NEAR(at(blowFrom + 3.0f + 0.5f), 2.5f, 0.15f) << "dying down at 5 a second";
    // From 5, falling at 5 a second, it reaches 0 after exactly 1 s.
    EXPECT_FLOAT_EQ(at(blowFrom + 3.0f + 1.0f), 0);

    // The zone spans x -3 to 3, so this takes the hero out of it, and the zone must switch its
    // wind off.
    h.e->SetPosition({20, 0, 0});
    rig.Frames(2);
    EXPECT_FALSE(h.movement->WindEnabled());
}

// The hero walks out of a blowing zone: it must be back to its own walking speed, not keep
// the wind's extra speed for the rest of the level.
TEST_F(CarrierTest, LeavingABlowingWindGivesBackTheOwnWalkSpeed) {
    rig.Floor();
    fl::Entity* zone = rig.world.CreateEntity("Wind");
    zone->SetActive(false);
    zone->SetPosition({-2, kStandY, 0});
    auto* bc = zone->AddComponent<fl::BoxCollider>();
    bc->SetSize({6, 3});
    bc->SetTrigger(true);
    auto* wind = zone->AddComponent<frost::Wind>();
    wind->CollisionLayer = fl::LayerMask::Of(kPlayer);
    // A rest of 0.05 s is over in about 3 frames, and gaining 100 a second adds 2 a frame, so full
    // strength is there well within the 10 frames below. The long blowing time keeps the wind from
    // dying down before the hero is out.
    wind->offDuration = 0.05f;
    wind->onDuration = 100;
    wind->onAcc = 100;
    zone->SetActive(true);
    Hero h = rig.MakeHero({-2, kStandY});
    h.Op("OnMove", fl::Vec2{1, 0});

    rig.Frames(10);
    ASSERT_TRUE(wind->IsOn());
    // Read while the wind blows, so WalkSpeed must not include the wind; the velocity checks
    // inside and outside both rest on this value.
    const float own = h.movement->WalkSpeed();
    EXPECT_NEAR(h.V().x, own + wind->maxSpeed, 0.01f) << "inside, the wind adds its speed";
    // The zone ends at x 1, so at x 4 the whole hero is clear of it. The cap of 200 frames stops
    // the loop if it never gets there.
    for (int i = 0; i < 200 && h.e->Position().x < 4; ++i) rig.Frames(1);
    ASSERT_GE(h.e->Position().x, 4) << "walked out of the zone";
    rig.Frames(5);
    EXPECT_EQ(h.movement->WindForce(), 0);
    EXPECT_NEAR(h.V().x, own, 0.01f);
}
