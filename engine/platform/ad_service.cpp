/*
 * Plays the service out of one shared state and a queue of timed closures. Initialization, loads
 * and shows judge their outcome when called and queue a closure that carries it. Advance moves the
 * clock, runs the closures now due, then ages the full-screen ad; the click and the end of an ad
 * reach the show listener directly. A load must have been answered before Show can succeed, and a
 * successful Show uses it up. Forget and Reset reach into both the queue and the batch being
 * delivered, so a callback may destroy listeners or restart the service.
 */
#include "engine/platform/ad_service.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace fl {

// UNKNOWN has no case of its own: it shares the default with values outside the enumeration, so
// the result is never null.
const char* ToString(ADINITIALIZATIONERROR e) {
    switch (e) {
        case ADINITIALIZATIONERROR::INTERNAL_ERROR: return "INTERNAL_ERROR";
        case ADINITIALIZATIONERROR::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case ADINITIALIZATIONERROR::AD_BLOCKER_DETECTED: return "AD_BLOCKER_DETECTED";
        default: return "UNKNOWN";
    }
}

const char* ToString(ADLOADERROR e) {
    switch (e) {
        case ADLOADERROR::INITIALIZE_FAILED: return "INITIALIZE_FAILED";
        case ADLOADERROR::INTERNAL_ERROR: return "INTERNAL_ERROR";
        case ADLOADERROR::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case ADLOADERROR::NO_FILL: return "NO_FILL";
        case ADLOADERROR::TIMEOUT: return "TIMEOUT";
        default: return "UNKNOWN";
    }
}

const char* ToString(ADSHOWERROR e) {
    switch (e) {
        case ADSHOWERROR::NOT_INITIALIZED: return "NOT_INITIALIZED";
        case ADSHOWERROR::NOT_READY: return "NOT_READY";
        case ADSHOWERROR::VIDEO_PLAYER_ERROR: return "VIDEO_PLAYER_ERROR";
        case ADSHOWERROR::INVALID_ARGUMENT: return "INVALID_ARGUMENT";
        case ADSHOWERROR::NO_CONNECTION: return "NO_CONNECTION";
        case ADSHOWERROR::ALREADY_SHOWING: return "ALREADY_SHOWING";
        case ADSHOWERROR::INTERNAL_ERROR: return "INTERNAL_ERROR";
        default: return "UNKNOWN";
    }
}

const char* ToString(ADSHOWCOMPLETIONSTATE s) {
    switch (s) {
        case ADSHOWCOMPLETIONSTATE::SKIPPED: return "SKIPPED";
        case ADSHOWCOMPLETIONSTATE::COMPLETED: return "COMPLETED";
        default: return "UNKNOWN";
    }
}

// Each base passes its own `this`, the address the service stored when it was given that base
// pointer. A class deriving from several listener bases has a different address for each, so each
// destructor clears the entries under its own.
AdsInitializationListener::~AdsInitializationListener() { AdService::Forget(this); }
AdsLoadListener::~AdsLoadListener() { AdService::Forget(this); }
AdsShowListener::~AdsShowListener() { AdService::Forget(this); }

namespace {

struct Pending {
    float due = 0.0f;
    // Compared but never dereferenced, so it may point to an object of an unrelated type. Null
    // marks work without an owner, which Forget leaves alone.
    const void* owner = nullptr;
    std::function<void()> fire;
};

struct AdState {
    AdServiceSettings settings;
    // Sum of the real seconds given to Advance. Due times are on this clock, so timers stand still
    // while Advance is not called.
    float now = 0.0f;
    bool initializing = false;
    bool initialized = false;
    std::vector<Pending> pending;
    std::vector<Pending>* delivering = nullptr;  // the batch Advance is delivering now
    std::map<std::string, bool> loaded;  // placement → an ad is ready to show

    BANNERPOSITION bannerPosition = BANNERPOSITION::BOTTOM_CENTER;
    bool bannerLoaded = false;
    bool bannerShown = false;
    const void* bannerOwner = nullptr;
    BannerOptions bannerOptions;

    std::optional<AdService::FullScreenAd> showing;
    AdsShowListener* showListener = nullptr;
};

// Built at the first call. Reset assigns over it in place, so references held by running functions
// such as Advance stay valid.
AdState& Ads() {
    static AdState s;
    return s;
}

// Even a zero delay waits for Advance. Asked for inside a callback, it waits for the next Advance,
// because the running batch has already been taken out of `pending`.
void Later(float delay, const void* owner, std::function<void()> fire) {
    Ads().pending.push_back({Ads().now + std::max(delay, 0.0f), owner, std::move(fire)});
}

bool IsBanner(const std::string& id) { return id == AdService::kBannerPlacement; }

// Copies the id and clears the showing state before the listener runs, so OnShowComplete can call
// Show for another loaded placement without getting ALREADY_SHOWING.
void Finish(ADSHOWCOMPLETIONSTATE state) {
    AdState& s = Ads();
    if (!s.showing) return;
    std::string id = s.showing->placementId;
    AdsShowListener* listener = s.showListener;
    s.showing.reset();
    s.showListener = nullptr;
    if (listener) listener->OnShowComplete(id, state);
}

}  // namespace

