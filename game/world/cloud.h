// Cloud: a drifting cloud that carries the units standing on it and vanishes after its
// lifetime. Its riders are let go first, so they fall instead of vanishing with it.
#pragma once

#include "engine/core/layers.h"
#include "engine/core/registry.h"

namespace frost {

class Cloud : public fl::Component {
    FL_COMPONENT(Cloud)
public:
    fl::LayerMask CollisionLayer;

    // Begins the cloud's self-destruction after `lifetime` seconds of game time.
    void SetLifetime(float lifetime);
    // Stops the cloud's routines and destroys it now.
    void DestroyCloud();

    void OnCollisionBegin(const fl::Collision& collision) override;
    void OnCollisionEnd(const fl::Collision& collision) override;
    void OnTriggerStay(fl::Collider& other) override;
    void OnTriggerExit(fl::Collider& other) override;

private:
    fl::Routine DestroyAfter(float lifetime);
    void ReleaseRiders();
};

}  // namespace frost
