// BannerAds: loads the banner once when first activated (if the service is ready by then)
// and shows or hides it when the level selection asks.
#pragma once

#include <string>

#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/platform/ad_service.h"

namespace frost {

class BannerAds : public fl::Component {
    FL_COMPONENT(BannerAds)
public:
    fl::BANNERPOSITION _bannerPosition = fl::BANNERPOSITION::BOTTOM_CENTER;
    std::string _androidAdUnitId = "Banner_Android";
    std::string _iOSAdUnitId = "Banner_iOS";  // not read

    const std::string& AdUnitId() const { return _adUnitId; }

    void LoadBanner();
    void ShowBannerAd();
    void HideBannerAd();

    void OnBannerLoaded();
    void OnBannerError(const std::string& message);
    void OnBannerClicked() {}
    void OnBannerShown() {}
    void OnBannerHidden() {}

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    fl::Routine LoadBannerOnce();

    std::string _adUnitId;
};

}  // namespace frost
