// A unit rig for movement, jump and head-bump tests: real physics stepped by the frame
// loop, a full unit (with an animator whose last trigger can be read) and level pieces.
// It builds on the level and unit parts of unit_world.h.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/registry.h"
#include "game/units/surface_friction.h"
#include "game/units/unit_jump.h"
#include "game/units/vertical_hit_raycast.h"
#include "tests/units/unit_world.h"

namespace unit_rig {

using unit_test::kBlock;
using unit_test::kGround;
using unit_test::kPlatform;
using unit_test::kPlayer;
// Standing on a floor whose top is y = 0.
using unit_test::kStandY;
// Gravity per physics step with the defaults (-9.81 x 3).
constexpr float kGravityStep = -29.43f;

struct Hero : unit_test::Unit {
    frost::UnitJump* jump = nullptr;  // null unless asked for
    frost::VerticalHitRaycast* headProbe = nullptr;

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

class Rig : public unit_test::Level {
public:
    Rig() { physics = world.AddSystem<fl::PhysicsWorld>(world); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.Frame(0.02f);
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

    // A unit with every component.
    Hero MakeHero(fl::Vec2 center, const HeroOptions& opt = {}) {
        Hero h;
        unit_test::StartUnit(h, world, center);
        h.e->SetTag("Player");
        // Heroes slide on a frictionless material: their speed is theirs to set.
        auto slick = std::make_shared<fl::PhysicsMaterial>();
        slick->friction = 0;
        h.body->SetMaterial(slick);
        auto* animator = h.e->AddComponent<fl::Animator>();
        animator->SetController(Controller());
        unit_test::AddUnitCore(h);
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

// The fixture of the rig's tests.
class RigTest : public ::testing::Test {
protected:
    // A hero standing still on the floor, its grounded flags settled.
    Hero Standing(const HeroOptions& opt = {}) {
        rig.Floor();
        Hero h = rig.MakeHero({0, kStandY}, opt);
        rig.Frames(3);
        return h;
    }
    // A fresh press of the jump button.
    static void Press(const Hero& h) {
        h.Op("OnJump", 0.0f);
        h.Op("OnJump", 1.0f);
    }
    Rig rig;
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
