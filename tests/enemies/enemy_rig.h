// A rig for enemy tests: real physics stepped by the frame loop, a floor, a target tagged
// "Player" and enemy units built from the unit framework plus the enemy components.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/anim/animator_controller.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/unit_attack.h"
#include "game/combat/unit_hurt.h"
#include "game/enemies/enemy_actions.h"
#include "tests/units/unit_rig.h"

namespace enemy_rig {

using unit_rig::kGround;
using unit_rig::kStandY;
constexpr int kEnemy = 7;
constexpr int kDead = 16;

// Every trigger the enemies set.
inline std::shared_ptr<fl::AnimatorController> EnemyController() {
    static std::shared_ptr<fl::AnimatorController> c = fl::AnimatorController::FromJson("EnemyRig", fl::Json::parse(R"({
        "parameters": [
            {"name": "Idle", "type": "trigger"}, {"name": "Walk", "type": "trigger"},
            {"name": "Push", "type": "trigger"}, {"name": "Fall", "type": "trigger"},
            {"name": "Stop", "type": "trigger"}, {"name": "Hit", "type": "trigger"},
            {"name": "Hurt", "type": "trigger"}, {"name": "Death", "type": "trigger"},
            {"name": "isFalling", "type": "float"}
        ],
        "states": [{"name": "Idle", "clip": {"length": 1}}]
    })"), "EnemyRig.json");
    return c;
}

// An attack that only counts how often the tactics launched it.
class CountingAttack : public frost::UnitAttack {
public:
    int launched = 0;
    void OnAttack() override { ++launched; }
};

struct Enemy : unit_test::Unit {
    frost::EnemyActions* ai = nullptr;
    CountingAttack* attack = nullptr;  // null unless asked for
    frost::UnitHurt* hurt = nullptr;   // null unless asked for
    fl::SpriteRenderer* sprite = nullptr;

    frost::UNITSTATE State() const { return state->CurrentState(); }
    fl::Vec2 Input() const { return movement->InputDirection(); }
    fl::Vec2 V() const { return body->Velocity(); }
    const std::string& Trigger() const { return anim->oldTriggerName; }
    float X() const { return e->Position().x; }
};

struct EnemyOptions {
    bool attack = false;
    bool flying = false;
    int health = 0;  // above 0: the enemy carries UnitHurt with this much health
    // Authoring before the first activation.
    std::function<void(Enemy&)> author = {};
};

class Rig : public unit_rig::Rig {
public:
    // The target stands in for the hero: only its position and colliders matter.
    fl::Entity* Target(fl::Vec2 at) {
        fl::Entity* t = Box("Target", at, {0.6f, 0.8f}, unit_rig::kPlayer, "Player");
        return t;
    }

    Enemy MakeEnemy(fl::Vec2 center, const EnemyOptions& opt = {}) {
        Enemy u;
        unit_test::StartUnit(u, world, center);
        u.e->SetName("Enemy");
        u.e->SetLayer(kEnemy);
        u.e->AddComponent<fl::Animator>()->SetController(EnemyController());
        u.sprite = u.e->AddComponent<fl::SpriteRenderer>();
        unit_test::AddUnitCore(u);
        // Tuned like the templates: small per-step gravity, instant walking speed.
        u.movement->globalGravity = -0.4f;
        u.movement->defaultWalkSpeed = 2;
        u.movement->defaultWalkAcceleration = 1;
        u.movement->defaultWalkOffAcceleration = 1;
        u.ai = u.e->AddComponent<frost::EnemyActions>();
        u.ai->enableAI = true;
        u.ai->WallsLayer = fl::LayerMask::Of(kGround);
        if (opt.health > 0) {
            u.hurt = u.e->AddComponent<frost::UnitHurt>();
            u.hurt->maxHealth = opt.health;
            u.hurt->knockBackForce = {3, 6};
            u.hurt->deadLayer = fl::LayerMask::Of(kDead);
        }
        if (opt.attack) u.attack = u.e->AddComponent<CountingAttack>();
        if (opt.flying) u.state->SetFlying(true);
        if (opt.author) opt.author(u);
        u.main = u.e->AddComponent<frost::UnitMain>();
        u.e->SetActive(true);
        return u;
    }
};

class EnemyTest : public ::testing::Test {
protected:
    Rig rig;
};

}  // namespace enemy_rig
