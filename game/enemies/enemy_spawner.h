// EnemySpawner: puts a fresh enemy into the level with a hop to a random side.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class UnitSFX;

class EnemySpawner : public fl::Component {
    FL_COMPONENT(EnemySpawner)

public:
    // Spawns one enemy now; null when the template is missing or broken.
    fl::Entity* Spawn();

    std::shared_ptr<fl::Template> enemyTemplate;
    std::string spawnSFX;
    UnitSFX* uSFX = nullptr;

protected:
    void OnStart() override;
};

}  // namespace frost
