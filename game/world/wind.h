// Wind: a volume that blows in cycles (build-up, hold, die-down, rest) and passes its
// current strength to the units inside it through their movement's wind force.
#pragma once

#include <string>

#include "engine/core/entity.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace frost {

class UnitSFX;

class Wind : public fl::Component {
    FL_COMPONENT(Wind)
public:
    fl::LayerMask CollisionLayer;
    fl::Vec3 direction{1, 0, 0};
    float maxSpeed = 5;
    bool windApplied = false;
    float onDuration = 3;
    float offDuration = 3;
    float onAcc = 2;
    float offAcc = 5;
    fl::Entity* inflictor = nullptr;  // the entity that causes the wind; this one by default
    // Played when a blowing phase begins, on screen only.
    std::string gustSFX;
    // Shown while the wind blows, faded with its strength (optional).
    fl::Entity* gustVisual = nullptr;

    fl::Vec3 Direction() const { return direction; }
    void SetDirection(fl::Vec3 v) { direction = v; }
    bool WindApplied() const { return windApplied; }
    void SetWindApplied(bool v) { windApplied = v; }
    float CurrentSpeed() const { return currentSpeed; }
    bool IsOn() const { return isOn; }

    void OnTriggerStay(fl::Collider& other) override;
    void OnTriggerExit(fl::Collider& other) override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void ShowStrength();

    float currentSpeed = 0;
    bool isOn = false;
    float lastOnTime = 0;
    float lastOffTime = 0;
};

}  // namespace frost
