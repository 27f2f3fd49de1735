// BasicAds: the interstitial shown when a handheld level is failed. Loaded once when first
// activated; every failure is only logged.
#pragma once

#include <string>

#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/platform/ad_service.h"

namespace frost {

class BasicAds : public fl::Component, public fl::AdsLoadListener, public fl::AdsShowListener {
    FL_COMPONENT(BasicAds)
public:
    std::string _androidAdUnitId = "Interstitial_Android";
    std::string _iOsAdUnitId = "Interstitial_iOS";  // not read

    const std::string& AdUnitId() const { return _adUnitId; }

    void LoadAd();
    void ShowAd();

    void OnAdLoaded(const std::string& placementId) override {}
    void OnAdFailedToLoad(const std::string& placementId, fl::ADLOADERROR error, const std::string& message) override;
    void OnShowFailure(const std::string& placementId, fl::ADSHOWERROR error, const std::string& message) override;
    void OnShowStart(const std::string& placementId) override {}
    void OnShowClick(const std::string& placementId) override {}
    void OnShowComplete(const std::string& placementId, fl::ADSHOWCOMPLETIONSTATE state) override {}

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    fl::Routine LoadWhenReady();

    std::string _adUnitId;
};

}  // namespace frost
