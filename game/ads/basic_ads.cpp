/*
 * Requests one ad shortly after start and shows it on demand, with the service reporting failures
 * back to this component as listener.
 */
#include "game/ads/basic_ads.h"

#include "engine/core/log.h"

namespace frost {

FL_DESCRIBE(BasicAds) {
    type.Field("_androidAdUnitId", &BasicAds::_androidAdUnitId)
        .Field("_iOsAdUnitId", &BasicAds::_iOsAdUnitId)
        .Op("LoadAd", &BasicAds::LoadAd)
        .Op("ShowAd", &BasicAds::ShowAd);
}

void BasicAds::OnCreate() { _adUnitId = _androidAdUnitId; }

void BasicAds::OnStart() { StartRoutine(LoadWhenReady()); }

fl::Routine BasicAds::LoadWhenReady() {
    // A single wait, not a loop: if the service needs three seconds, LoadAd still runs after about
    // one.
    if (!fl::AdService::IsInitialized()) co_await fl::WaitSecondsRealtime(1.0f);
    LoadAd();  // once, ready or not
}

void BasicAds::LoadAd() {
    fl::Log::Info("Loading Ad: " + _adUnitId);
    fl::AdService::Load(_adUnitId, this);
}

// Neither this method nor the completion callback loads again, so a further ad needs another
// LoadAd call.
void BasicAds::ShowAd() {
    fl::Log::Info("Showing Ad: " + _adUnitId);
    fl::AdService::Show(_adUnitId, this);
}

// The placement is logged as received, without comparing it to _adUnitId.
void BasicAds::OnAdFailedToLoad(const std::string& placementId, fl::ADLOADERROR error, const std::string& message) {
    fl::Log::Info("Error loading Ad Unit: " + placementId + " - " + fl::ToString(error) + " - " + message);
}

void BasicAds::OnShowFailure(const std::string& placementId, fl::ADSHOWERROR error, const std::string& message) {
    fl::Log::Info("Error showing Ad Unit " + placementId + ": " + fl::ToString(error) + " - " + message);
}

}  // namespace frost
