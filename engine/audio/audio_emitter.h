// Plays one event for as long as its entity is active: a scene's ambience loop, a
// machine's hum. The instance follows the entity and stops (with a short fade) when the
// entity is disabled, destroyed or its scene unloads.
#pragma once

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace fl {

class AudioEmitter : public Component {
    FL_COMPONENT(AudioEmitter)
public:
    std::string eventPath;  // authored, e.g. "event:/amb/forest"
    const EventInstance& Instance() const { return instance; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventInstance instance;
};

}  // namespace fl