int AdService::FullScreenAd::SecondsLeft() const {
    // Rounded up, so the countdown reaches 0 only when the time is over: 5.0 long with 3.2 elapsed
    // leaves 1.8 and gives 2. The max covers a frame that overshoots the end by a second or more.
    return std::max(0, static_cast<int>(std::ceil(duration - elapsed)));
}

bool AdService::KnownPlacement(const std::string& id) {
    return id == kBannerPlacement || id == kInterstitialPlacement || id == kRewardedPlacement;
}

bool AdService::IsInitialized() { return Ads().initialized; }

void AdService::Initialize(const std::string& gameId, bool testMode, AdsInitializationListener* listener) {
    AdState& s = Ads();
    // A call during or after a successful start is ignored and its listener hears nothing. A
    // failed start clears `initializing`, so the game can try again.
    if (s.initialized || s.initializing) return;
    s.initializing = true;
    const bool fails = s.settings.initializeFails || gameId.empty();
    // `gameId` is captured by value because the caller's string may be gone when this runs. An
    // empty id reports INVALID_ARGUMENT even when the settings also ask for failure.
    Later(s.settings.initializeDelay, listener, [listener, fails, gameId] {
        AdState& st = Ads();
        st.initializing = false;
        if (fails) {
            if (listener)
                listener->OnInitializationFailed(gameId.empty() ? ADINITIALIZATIONERROR::INVALID_ARGUMENT
                                                                : ADINITIALIZATIONERROR::INTERNAL_ERROR,
                                                 gameId.empty() ? "no game id" : "the service did not start");
            return;
        }
        st.initialized = true;
        if (listener) listener->OnInitializationComplete();
    });
    (void)testMode;  // every ad of this service is a test ad
}

void AdService::SetBannerPosition(BANNERPOSITION position) { Ads().bannerPosition = position; }
BANNERPOSITION AdService::BannerPosition() { return Ads().bannerPosition; }
bool AdService::BannerIsLoaded() { return Ads().bannerLoaded; }
bool AdService::BannerShown() { return Ads().bannerShown; }

void AdService::LoadBanner(const std::string& placementId, BannerLoadOptions options, const void* owner) {
    AdState& s = Ads();
    // Decided now, told later: a load asked for before initialization completes fails even if the
    // service is ready when the answer is due. Empty means success.
    std::string error;
    if (!s.initialized) error = "the service is not initialized";
    else if (!IsBanner(placementId)) error = "no banner placement \"" + placementId + "\"";
    else if (s.settings.loadsFail) error = "no banner to fill " + placementId;
    Later(s.settings.loadDelay, owner, [options = std::move(options), error] {
        if (!error.empty()) {
            if (options.errorCallback) options.errorCallback(error);
            return;
        }
        Ads().bannerLoaded = true;
        if (options.loadCallback) options.loadCallback();
    });
}

void AdService::ShowBanner(const std::string& placementId, BannerOptions options, const void* owner) {
    AdState& s = Ads();
    // Neither case reports anything: the banner does not appear and showCallback is not queued.
    if (!s.bannerLoaded || !IsBanner(placementId)) return;
    s.bannerShown = true;
    s.bannerOwner = owner;
    s.bannerOptions = std::move(options);
    if (auto shown = s.bannerOptions.showCallback) Later(0.0f, owner, shown);
}

void AdService::HideBanner(bool destroy) {
    AdState& s = Ads();
    if (s.bannerShown) {
        s.bannerShown = false;
        // The queue gets its own copy, so a ShowBanner with other options before the next Advance
        // does not change which callback runs.
        if (auto hidden = s.bannerOptions.hideCallback) Later(0.0f, s.bannerOwner, hidden);
    }
    if (destroy) s.bannerLoaded = false;
}

bool AdService::IsLoaded(const std::string& placementId) {
    // find rather than [], so asking about an id adds no entry.
    auto it = Ads().loaded.find(placementId);
    return it != Ads().loaded.end() && it->second;
}

void AdService::Load(const std::string& placementId, AdsLoadListener* listener) {
    AdState& s = Ads();
    std::optional<ADLOADERROR> error;
    std::string message;
    // The first test that fails names the error: before initialization even an unknown placement
    // reports INITIALIZE_FAILED. The banner id is refused because banners load through LoadBanner.
    if (!s.initialized) {
        error = ADLOADERROR::INITIALIZE_FAILED;
        message = "the service is not initialized";
    } else if (!KnownPlacement(placementId) || IsBanner(placementId)) {
        error = ADLOADERROR::INVALID_ARGUMENT;
        message = "no placement \"" + placementId + "\"";
    } else if (s.settings.loadsFail) {
        error = ADLOADERROR::NO_FILL;
        message = "no ad to fill " + placementId;
    }
    Later(s.settings.loadDelay, listener, [listener, placementId, error, message] {
        if (error) {
            if (listener) listener->OnAdFailedToLoad(placementId, *error, message);
            return;
        }
        Ads().loaded[placementId] = true;
        if (listener) listener->OnAdLoaded(placementId);
    });
}

