// AdService: the handheld build's advertising service, simulated on the machine itself.
// Nothing leaves the machine: there is no network, no identifier sent, no tracking. It keeps
// the service's contract so the game's ad components run as they would against a real one:
//
//   Initialize(gameId, testMode, listener)  completes after `initializeDelay` real seconds
//                                           (or fails when `initializeFails` is set)
//   LoadBanner / ShowBanner / HideBanner    a banner strip drawn at its position
//   Load(placement, listener)               loaded / failed to load after `loadDelay`
//   Show(placement, listener)               a full-screen ad with a countdown and a skip
//                                           button; start, click, failure, complete
//
// Every result reaches its listener later, from Advance() (the platform calls it once per
// frame with the frame's real time), never inside the call that asked for it. A listener
// that goes away is forgotten (the listener bases do it in their destructors), so nothing
// calls into a destroyed component. Known placements: "Banner_Android",
// "Interstitial_Android", "Rewarded_Android"; any other id fails as an invalid argument.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fl {

enum class ADINITIALIZATIONERROR { UNKNOWN = 0, INTERNAL_ERROR = 1, INVALID_ARGUMENT = 2, AD_BLOCKER_DETECTED = 3 };
enum class ADLOADERROR { UNKNOWN = 0, INITIALIZE_FAILED = 1, INTERNAL_ERROR = 2, INVALID_ARGUMENT = 3, NO_FILL = 4, TIMEOUT = 5 };
enum class ADSHOWERROR {
    NOT_INITIALIZED = 0,
    NOT_READY = 1,
    VIDEO_PLAYER_ERROR = 2,
    INVALID_ARGUMENT = 3,
    NO_CONNECTION = 4,
    ALREADY_SHOWING = 5,
    INTERNAL_ERROR = 6,
    UNKNOWN = 7
};
enum class ADSHOWCOMPLETIONSTATE { SKIPPED = 0, COMPLETED = 1, UNKNOWN = 2 };
enum class BANNERPOSITION { TOP_LEFT, TOP_CENTER, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_CENTER, BOTTOM_RIGHT, CENTER };

const char* ToString(ADINITIALIZATIONERROR e);
const char* ToString(ADLOADERROR e);
const char* ToString(ADSHOWERROR e);
const char* ToString(ADSHOWCOMPLETIONSTATE s);

class AdsInitializationListener {
public:
    virtual ~AdsInitializationListener();
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(ADINITIALIZATIONERROR error, const std::string& message) = 0;
};

class AdsLoadListener {
public:
    virtual ~AdsLoadListener();
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, ADLOADERROR error, const std::string& message) = 0;
};

class AdsShowListener {
public:
    virtual ~AdsShowListener();
    virtual void OnShowFailure(const std::string& placementId, ADSHOWERROR error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowComplete(const std::string& placementId, ADSHOWCOMPLETIONSTATE state) = 0;
};

struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};
struct BannerOptions {
    std::function<void()> clickCallback;
    std::function<void()> hideCallback;
    std::function<void()> showCallback;
};

// How the simulated service behaves; tests change it, the game keeps the defaults.
struct AdServiceSettings {
    float initializeDelay = 0.5f;  // real seconds until initialization completes
    bool initializeFails = false;
    float loadDelay = 0.3f;        // real seconds until a load (banner or placement) answers
    bool loadsFail = false;        // every load answers "no fill"
    float interstitialSeconds = 5.0f;
    float interstitialSkipAfter = 2.0f;  // the skip button appears after this long
    float rewardedSeconds = 8.0f;
    float rewardedSkipAfter = 3.0f;      // skipping a rewarded ad forfeits its reward
};

class AdService {
public:
    static constexpr const char* kBannerPlacement = "Banner_Android";
    static constexpr const char* kInterstitialPlacement = "Interstitial_Android";
    static constexpr const char* kRewardedPlacement = "Rewarded_Android";

    static bool IsInitialized();
    static void Initialize(const std::string& gameId, bool testMode, AdsInitializationListener* listener);

    // Banner.
    static void SetBannerPosition(BANNERPOSITION position);
    static BANNERPOSITION BannerPosition();
    static bool BannerIsLoaded();
    static void LoadBanner(const std::string& placementId, BannerLoadOptions options, const void* owner);
    static void ShowBanner(const std::string& placementId, BannerOptions options, const void* owner);
    // `destroy` false: the banner disappears and stays loaded.
    static void HideBanner(bool destroy);
    static bool BannerShown();

    // Interstitial and rewarded placements.
    static void Load(const std::string& placementId, AdsLoadListener* listener);
    static void Show(const std::string& placementId, AdsShowListener* listener);
    static bool IsLoaded(const std::string& placementId);

    // The full-screen ad being shown, for the overlay that draws it.
    struct FullScreenAd {
        std::string placementId;
        bool rewarded = false;
        float duration = 0.0f;
        float elapsed = 0.0f;
        float skipAfter = 0.0f;
        bool CanSkip() const { return elapsed >= skipAfter; }
        int SecondsLeft() const;
    };
    static const FullScreenAd* Showing();
    // The viewer's skip button: completes the ad as skipped (only once it can be skipped).
    static bool Skip();
    // A tap on the ad itself.
    static void Click();

    // Runs the timers and delivers what is due; the platform calls it every frame.
    static void Advance(float realSeconds);
    static AdServiceSettings& Settings();
    // Back to a fresh, uninitialized service with default settings (tests, new runs).
    static void Reset();
    // Drops every pending result and callback addressed to `owner` (a listener or a banner owner).
    static void Forget(const void* owner);
    // Whether the service keeps a placement of this id.
    static bool KnownPlacement(const std::string& placementId);
};

}  // namespace fl
