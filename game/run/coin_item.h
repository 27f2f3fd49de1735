// CoinItem: a coin the hero collects by touching it. On the desktop coins open the
// finish; on a handheld they are currency and each level remembers which were taken.
#pragma once

#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/core/template.h"

namespace frost {

class UnitSFX;

class CoinItem : public fl::Component {
    FL_COMPONENT(CoinItem)
public:
    static fl::Event<> OnCollectCoin;

    UnitSFX* uSFX = nullptr;
    std::string collectCoinSFX;
    std::shared_ptr<fl::Template> collectCoinVFX;
    int coinNum = 0;

    void OnTriggerEnter(fl::Collider& other) override;
    // A coin a lamp held goes back into the level (and on a handheld back into its record).
    void PutBack();

protected:
    void OnStart() override;

private:
    bool collected = false;
};

}  // namespace frost
