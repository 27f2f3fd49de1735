// EnemyContact: what touching an enemy does, on a trigger child of the enemy. A hero
// dropping onto the enemy from above stomps it (the enemy takes the blow and the hero
// bounces off); any other touch hurts whatever it touches on CollisionLayer.
#pragma once

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"

namespace frost {

class EnemyContact : public fl::Component {
    FL_COMPONENT(EnemyContact)

public:
    fl::LayerMask CollisionLayer;
    // Only a fall faster than this (units per second) stomps.
    float stompSpeed = 1;

    void OnTriggerEnter(fl::Collider& other) override { Touch(other); }
    void OnTriggerStay(fl::Collider& other) override { Touch(other); }

private:
    void Touch(fl::Collider& other);
};

}  // namespace frost
