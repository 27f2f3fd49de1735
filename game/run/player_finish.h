// PlayerFinish: the gate that wins the level. On the desktop each coin lights one lamp
// and the third opens it; on a handheld it is open from the start. A hero walking in
// is faded out, then the win is announced.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

#include "engine/core/event.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class PlayerFinish : public fl::Component {
    FL_COMPONENT(PlayerFinish)
public:
    static fl::Event<> OnPlayerFinish;

    fl::LayerMask CollisionLayer;
    std::string finishSFX;
    std::shared_ptr<fl::Template> finishVFX;  // optional
    fl::Entity* spawnPoint = nullptr;
    float fadeSpeed = 10.0f;

    int CoinsCollected() const { return coinsCollected; }
    fl::Entity* Player() const { return player.Get(); }
    void OnCoinCollected();
    // Coins that went back into the level (a checkpoint restart): their lamps go dark again
    // and the gate closes while fewer than three are in.
    void OnCoinsPutBack(int coins, int fruits);
    void OnTriggerEnter(fl::Collider& other) override;

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    fl::Routine SetAlpha(fl::EntityRef who);

    fl::EntityRef player;
    int coinsCollected = 0;
    // How the coin lamps looked before any coin: what a put-back coin returns them to.
    std::vector<float> darkIntensities;
    std::vector<fl::Color> darkColors;
};

}  // namespace frost
