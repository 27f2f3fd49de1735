// GroundProjectile: one piece of debris. It launches itself along the angle it was thrown
// at, spins, rises at full opacity and fades out once it starts to fall.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"

namespace fl {
class Body;
class SpriteRenderer;
}  // namespace fl

namespace frost {

class GroundProjectile : public fl::Component {
    FL_COMPONENT(GroundProjectile)

public:
    fl::SpriteRenderer* sr = nullptr;
    fl::Body* rb = nullptr;
    float speedLinear = 0;   // nominal; the randomised speed replaces it on first activation
    float speedAngular = 0;  // nominal spin, degrees per second
    float fadeOutSpeed = 0;  // nominal; the randomised rate replaces it on first activation
    std::vector<fl::SpritePtr> sprites;

protected:
    void OnStart() override;

private:
    fl::Routine SetAlpha();
};

}  // namespace frost
