// The combat tests' world: the unit rig's real physics and units, plus UnitHurt on the
// units and an animator that knows the combat triggers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/player_dead.h"
#include "game/combat/unit_hurt.h"
#include "tests/units/unit_rig.h"

namespace combat_rig {

using unit_rig::kGround;
using unit_rig::kPlayer;
using unit_rig::kStandY;
constexpr int kDead = 16;
constexpr int kEnemy = 7;
constexpr int kProjectile = 11;

struct Fighter : unit_rig::Hero {
    frost::UnitHurt* hurt = nullptr;
    fl::SpriteRenderer* sprite = nullptr;
    fl::Color Colour() const { return sprite->GetColor(); }
};

struct FighterOptions {
    int maxHealth = 3;
    bool playerDead = false;
    int layer = kPlayer;
};

inline std::shared_ptr<fl::AnimatorController> CombatController() {
    static std::shared_ptr<fl::AnimatorController> c = fl::AnimatorController::FromJson("CombatRig", fl::Json::parse(R"({
        "parameters": [
            {"name": "Idle", "type": "trigger"}, {"name": "Walk", "type": "trigger"},
            {"name": "Push", "type": "trigger"}, {"name": "Fall", "type": "trigger"},
            {"name": "Jump", "type": "trigger"}, {"name": "JumpSecond", "type": "trigger"},
            {"name": "JumpWall", "type": "trigger"}, {"name": "WallSlide", "type": "trigger"},
            {"name": "JumpDown", "type": "trigger"},
            {"name": "Hurt", "type": "trigger"}, {"name": "Death", "type": "trigger"},
            {"name": "DeathDust", "type": "trigger"}, {"name": "Throw", "type": "trigger"},
            {"name": "isFalling", "type": "float"}
        ],
        "states": [{"name": "Idle", "clip": {"length": 1}}]
    })"), "CombatRig.json");
    return c;
}

class CombatTest : public ::testing::Test {
protected:
    // A unit standing still on the floor with UnitHurt (health 3, iTime 1 s, blink 0.1 s,
    // knock-back (3, 6)).
    Fighter Make(fl::Vec2 at, const FighterOptions& opt = {}) {
        Fighter f;
        unit_rig::HeroOptions ho;
        ho.author = [&](unit_rig::Hero& h) {
            h.e->SetLayer(opt.layer);
            h.e->GetComponent<fl::Animator>()->SetController(CombatController());
            f.sprite = h.e->AddComponent<fl::SpriteRenderer>();
            f.hurt = h.e->AddComponent<frost::UnitHurt>();
            f.hurt->maxHealth = opt.maxHealth;
            // The hero's own gravity (-1.2 per step), so a knock-back lifts the unit.
            h.movement->globalGravity = -0.4f;
            f.hurt->knockBackForce = {3, 6};
            f.hurt->iTime = 1;
            f.hurt->offTime = 0.1f;
            f.hurt->onTime = 0.1f;
            f.hurt->offAlpha = 0.25f;
            f.hurt->deadLayer = fl::LayerMask::Of(kDead);
            if (opt.playerDead) h.e->AddComponent<frost::PlayerDead>();
        };
        static_cast<unit_rig::Hero&>(f) = rig.MakeHero(at, ho);
        // The hub found UnitHurt when the tree was activated.
        EXPECT_EQ(f.main->uHurt, f.hurt);
        return f;
    }
    Fighter Standing(const FighterOptions& opt = {}) {
        rig.Floor();
        Fighter f = Make({0, kStandY}, opt);
        rig.Frames(3);
        return f;
    }
    fl::Entity* Source(float x, float y = kStandY, const char* name = "Source") {
        fl::Entity* e = rig.world.CreateEntity(name);
        e->SetPosition({x, y, 0});
        return e;
    }
    // Runs frames until `done` or `limit` frames have passed; false on the limit.
    template <class F>
    bool FramesUntil(F done, int limit = 500) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            rig.Frames(1);
        }
        return done();
    }
    unit_rig::Rig rig;
};

}  // namespace combat_rig
