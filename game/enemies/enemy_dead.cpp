/*
 * Watches a unit's state and health and plays its exit once: a push on the body, then a fade that
 * ends in removal. OnUpdate starts the FadeOut routine, and the dead flag keeps both from starting
 * again.
 */
#include "game/enemies/enemy_dead.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/unit_hurt.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(EnemyDead) {
    type.Field("speed", &EnemyDead::speed)
        .Field("knockBackForce", &EnemyDead::knockBackForce)
        .Field("angularSpeed", &EnemyDead::angularSpeed)
        .Field("gravityScale", &EnemyDead::gravityScale)
        .Field("uMain", &EnemyDead::uMain);
}

void EnemyDead::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
}

void EnemyDead::OnUpdate() {
    if (!uMain || !uMain->uState || !uMain->uHurt) return;
    const UNITSTATE s = uMain->uState->CurrentState();
    const int health = uMain->uHurt->CurrentHealth();
    // Zero health while idle counts as well, so a unit that never enters DEATH still leaves.
    if (!dead && (s == UNITSTATE::DEATH || (s == UNITSTATE::IDLE && health <= 0))) {
        dead = true;
        if (fl::Body* rb = uMain->rb) {
            rb->SetVelocity({knockBackForce.x * static_cast<float>(uMain->uHurt->IncomeAttackDirection()),
                             knockBackForce.y});
            // The spin needs free rotation. With angularSpeed 360 it lands between 90 and 630
            // degrees per second.
            rb->SetFreezeRotation(false);
            rb->SetAngularVelocity(fl::Random::Range(0.25f * angularSpeed, 1.75f * angularSpeed));
        }
        if (uMain->uMovement) uMain->uMovement->SetGravityScale(gravityScale);
        StartRoutine(FadeOut());
    }
    // An enemy built without its spiky child has nothing to switch off.
    const auto& children = GetEntity()->Children();
    // Checked apart from the dead flag, so the child goes off at zero health whatever the state
    // is.
    if (health == 0 && !children.empty() && children.front()->ActiveSelf()) children.front()->SetActive(false);
}

fl::Routine EnemyDead::FadeOut() {
    float alpha = 1;
    // Each step takes a share of what is left, so alpha nears zero without reaching it, hence the
    // 0.01 limit. At speed 1 and steps of 0.02 s it shrinks by 2 percent a step, about 228 steps
    // in all.
    while (GetEntity()->ActiveInHierarchy() && alpha > 0.01f) {
        alpha = fl::Lerp(alpha, 0, fl::Time::DeltaTime() * speed);
        if (auto* sprite = GetEntity()->GetComponent<fl::SpriteRenderer>()) sprite->SetColor({1, 1, 1, alpha});
        co_await fl::NextPhysicsStep();
    }
    GetWorld()->Destroy(GetEntity());
}

}  // namespace frost
