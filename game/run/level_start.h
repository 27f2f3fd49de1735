// LevelStart: the level's own wiring for what happens when play begins (the spawner's
// SpawnPlayer, lights, music): a bound event invoked after an optional delay.
#pragma once

#include "engine/core/registry.h"

namespace frost {

class LevelStart : public fl::Component {
    FL_COMPONENT(LevelStart)
public:
    float delay = 0.0f;  // game seconds after the scene's first frame
    fl::BoundEvent OnLevelStart;

protected:
    void OnStart() override;

private:
    fl::Routine Begin();
};

}  // namespace frost
