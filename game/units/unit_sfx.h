// UnitSFX: the game-wide sound call. Plays sound events at its entity, optionally only
// while the entity is on screen, so off-screen things stay silent.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace frost {

class UnitSFX : public fl::Component {
    FL_COMPONENT(UnitSFX)

public:
    // On screen: the entity has a renderer that some camera sees.
    bool IsVisible() const;
    // A one-shot at the entity's current position (it does not follow the entity).
    void PlaySFX(const std::string& eventName, bool playOnlyIfVisible);
    // An instance that follows the entity, with parameters[i] set to values[i].
    void PlaySFX(const std::string& eventName, const std::vector<std::string>& parameters,
                 const std::vector<float>& values, bool playOnlyIfVisible);
};

}  // namespace frost
