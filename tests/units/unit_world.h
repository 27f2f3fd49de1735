// A small world with real physics for the unit tests: static boxes and one unit.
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

struct UnitWorld {
    fl::World world;
    fl::PhysicsWorld* physics = nullptr;

    UnitWorld() {
        fl::PhysicsSettings settings;
        settings.gravity = {0, 0};  // units move themselves; nothing here should drift
        physics = world.AddSystem<fl::PhysicsWorld>(world, settings);
    }

    // A box collider without a body: a static piece of level.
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

    // A unit with every core component, created as one tree: all creation hooks run before
    // any enable, as when a template is instantiated.
    struct Unit {
        fl::Entity* e = nullptr;
        frost::UnitMain* main = nullptr;
        frost::UnitState* state = nullptr;
        frost::UnitCollisions* probes = nullptr;
        frost::UnitMovement* movement = nullptr;
        fl::Body* body = nullptr;
        fl::BoxCollider* collider = nullptr;
    };

    // `center` is the collider's centre, `size` its core box; `radius` its edge radius.
    Unit MakeUnit(fl::Vec2 center, fl::Vec2 size = {0.8f, 1.0f}, float radius = 0.05f) {
        Unit u;
        u.e = world.CreateEntity("Hero");
        u.e->SetActive(false);
        u.e->SetLayer(kPlayer);
        u.e->SetPosition({center.x, center.y, 0});
        u.body = u.e->AddComponent<fl::Body>();
        u.body->SetFreezeRotation(true);
        u.collider = u.e->AddComponent<fl::BoxCollider>();
        u.collider->SetSize(size);
        u.collider->SetEdgeRadius(radius);
        u.e->AddComponent<frost::UnitAnimator>();
        u.e->AddComponent<frost::UnitSFX>();
        u.e->AddComponent<frost::UnitVFX>();
        u.state = u.e->AddComponent<frost::UnitState>();
        u.probes = u.e->AddComponent<frost::UnitCollisions>();
        u.probes->CollisionLayer = fl::LayerMask::Of(kGround);
        u.probes->PlatformLayer = fl::LayerMask::Of(kPlatform);
        u.probes->BlockLayer = fl::LayerMask::Of(kBlock);
        u.probes->StairsLayer = fl::LayerMask::Of(kStairs);
        u.movement = u.e->AddComponent<frost::UnitMovement>();
        // Probe tests place units by hand: keep gravity and walking out of the way.
        u.movement->enableMovement = false;
        u.main = u.e->AddComponent<frost::UnitMain>();
        u.e->SetActive(true);
        return u;
    }
};

}  // namespace unit_test
