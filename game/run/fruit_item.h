// FruitItem: a collectible fruit; FruitItemSpawner puts a random fruit in its place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class UnitSFX;

class FruitItem : public fl::Component {
    FL_COMPONENT(FruitItem)
public:
    // Shared by all fruits, so one subscription hears every pickup; it does not say which fruit.
    static fl::Event<> OnCollectFruit;

    // When left null, OnStart looks for one on the fruit's own entity.
    UnitSFX* uSFX = nullptr;
    std::string collectFruitSFX;
    std::shared_ptr<fl::Template> collectFruitVFX;  // optional

    void OnTriggerEnter(fl::Collider& other) override;
    // A fruit a lamp held goes back into the level.
    void PutBack();

protected:
    void OnStart() override;

private:
    bool collected = false;
};

class FruitItemSpawner : public fl::Component {
    FL_COMPONENT(FruitItemSpawner)
public:
    // Entries may be null; picking one spawns nothing and leaves the spawner in place.
    std::vector<std::shared_ptr<fl::Template>> fruitsList;

protected:
    void OnStart() override;
};

}  // namespace frost
