/*
 * Starts the ad service from a routine launched at creation, passing this component as the
 * listener whose callbacks log the outcome.
 */
#include "game/ads/ads_initializer.h"

#include "engine/core/log.h"

namespace frost {

FL_DESCRIBE(AdsInitializer) {
    type.Field("_androidGameId", &AdsInitializer::_androidGameId)
        .Field("_iOSGameId", &AdsInitializer::_iOSGameId)
        .Field("_testMode", &AdsInitializer::_testMode);
}

void AdsInitializer::OnCreate() {
    // Set before the routine starts, because InitializeAds passes _gameId to the service.
    _gameId = _androidGameId;
    StartRoutine(InitializeAds());
}

fl::Routine AdsInitializer::InitializeAds() {
    // When the service is already up, the routine ends without a second Initialize call.
    if (fl::AdService::IsInitialized()) co_return;
    fl::AdService::Initialize(_gameId, _testMode, this);
    // One attempt: the wait only keeps the routine for the service's first answer.
    co_await fl::WaitSecondsRealtime(1.0f);
}

void AdsInitializer::OnInitializationComplete() { fl::Log::Info("Ads initialization complete."); }

void AdsInitializer::OnInitializationFailed(fl::ADINITIALIZATIONERROR error, const std::string& message) {
    fl::Log::Info(std::string("Ads initialization failed: ") + fl::ToString(error) + " - " + message);
}

}  // namespace frost
