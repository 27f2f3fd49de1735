// UnitHurt: health, hits and stuns of a unit. An accepted blow knocks the unit away from
// its source, shakes the camera and blinks the sprite through an invulnerability window;
// the last heart makes the unit fall to the ground dead, on its dead layer.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "game/shared/shared_types.h"

namespace frost {

class UnitMain;
struct CameraShakeSettings;

class UnitHurt : public fl::Component, public IDamagable, public IStunnable {
    FL_COMPONENT(UnitHurt)

public:
    // A blow that costs a heart. The source being processed now is refused.
    bool Hit(Entity* source) override;
    // A blow that only knocks back and blinks; it ignores the invulnerability window.
    bool Stun(Entity* source) override;
    // What Hit and Stun share once the source is taken: true when the blow was accepted.
    bool HitSequence(Entity* source);
    bool IsVisible() const;

    // End of the hurt clip.
    void AE_StopHurt();
    // Death clip: the body drops (flying units too) and lies down once grounded.
    void AE_Death();

    int MaxHealth() const { return maxHealth; }
    int IncomeAttackDirection() const { return incomeAttackDirection; }
    bool IsStunned() const { return isStunned; }
    bool IsHited() const { return isHited; }
    int CurrentHealth() const { return currentHealth; }
    void SetCurrentHealth(int v) { currentHealth = v; }
    Entity* HitObject() const { return hitObject.Get(); }
    float LastHitTime() const { return lastHitTime; }
    // Hearts taken by accepted hits so far, and the name of what took the last one (the
    // source may be gone by the time anyone asks: a projectile removes itself on impact).
    int HeartsLost() const { return heartsLost; }
    const std::string& LastHeartTakenBy() const { return lastHeartTakenBy; }

    UnitMain* uMain = nullptr;
    fl::Vec2 knockBackForce{3, 4};
    float iTime = 1;
    float stunMultiplier = 1;
    int maxHealth = 3;
    float offTime = 0.1f;
    float onTime = 0.1f;
    float offAlpha = 0.3f;
    std::string stunSFX;
    std::string hurtSFX;
    std::string deathSFX;
    fl::LayerMask deadLayer;  // exactly one layer
    std::shared_ptr<CameraShakeSettings> shakeSettings;

protected:
    void OnStart() override;

private:
    void TakeSource(Entity* source, bool stun);
    void ClearHit();
    void EnableContactChildren(bool enabled);
    void MoveToDeadLayer();
    void PlaySFX(const std::string& path);
    void SetSpriteColor(fl::Color c);
    bool BlinkGoesOn() const;
    fl::Routine Blink();
    fl::Routine DeathAnimation();

    fl::EntityRef hitObject;
    int incomeAttackDirection = 0;
    int currentHealth = 1;
    float lastHitTime = 0;
    bool isStunned = false;
    bool isHited = false;
    int heartsLost = 0;
    std::string lastHeartTakenBy;
};

}  // namespace frost
