// EnemyDead: how every enemy leaves. Once it lies dead (or stands at zero health) it is
// flung away from the killing blow, spins, drops and fades out, then removes itself. At
// zero health its first child (its spiky part) is switched off so a corpse cannot hurt.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace frost {

class UnitMain;

class EnemyDead : public fl::Component {
    FL_COMPONENT(EnemyDead)

public:
    bool Dead() const { return dead; }

    float speed = 1;               // fade speed
    fl::Vec2 knockBackForce{3, 8};
    float angularSpeed = 360;      // degrees per second
    float gravityScale = 1;        // the movement's gravity scale while falling dead
    UnitMain* uMain = nullptr;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    fl::Routine FadeOut();

    bool dead = false;
};

}  // namespace frost