void AdService::Show(const std::string& placementId, AdsShowListener* listener) {
    AdState& s = Ads();
    std::optional<ADSHOWERROR> error;
    std::string message;
    // The order picks the error: with an ad on screen, a placement that is not loaded reports
    // ALREADY_SHOWING, not NOT_READY. A refused show leaves `loaded` alone, so a ready ad stays
    // ready.
    if (!s.initialized) {
        error = ADSHOWERROR::NOT_INITIALIZED;
        message = "the service is not initialized";
    } else if (!KnownPlacement(placementId) || IsBanner(placementId)) {
        error = ADSHOWERROR::INVALID_ARGUMENT;
        message = "no placement \"" + placementId + "\"";
    } else if (s.showing) {
        error = ADSHOWERROR::ALREADY_SHOWING;
        message = "an ad is already showing";
    } else if (!IsLoaded(placementId)) {
        error = ADSHOWERROR::NOT_READY;
        message = placementId + " is not loaded";
    }
    if (error) {
        Later(0.0f, listener, [listener, placementId, e = *error, message] {
            if (listener) listener->OnShowFailure(placementId, e, message);
        });
        return;
    }
    s.loaded[placementId] = false;  // an ad is seen once; the next show needs a new load
    FullScreenAd ad;
    ad.placementId = placementId;
    ad.rewarded = placementId == kRewardedPlacement;
    // Copied into the ad, so changing the settings later does not alter one on screen. With the
    // defaults a rewarded ad lasts 8 seconds and can be skipped from 3, an interstitial 5 and 2.
    ad.duration = ad.rewarded ? s.settings.rewardedSeconds : s.settings.interstitialSeconds;
    ad.skipAfter = ad.rewarded ? s.settings.rewardedSkipAfter : s.settings.interstitialSkipAfter;
    s.showing = ad;
    s.showListener = listener;
    Later(0.0f, listener, [listener, placementId] {
        if (listener) listener->OnShowStart(placementId);
    });
}

// Points into the shared state: do not keep it across Skip, Advance or Reset, which can end the
// ad.
const AdService::FullScreenAd* AdService::Showing() { return Ads().showing ? &*Ads().showing : nullptr; }

bool AdService::Skip() {
    AdState& s = Ads();
    if (!s.showing || !s.showing->CanSkip()) return false;
    Finish(ADSHOWCOMPLETIONSTATE::SKIPPED);
    return true;
}

void AdService::Click() {
    AdState& s = Ads();
    if (!s.showing) return;
    if (AdsShowListener* listener = s.showListener) listener->OnShowClick(s.showing->placementId);
}

void AdService::Advance(float realSeconds) {
    AdState& s = Ads();
    s.now += std::max(realSeconds, 0.0f);
    // Callbacks may ask for more: take what is due now, in the order it was asked for.
    std::vector<Pending> due;
    // Puts what is not yet due in front and what is due behind, each in its old order. With now at
    // 1.3, entries due at 1.0, 1.5 and 1.2 become 1.5, 1.0, 1.2, and the last two are delivered.
    auto split = std::stable_partition(s.pending.begin(), s.pending.end(), [&](const Pending& p) { return p.due > s.now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(s.pending.end()));
    s.pending.erase(split, s.pending.end());
    s.delivering = &due;
    for (Pending& p : due) {
        if (!p.fire) continue;  // forgotten by an earlier callback of this batch
        // Moved out before the call: the callback may Reset or Forget its own owner, which clears
        // this entry, and that must not destroy the closure while it runs.
        auto fire = std::move(p.fire);
        p.fire = nullptr;
        fire();
    }
    s.delivering = nullptr;
    // After what was due: an ad's start reaches its listener before its end.
    if (s.showing) {
        s.showing->elapsed += std::max(realSeconds, 0.0f);
        if (s.showing->elapsed >= s.showing->duration) Finish(ADSHOWCOMPLETIONSTATE::COMPLETED);
    }
}

AdServiceSettings& AdService::Settings() { return Ads().settings; }

void AdService::Reset() {
    // Kept across the replacement because Advance may be walking this batch. Its entries are
    // emptied rather than erased, which would break that loop.
    std::vector<Pending>* delivering = Ads().delivering;
    Ads() = AdState{};
    if (delivering)
        for (Pending& p : *delivering) p.fire = nullptr;
    Ads().delivering = delivering;
}

void AdService::Forget(const void* owner) {
    if (!owner) return;
    AdState& s = Ads();
    std::erase_if(s.pending, [owner](const Pending& p) { return p.owner == owner; });
    if (s.delivering)
        for (Pending& p : *s.delivering)
            if (p.owner == owner) p.fire = nullptr;
    // The ad plays on to its end with no listener to tell.
    if (s.showListener == owner) s.showListener = nullptr;
    // A shown banner stays on screen; only its callbacks go.
    if (s.bannerOwner == owner) {
        s.bannerOwner = nullptr;
        s.bannerOptions = {};
    }
}

}  // namespace fl
