// BasicNoSkipAds: a rewarded ad behind a button. The button can be pressed only while an
// ad is loaded; a completed view loads the next one. It grants no reward itself.
#pragma once

#include <string>

#include "engine/core/registry.h"
#include "engine/platform/ad_service.h"

namespace fl {
class Button;
}

namespace frost {

class BasicNoSkipAds : public fl::Component, public fl::AdsLoadListener, public fl::AdsShowListener {
    FL_COMPONENT(BasicNoSkipAds)
public:
    fl::Button* _showAdButton = nullptr;
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";  // not read

    const std::string& AdUnitId() const { return _adUnitId; }

    void LoadAd();
    void ShowAd();

    void OnAdLoaded(const std::string& placementId) override;
    void OnAdFailedToLoad(const std::string& placementId, fl::ADLOADERROR error, const std::string& message) override;
    void OnShowFailure(const std::string& placementId, fl::ADSHOWERROR error, const std::string& message) override;
    void OnShowStart(const std::string& placementId) override {}
    void OnShowClick(const std::string& placementId) override {}
    void OnShowComplete(const std::string& placementId, fl::ADSHOWCOMPLETIONSTATE state) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    fl::Button* Button() const;

    std::string _adUnitId;
    fl::EntityRef buttonEntity;  // the button may go before this component does
};

}  // namespace frost
