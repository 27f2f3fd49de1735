// CloudSpawner: releases clouds from a spawn area at random intervals; each drifts along
// the spawner's waypoints at a random speed and lives a fixed time.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace fl {
class BoxCollider;
}

namespace frost {

class CloudSpawner : public fl::Component {
    FL_COMPONENT(CloudSpawner)
public:
    std::vector<std::shared_ptr<fl::Template>> clouds;
    std::vector<fl::Entity*> waypoints;
    fl::BoxCollider* spawnArea = nullptr;
    float speedMin = 1;
    float speedMax = 2;
    float spawnTimeMin = 3;
    float spawnTimeMax = 5;
    float lifetime = 15;
    float spawnTime = 0;

    // Returns the new cloud, or null when the spawner cannot spawn (logged).
    fl::Entity* SpawnCloud();

protected:
    void OnStart() override;

private:
    fl::Routine DelayBeforeSpawn();
};

}  // namespace frost
