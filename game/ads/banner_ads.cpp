/*
 * Drives one banner through the ad service. Creation picks the unit id, the first start runs a
 * routine that tries a single load, and later loads, shows and hides come through the ops
 * registered below. Results return through callbacks that capture this component.
 */
#include "game/ads/banner_ads.h"

#include "engine/core/log.h"

namespace frost {

FL_DESCRIBE(BannerAds) {
    type.Field("_androidAdUnitId", &BannerAds::_androidAdUnitId)
        .Field("_iOSAdUnitId", &BannerAds::_iOSAdUnitId)
        .Op("LoadBanner", &BannerAds::LoadBanner)
        .Op("ShowBannerAd", &BannerAds::ShowBannerAd)
        .Op("HideBannerAd", &BannerAds::HideBannerAd);
}

void BannerAds::OnCreate() { _adUnitId = _androidAdUnitId; }

void BannerAds::OnStart() { StartRoutine(LoadBannerOnce()); }

// The load and show options hold lambdas capturing `this`, so the service is told to forget this
// owner as the component goes.
void BannerAds::OnDestroy() { fl::AdService::Forget(this); }

fl::Routine BannerAds::LoadBannerOnce() {
    if (fl::AdService::BannerIsLoaded()) co_return;
    fl::Log::Info("Trying load banner");
    LoadBanner();
    co_await fl::WaitSecondsRealtime(1.0f);  // no second attempt
}

void BannerAds::LoadBanner() {
    // A request made too early is dropped, not queued; LoadBanner has to be called again once the
    // service is up.
    if (!fl::AdService::IsInitialized()) {
        fl::Log::Info("Ads not initialized");
        return;
    }
    fl::BannerLoadOptions options;
    options.loadCallback = [this] { OnBannerLoaded(); };
    options.errorCallback = [this](const std::string& message) { OnBannerError(message); };
    fl::AdService::LoadBanner(_adUnitId, std::move(options), this);
}

void BannerAds::OnBannerLoaded() { fl::Log::Info("Banner loaded"); }

void BannerAds::OnBannerError(const std::string& message) { fl::Log::Info("Banner Error: " + message); }

void BannerAds::ShowBannerAd() {
    // The position goes to the service before the loaded check, so it is sent even when the call
    // then returns without showing.
    fl::AdService::SetBannerPosition(_bannerPosition);
    // A missing banner is only logged; showing does not start a load.
    if (!fl::AdService::BannerIsLoaded()) {
        fl::Log::Info("Banner not loaded");
        return;
    }
    fl::Log::Info("Banner show");
    fl::BannerOptions options;
    options.clickCallback = [this] { OnBannerClicked(); };
    options.hideCallback = [this] { OnBannerHidden(); };
    options.showCallback = [this] { OnBannerShown(); };
    fl::AdService::ShowBanner(_adUnitId, std::move(options), this);
}

void BannerAds::HideBannerAd() { fl::AdService::HideBanner(false); }

}  // namespace frost
