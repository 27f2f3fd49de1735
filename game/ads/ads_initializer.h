// AdsInitializer: starts the advertising service once, with the game's identifier there,
// and logs how the start went.
#pragma once

#include <string>

#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/platform/ad_service.h"

namespace frost {

class AdsInitializer : public fl::Component, public fl::AdsInitializationListener {
    FL_COMPONENT(AdsInitializer)
public:
    std::string _androidGameId;
    std::string _iOSGameId;  // the other handheld platform's; not read here
    bool _testMode = true;

    const std::string& GameId() const { return _gameId; }

    void OnInitializationComplete() override;
    void OnInitializationFailed(fl::ADINITIALIZATIONERROR error, const std::string& message) override;

protected:
    void OnCreate() override;

private:
    fl::Routine InitializeAds();

    std::string _gameId;
};

}  // namespace frost
