// A small world with real physics for the unit tests: static boxes and one unit. The
// level and the unit's parts are shared with the moving rig of unit_rig.h.
#pragma once

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/units/camera_shake.h"
#include "game/units/unit_animator.h"
#include "game/units/unit_collisions.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"
#include "game/units/unit_state.h"
#include "game/units/unit_vfx.h"

namespace unit_test {

constexpr int kGround = 3;
constexpr int kPlayer = 6;
constexpr int kPlatform = 8;
constexpr int kBlock = 9;
constexpr int kStairs = 10;

// The unit's collider: core 0.8 x 1.0, edge radius 0.05 (W' 0.9, H' 1.1). Standing on
// the floor top y = 0 puts the collider's centre at y = 0.55.
constexpr float kStandY = 0.55f;

// A world whose fixture adds the physics module, and the static level pieces in it.
struct Level {
    fl::World world;
    fl::PhysicsWorld* physics = nullptr;

    // A box collider without a body: a static piece of level (ground, wall, platform, block).
    fl::Entity* Box(const std::string& name, fl::Vec2 center, fl::Vec2 size, int layer,
                    const std::string& tag = "Untagged", bool oneWay = false) {
        fl::Entity* e = world.CreateEntity(name);
        e->SetLayer(layer);
        e->SetTag(tag);
        e->SetPosition({center.x, center.y, 0});
        auto* bc = e->AddComponent<fl::BoxCollider>();
        bc->SetSize(size);
        bc->SetOneWay(oneWay);
        return e;
    }
};

struct Unit {
    fl::Entity* e = nullptr;
    frost::UnitMain* main = nullptr;
    frost::UnitState* state = nullptr;
    frost::UnitAnimator* anim = nullptr;
    frost::UnitCollisions* probes = nullptr;
    frost::UnitMovement* movement = nullptr;
    fl::Body* body = nullptr;
    fl::BoxCollider* collider = nullptr;
};

// A unit is built as one tree, left inactive until every component is on, so all creation
// hooks run before any enable, as when a template is instantiated. First its body that
// does not turn and its collider: `center` is the collider's centre, `size` its core box,
// `radius` its edge radius.
inline void StartUnit(Unit& u, fl::World& world, fl::Vec2 center, fl::Vec2 size = {0.8f, 1.0f},
                      float radius = 0.05f) {
    u.e = world.CreateEntity("Hero");
    u.e->SetActive(false);
    u.e->SetLayer(kPlayer);
    u.e->SetPosition({center.x, center.y, 0});
    u.body = u.e->AddComponent<fl::Body>();
    u.body->SetFreezeRotation(true);
    u.collider = u.e->AddComponent<fl::BoxCollider>();
    u.collider->SetSize(size);
    u.collider->SetEdgeRadius(radius);
}

// Then its presentation, state, probes on the test layers and movement; the hub comes last.
inline void AddUnitCore(Unit& u) {
    u.anim = u.e->AddComponent<frost::UnitAnimator>();
    u.e->AddComponent<frost::UnitSFX>();
    u.e->AddComponent<frost::UnitVFX>();
    u.state = u.e->AddComponent<frost::UnitState>();
    u.probes = u.e->AddComponent<frost::UnitCollisions>();
    u.probes->CollisionLayer = fl::LayerMask::Of(kGround);
    u.probes->PlatformLayer = fl::LayerMask::Of(kPlatform);
    u.probes->BlockLayer = fl::LayerMask::Of(kBlock);
    u.movement = u.e->AddComponent<frost::UnitMovement>();
}

struct UnitWorld : Level {
    using Unit = unit_test::Unit;

    UnitWorld() {
        fl::PhysicsSettings settings;
        settings.gravity = {0, 0};  // units move themselves; nothing here should drift
        physics = world.AddSystem<fl::PhysicsWorld>(world, settings);
    }

    // A unit with every core component.
    Unit MakeUnit(fl::Vec2 center, fl::Vec2 size = {0.8f, 1.0f}, float radius = 0.05f) {
        Unit u;
        StartUnit(u, world, center, size, radius);
        AddUnitCore(u);
        u.probes->StairsLayer = fl::LayerMask::Of(kStairs);
        // Probe tests place units by hand: keep gravity and walking out of the way.
        u.movement->enableMovement = false;
        u.main = u.e->AddComponent<frost::UnitMain>();
        u.e->SetActive(true);
        return u;
    }
};

}  // namespace unit_test
