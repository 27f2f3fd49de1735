// A unit rig for movement, jump and head-bump tests: real physics stepped by the frame
// loop, a full unit (with an animator whose last trigger can be read) and level pieces.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/units/surface_friction.h"
#include "game/units/unit_animator.h"
#include "game/units/unit_collisions.h"
#include "game/units/unit_jump.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_sfx.h"
#include "game/units/unit_state.h"
#include "game/units/unit_vfx.h"
#include "game/units/vertical_hit_raycast.h"

namespace unit_rig {

constexpr int kGround = 3;
constexpr int kPlayer = 6;
constexpr int kPlatform = 8;
constexpr int kBlock = 9;

// Collider core 0.8 x 1.0 with edge radius 0.05: standing on a floor whose top is y = 0
// puts its centre at y = 0.55.
constexpr float kStandY = 0.55f;
// Gravity per physics step with the defaults (-9.81 x 3).
constexpr float kGravityStep = -29.43f;

struct Hero {
    fl::Entity* e = nullptr;
    frost::UnitMain* main = nullptr;
    frost::UnitState* state = nullptr;
    frost::UnitAnimator* anim = nullptr;
    frost::UnitCollisions* probes = nullptr;
    frost::UnitMovement* movement = nullptr;
    frost::UnitJump* jump = nullptr;  // null unless asked for
    frost::VerticalHitRaycast* headProbe = nullptr;
    fl::Body* body = nullptr;
    fl::BoxCollider* collider = nullptr;

    frost::UNITSTATE State() const { return state->CurrentState(); }
    fl::Vec2 V() const { return body->Velocity(); }
    const std::string& Trigger() const { return anim->oldTriggerName; }
    void Op(const std::string& op, const fl::OpArg& arg = {}) const { fl::Registry::SendOp(*e, op, arg); }
};

struct HeroOptions {
    bool jump = true;
    bool headProbe = false;
    // Authoring before the first activation (defaults of the components).
    std::function<void(Hero&)> author = {};
};

class Rig {
public:
    fl::World world;
    fl::PhysicsWorld* physics = nullptr;

    Rig() { physics = world.AddSystem<fl::PhysicsWorld>(world); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.Frame(0.02f);
    }

    // A static box of level (no body): ground, wall, platform or block.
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

    fl::Entity* Floor(const std::string& tag = "stone") { return Box("Floor", {0, -0.5f}, {40, 1}, kGround, tag); }

    frost::SurfaceFriction* Zone(const std::string& name, fl::Vec2 center, fl::Vec2 size) {
        fl::Entity* e = world.CreateEntity(name);
        e->SetPosition({center.x, center.y, 0});
        auto* bc = e->AddComponent<fl::BoxCollider>();
        bc->SetSize(size);
        bc->SetTrigger(true);
        auto* zone = e->AddComponent<frost::SurfaceFriction>();
        zone->CollisionLayer = fl::LayerMask::Of(kPlayer);
        return zone;
    }

    // A unit with every component, built as one tree so all creation hooks run before any
    // first activation, as when a template is instantiated.
    Hero MakeHero(fl::Vec2 center, const HeroOptions& opt = {}) {
        Hero h;
        h.e = world.CreateEntity("Hero");
        h.e->SetActive(false);
        h.e->SetLayer(kPlayer);
        h.e->SetTag("Player");
        h.e->SetPosition({center.x, center.y, 0});
        h.body = h.e->AddComponent<fl::Body>();
        h.body->SetFreezeRotation(true);
        // Heroes slide on a frictionless material: their speed is theirs to set.
        auto slick = std::make_shared<fl::PhysicsMaterial>();
        slick->friction = 0;
        h.body->SetMaterial(slick);
        h.collider = h.e->AddComponent<fl::BoxCollider>();
        h.collider->SetSize({0.8f, 1.0f});
        h.collider->SetEdgeRadius(0.05f);
        auto* animator = h.e->AddComponent<fl::Animator>();
        animator->SetController(Controller());
        h.anim = h.e->AddComponent<frost::UnitAnimator>();
        h.e->AddComponent<frost::UnitSFX>();
        h.e->AddComponent<frost::UnitVFX>();
        h.state = h.e->AddComponent<frost::UnitState>();
        h.probes = h.e->AddComponent<frost::UnitCollisions>();
        h.probes->CollisionLayer = fl::LayerMask::Of(kGround);
        h.probes->PlatformLayer = fl::LayerMask::Of(kPlatform);
        h.probes->BlockLayer = fl::LayerMask::Of(kBlock);
        h.movement = h.e->AddComponent<frost::UnitMovement>();
        if (opt.jump) h.jump = h.e->AddComponent<frost::UnitJump>();
        h.main = h.e->AddComponent<frost::UnitMain>();
        if (opt.headProbe) {
            fl::Entity* probe = world.CreateEntity("HeadProbe", h.e);
            h.headProbe = probe->AddComponent<frost::VerticalHitRaycast>();
            h.headProbe->offset = {0.3f, 0.9f};
            h.headProbe->CollisionLayer = fl::LayerMask::Of(kGround);
        }
        if (opt.author) opt.author(h);
        h.e->SetActive(true);
        return h;
    }

    static std::shared_ptr<fl::AnimatorController> Controller() {
        static std::shared_ptr<fl::AnimatorController> c =
            fl::AnimatorController::FromJson("UnitRig", fl::Json::parse(R"({
            "parameters": [
                {"name": "Idle", "type": "trigger"}, {"name": "Walk", "type": "trigger"},
                {"name": "Push", "type": "trigger"}, {"name": "Fall", "type": "trigger"},
                {"name": "Jump", "type": "trigger"}, {"name": "JumpSecond", "type": "trigger"},
                {"name": "JumpWall", "type": "trigger"}, {"name": "WallSlide", "type": "trigger"},
                {"name": "isFalling", "type": "float"}
            ],
            "states": [{"name": "Idle", "clip": {"length": 1}}]
        })"),
                                             "UnitRig.json");
        return c;
    }
};

// A breakable thing that takes `strength` blows, then lets the next ones pass through.
class Breakable : public fl::Component, public frost::IDamagable {
public:
    int strength = 1;
    int blows = 0;
    fl::Entity* lastHitter = nullptr;
    bool Hit(fl::Entity* source) override {
        if (blows >= strength) return false;
        ++blows;
        lastHitter = source;
        if (blows >= strength) GetEntity()->GetComponent<fl::BoxCollider>()->SetEnabled(false);
        return true;
    }
};

}  // namespace unit_rig
