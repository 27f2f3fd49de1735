/*
 * Ties a button's state to a rewarded ad's life cycle. The button starts disabled, a finished load
 * hooks up its click and enables it, and pressing it disables it again and shows the ad. A
 * completed view requests the next load, which closes the loop. LoadAd must be called from outside
 * to begin it.
 */
#include "game/ads/basic_no_skip_ads.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

namespace frost {

FL_DESCRIBE(BasicNoSkipAds) {
    type.Field("_showAdButton", &BasicNoSkipAds::_showAdButton)
        .Field("_androidAdUnitId", &BasicNoSkipAds::_androidAdUnitId)
        .Field("_iOSAdUnitId", &BasicNoSkipAds::_iOSAdUnitId)
        .Op("LoadAd", &BasicNoSkipAds::LoadAd)
        .Op("ShowAd", &BasicNoSkipAds::ShowAd);
}

fl::Button* BasicNoSkipAds::Button() const {
    // Looks the button up afresh on each call. _showAdButton is only compared with the buttons the
    // entity still has, so a stale pointer is not dereferenced; callers must handle null.
    fl::Entity* e = buttonEntity.Get();
    if (!e || e->IsDestroyed()) return nullptr;
    for (fl::Button* b : e->GetComponents<fl::Button>())
        if (b == _showAdButton) return b;
    return nullptr;
}

void BasicNoSkipAds::OnCreate() {
    _adUnitId = _androidAdUnitId;
    // The one direct use of _showAdButton; later access goes through the entity reference taken
    // here.
    if (_showAdButton) buttonEntity = _showAdButton->GetEntity();
    if (fl::Button* b = Button()) b->SetInteractable(false);
}

void BasicNoSkipAds::OnDestroy() {
    // The click handler captures `this`, so it must leave a button that outlives this component.
    if (fl::Button* b = Button()) b->clicked.Remove(this);
    fl::AdService::Forget(this);
}

void BasicNoSkipAds::LoadAd() {
    fl::Log::Info("Loading Ad: " + _adUnitId);
    fl::AdService::Load(_adUnitId, this);
}

void BasicNoSkipAds::OnAdLoaded(const std::string& placementId) {
    fl::Log::Info("Ad Loaded: " + placementId);
    // Loads of other units are logged but must not enable this button.
    if (placementId != _adUnitId) return;
    if (fl::Button* b = Button()) {
        b->clicked.Remove(this);  // one ShowAd per click however many loads came in
        b->clicked.Add(this, [this] { ShowAd(); });
        b->SetInteractable(true);
    }
}

void BasicNoSkipAds::ShowAd() {
    // Disabled before the request so a second click cannot ask for the same ad; OnAdLoaded enables
    // it again.
    if (fl::Button* b = Button()) b->SetInteractable(false);
    fl::AdService::Show(_adUnitId, this);
}

void BasicNoSkipAds::OnShowComplete(const std::string& placementId, fl::ADSHOWCOMPLETIONSTATE state) {
    // Only a completed view of this unit goes on to the reload.
    if (placementId != _adUnitId || state != fl::ADSHOWCOMPLETIONSTATE::COMPLETED) return;
    fl::Log::Info("Ads Rewarded Ad Completed");
    fl::AdService::Load(_adUnitId, this);
}

void BasicNoSkipAds::OnAdFailedToLoad(const std::string& placementId, fl::ADLOADERROR error, const std::string& message) {
    fl::Log::Info("Error loading Ad Unit " + placementId + ": " + fl::ToString(error) + " - " + message);
}

void BasicNoSkipAds::OnShowFailure(const std::string& placementId, fl::ADSHOWERROR error, const std::string& message) {
    fl::Log::Info("Error showing Ad Unit " + placementId + ": " + fl::ToString(error) + " - " + message);
}

}  // namespace frost
