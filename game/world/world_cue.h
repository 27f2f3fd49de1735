// WorldCue: a sound and an effect for a moment of the moving world (a lift arriving, a
// cloud forming), played on screen only, by a bound event or on first activation.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class WorldCue : public fl::Component {
    FL_COMPONENT(WorldCue)
public:
    std::string sfx;
    std::shared_ptr<fl::Template> vfx;
    fl::Vec2 offset;           // where the effect appears, from the entity
    bool playOnStart = false;

    void Play();

protected:
    void OnStart() override;
};

}  // namespace frost
