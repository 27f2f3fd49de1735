// The simulated ad service and the four ad components on it: timings, results delivered to
// the listeners later, the failure switch, and the log lines the components write.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/ad_service.h"
#include "engine/ui/button.h"
#include "engine/ui/ad_overlay.h"
#include "game/ads/ads_initializer.h"
#include "game/ads/banner_ads.h"
#include "game/ads/basic_ads.h"
#include "game/ads/basic_no_skip_ads.h"

using namespace fl;
using namespace frost;

namespace {

// Adds one line of text per callback to a single list in the order of arrival, so a test can look
// at the newest answer with seen.back() or prove with the list's size that exactly one came. The
// placement id and the spelled-out error or state are part of the line; the free message text that
// comes with a failure is dropped.
struct Recorder : AdsInitializationListener, AdsLoadListener, AdsShowListener {
    std::vector<std::string> seen;
    void OnInitializationComplete() override { seen.push_back("init complete"); }
    void OnInitializationFailed(ADINITIALIZATIONERROR e, const std::string&) override {
        seen.push_back(std::string("init failed ") + ToString(e));
    }
    void OnAdLoaded(const std::string& id) override { seen.push_back("loaded " + id); }
    void OnAdFailedToLoad(const std::string& id, ADLOADERROR e, const std::string&) override {
        seen.push_back("load failed " + id + " " + ToString(e));
    }
    void OnShowFailure(const std::string& id, ADSHOWERROR e, const std::string&) override {
        seen.push_back("show failed " + id + " " + ToString(e));
    }
    void OnShowStart(const std::string& id) override { seen.push_back("start " + id); }
    void OnShowClick(const std::string& id) override { seen.push_back("click " + id); }
    void OnShowComplete(const std::string& id, ADSHOWCOMPLETIONSTATE s) override {
        seen.push_back("complete " + id + " " + ToString(s));
    }
};

// The ad service is static and outlives a test, so it is reset on both sides of each one. TearDown
// runs before the fixture's members are destroyed, which means the service is reset while the
// world and its components still exist.
class Ads : public ::testing::Test {
protected:
    void SetUp() override { AdService::Reset(); }
    void TearDown() override { AdService::Reset(); }

    // Real time passes for the service and the world's routines together.
    void Seconds(float s, float step = 0.05f) {
        // The small slack stops a rounding error in the summed t from adding a step: 0.1 s at 0.05
        // takes two steps, because t near 0.1 is no longer below 0.0999. In each step the world
        // goes first, so a request a component makes in its frame already gets that step's time
        // from the service.
        for (float t = 0; t < s - 1e-4f; t += step) {
            world.Frame(step);
            AdService::Advance(step);
        }
    }
    // Starts the service without a listener and goes just past the configured delay. The ASSERT
    // leaves only this helper when it fails; the calling test records the failure but carries on.
    void Initialized() {
        AdService::Initialize("1234", true, nullptr);
        AdService::Advance(AdService::Settings().initializeDelay + 0.01f);
        ASSERT_TRUE(AdService::IsInitialized());
    }

    World world;
    LogCapture log;
};

TEST_F(Ads, InitializationAnswersAfterItsDelayOrFailsWhenConfiguredTo) {
    for (bool fails : {false, true}) {
        AdService::Reset();
        // Set after Reset and before Initialize, so the choice holds for this round whatever Reset
        // does to the settings.
        AdService::Settings().initializeFails = fails;
        Recorder r;
        AdService::Initialize("1234", true, &r);
        EXPECT_TRUE(r.seen.empty()) << "nothing answers inside the call";
        AdService::Advance(AdService::Settings().initializeDelay * 0.5f);
        EXPECT_TRUE(r.seen.empty());
        // Half a delay has passed already, so this brings the total to one and a half delays. The
        // size check below then also shows that the answer came once and was not repeated.
        AdService::Advance(AdService::Settings().initializeDelay);
        ASSERT_EQ(r.seen.size(), 1u);
        EXPECT_EQ(r.seen[0], fails ? "init failed INTERNAL_ERROR" : "init complete");
        EXPECT_EQ(AdService::IsInitialized(), !fails);
    }
}

TEST_F(Ads, AnInterstitialLoadsShowsOnceAndCompletesOrIsSkippedOnlyWhenTheSkipButtonIsUp) {
    Initialized();
    Recorder r;
    // Nothing is loaded yet. The refusal is not a return value: it reaches the listener during the
    // next Advance, which is why a tiny step follows each Show before the result is read.
    AdService::Show(AdService::kInterstitialPlacement, &r);
    AdService::Advance(0.01f);
    EXPECT_EQ(r.seen.back(), "show failed Interstitial_Android NOT_READY");

    AdService::Load(AdService::kInterstitialPlacement, &r);
    AdService::Advance(AdService::Settings().loadDelay + 0.01f);
    EXPECT_EQ(r.seen.back(), "loaded Interstitial_Android");
    AdService::Show(AdService::kInterstitialPlacement, &r);
    AdService::Advance(0.01f);
    EXPECT_EQ(r.seen.back(), "start Interstitial_Android");
    ASSERT_NE(AdService::Showing(), nullptr);
    EXPECT_FALSE(AdService::Skip()) << "the skip button is not up yet";
    // The same point is pressed twice in this test. Now it lies on the ad and counts as a click;
    // after the wait below it lies on the skip button and ends the ad. Both results are read
    // without another Advance, unlike the answers to Load and Show.
    EXPECT_TRUE(AdOverlay::PointerDown(AdOverlay::SkipButtonRect().center)) << "the overlay takes every press";
    EXPECT_NE(AdService::Showing(), nullptr);
    EXPECT_EQ(r.seen.back(), "click Interstitial_Android") << "before the skip button is up a tap is a tap on the ad";
    // The ad has already played 0.01 s, so adding the full skip time puts it just beyond the
    // moment the button appears.
    AdService::Advance(AdService::Settings().interstitialSkipAfter);
    EXPECT_TRUE(AdOverlay::PointerDown(AdOverlay::SkipButtonRect().center));
    EXPECT_EQ(AdService::Showing(), nullptr);
    EXPECT_EQ(r.seen.back(), "complete Interstitial_Android SKIPPED");

    // Seen once: a second show needs a new load; watched to the end it completes.
    AdService::Show(AdService::kInterstitialPlacement, &r);
    AdService::Advance(0.01f);
    EXPECT_EQ(r.seen.back(), "show failed Interstitial_Android NOT_READY");
    AdService::Load(AdService::kInterstitialPlacement, &r);
    AdService::Advance(AdService::Settings().loadDelay + 0.01f);
    AdService::Show(AdService::kInterstitialPlacement, &r);
    // One long step has to deliver the start and the end of the ad. The extra 0.1 s keeps the
    // check off the exact end time.
    AdService::Advance(AdService::Settings().interstitialSeconds + 0.1f);
    EXPECT_EQ(r.seen.back(), "complete Interstitial_Android COMPLETED");
}

TEST_F(Ads, LoadsFailForTheSwitchAnUnknownPlacementAndAnUninitializedService) {
    struct Case {
        bool initialized, loadsFail;
        const char* placement;
        const char* expected;
    } cases[] = {
        {false, false, "Interstitial_Android", "load failed Interstitial_Android INITIALIZE_FAILED"},
        {true, true, "Interstitial_Android", "load failed Interstitial_Android NO_FILL"},
        {true, false, "Interstitial_iOS", "load failed Interstitial_iOS INVALID_ARGUMENT"},
        {true, false, "Rewarded_Android", "loaded Rewarded_Android"},
    };
    // Each round has its own reset service and its own recorder, so one answer per load can be
    // demanded. The first case never starts the service, and the failure switch is set only after
    // a start, so it bears on the load alone.
    for (const Case& c : cases) {
        AdService::Reset();
        if (c.initialized) Initialized();
        AdService::Settings().loadsFail = c.loadsFail;
        Recorder r;
        AdService::Load(c.placement, &r);
        AdService::Advance(1.0f);
        ASSERT_EQ(r.seen.size(), 1u) << c.expected;
        EXPECT_EQ(r.seen[0], c.expected);
    }
}

TEST_F(Ads, AListenerThatGoesAwayIsNeverCalled) {
    Initialized();
    auto r = std::make_unique<Recorder>();
    AdService::Load(AdService::kRewardedPlacement, r.get());
    // Destroyed while its load is still waiting, before any time has passed for the service.
    r.reset();
    AdService::Advance(1.0f);  // would crash under the sanitizers if it called the listener
    EXPECT_FALSE(AdService::IsLoaded(AdService::kRewardedPlacement)) << "the load went with its listener";

    // One gone while its ad plays: the ad still ends, and nobody is told.
    struct Watcher : AdsShowListener {
        // Points to a list owned by the test, because what was heard must still be readable after
        // the watcher is destroyed.
        std::vector<std::string>* seen;
        explicit Watcher(std::vector<std::string>* s) : seen(s) {}
        void OnShowFailure(const std::string& id, ADSHOWERROR, const std::string&) override { seen->push_back(id); }
        // Left empty on purpose: the start arrives while the watcher is alive, and recording it
        // would make the final check for an empty list fail.
        void OnShowStart(const std::string&) override {}
        void OnShowClick(const std::string&) override {}
        void OnShowComplete(const std::string& id, ADSHOWCOMPLETIONSTATE) override { seen->push_back(id); }
    };
    std::vector<std::string> heard;
    // The load gets a listener of its own that stays alive, since a load is dropped together with
    // its listener, as shown above.
    Recorder loader;
    AdService::Load(AdService::kInterstitialPlacement, &loader);
    AdService::Advance(1.0f);
    auto w = std::make_unique<Watcher>(&heard);
    AdService::Show(AdService::kInterstitialPlacement, w.get());
    // Lets the ad start before its listener is destroyed; otherwise the show would still be a
    // waiting request and not a playing ad.
    AdService::Advance(0.01f);
    w.reset();
    AdService::Advance(AdService::Settings().interstitialSeconds + 0.1f);
    EXPECT_EQ(AdService::Showing(), nullptr);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Ads, ASecondAdAskedForWhileOneShowsIsRefusedAndTheFirstStillEnds) {
    Initialized();
    // Two recorders keep the answers apart, so the refusal of the second ad cannot be mistaken for
    // news about the first.
    Recorder rewarded, interstitial;
    AdService::Load(AdService::kRewardedPlacement, &rewarded);
    AdService::Load(AdService::kInterstitialPlacement, &interstitial);
    AdService::Advance(1.0f);
    AdService::Show(AdService::kRewardedPlacement, &rewarded);
    AdService::Advance(0.01f);
    AdService::Show(AdService::kInterstitialPlacement, &interstitial);
    AdService::Advance(0.01f);
    EXPECT_EQ(interstitial.seen.back(), "show failed Interstitial_Android ALREADY_SHOWING");
    ASSERT_NE(AdService::Showing(), nullptr);
    EXPECT_EQ(AdService::Showing()->placementId, AdService::kRewardedPlacement);
    // The rewarded ad has run for about 0.02 s by now, so its full length plus 0.1 s surely passes
    // its end. Completion here proves that the refused request did not disturb it.
    AdService::Advance(AdService::Settings().rewardedSeconds + 0.1f);
    EXPECT_EQ(rewarded.seen.back(), "complete Rewarded_Android COMPLETED");
}

TEST_F(Ads, TheInitializerStartsTheServiceOnceAndLogsTheResult) {
    auto t = Template::FromJson("Ads", Json::parse(R"({"name": "Ads", "components": [
        {"type": "AdsInitializer", "_androidGameId": "5520061"}]})"));
    world.Instantiate(*t);
    world.Instantiate(*t);  // a second one while the first start is under way starts nothing
    Seconds(1.2f);
    EXPECT_TRUE(AdService::IsInitialized());
    EXPECT_EQ(log.CountExact("Ads initialization complete."), 1);

    // The two earlier initializers stay in the world, but the service is back to not started, so a
    // third instance starts it anew and this time meets the failure switch. The log still holds
    // the earlier success line, hence the search for the failure text.
    AdService::Reset();
    AdService::Settings().initializeFails = true;
    world.Instantiate(*t);
    Seconds(1.2f);
    EXPECT_TRUE(log.ContainsSubstring("Ads initialization failed: INTERNAL_ERROR - "));
}

TEST_F(Ads, ABannerComponentActivatedBeforeTheServiceIsReadyNeverLoadsOne) {
    world.CreateEntity("Banner")->AddComponent<BannerAds>();
    Seconds(0.1f);
    EXPECT_TRUE(log.Contains("Trying load banner"));
    EXPECT_TRUE(log.Contains("Ads not initialized"));
    AdService::Initialize("1234", true, nullptr);
    // Long enough for a start followed by a load: other tests here allow 1.2 s for each, 2.4 s
    // together. A late attempt would therefore have shown up.
    Seconds(3.0f);
    EXPECT_FALSE(AdService::BannerIsLoaded());
    EXPECT_EQ(log.CountExact("Trying load banner"), 1) << "no second attempt";
}

TEST_F(Ads, ABannerLoadedOnceShowsAtTheBottomCentreAndHidingKeepsItLoaded) {
    Initialized();
    auto* banner = world.CreateEntity("Banner")->AddComponent<BannerAds>();
    // Called before any time has passed, so no load can have finished; the call only logs and
    // leaves the banner hidden.
    banner->ShowBannerAd();
    EXPECT_TRUE(log.Contains("Banner not loaded"));
    Seconds(1.2f);
    EXPECT_TRUE(log.Contains("Banner loaded"));
    banner->ShowBannerAd();
    EXPECT_TRUE(log.Contains("Banner show"));
    EXPECT_TRUE(AdService::BannerShown());
    // Bottom centre means a centre x of 240 and a Max().y of 270, so y grows downwards in this
    // rectangle.
    Box strip = AdOverlay::BannerRect();
    EXPECT_FLOAT_EQ(strip.center.x, 240.0f);
    EXPECT_FLOAT_EQ(strip.Max().y, 270.0f);
    banner->HideBannerAd();
    EXPECT_FALSE(AdService::BannerShown());
    EXPECT_TRUE(AdService::BannerIsLoaded());

    // The level selection coming up again finds the banner loaded and asks for no other.
    world.CreateEntity("Banner again")->AddComponent<BannerAds>();
    Seconds(1.2f);
    EXPECT_EQ(log.CountExact("Trying load banner"), 1);
}

TEST_F(Ads, TheInterstitialComponentLogsItsLoadAndShowFailuresInItsOwnWords) {
    AdService::Settings().loadsFail = true;
    Initialized();
    // Nobody calls LoadAd here: the component asks for its ad by itself once the world runs, and
    // the log lines below come from that.
    auto* ads = world.CreateEntity("Interstitial")->AddComponent<BasicAds>();
    Seconds(0.5f);
    EXPECT_TRUE(log.Contains("Loading Ad: Interstitial_Android"));
    EXPECT_TRUE(log.ContainsSubstring("Error loading Ad Unit: Interstitial_Android - NO_FILL - "));
    // The failed load does not stop the component from asking. The service refuses with NOT_READY,
    // and the component writes that in its own wording.
    ads->ShowAd();
    Seconds(0.1f);
    EXPECT_TRUE(log.Contains("Showing Ad: Interstitial_Android"));
    EXPECT_TRUE(log.ContainsSubstring("Error showing Ad Unit Interstitial_Android: NOT_READY - "));
}

TEST_F(Ads, ARewardedButtonOpensOnLoadClosesOnClickAndOnlyACompletedViewReloadsIt) {
    Initialized();
    // The button's entity exists before the template is instantiated, so that the path /WatchAd
    // has something to find.
    Entity* e = world.CreateEntity("WatchAd");
    auto* button = e->AddComponent<Button>();
    // The button is authored on the component, as the handheld shop does it.
    auto t = Template::FromJson("RewardedAd", Json::parse(R"({"name": "RewardedAd", "components": [
        {"type": "BasicNoSkipAds", "_showAdButton": "/WatchAd"}]})"));
    Entity* holder = world.Instantiate(*t);
    auto* ads = holder->GetComponent<BasicNoSkipAds>();
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(button->Interactable()) << "closed until an ad is loaded";

    ads->LoadAd();
    ads->LoadAd();  // two loads still give one show per click
    Seconds(0.5f);
    EXPECT_TRUE(log.Contains("Ad Loaded: Rewarded_Android"));
    EXPECT_TRUE(button->Interactable());
    EXPECT_TRUE(button->Click());
    // Closed by the click itself, before any time passes, so a second click cannot ask for another
    // show.
    EXPECT_FALSE(button->Interactable());
    Seconds(0.1f);
    EXPECT_NE(AdService::Showing(), nullptr);

    // Skipped: no reload, the button stays closed.
    Seconds(AdService::Settings().rewardedSkipAfter);
    EXPECT_TRUE(AdService::Skip());
    // Twice the 0.5 s that was enough for a load above, so a reload after the skip would have
    // opened the button by now.
    Seconds(1.0f);
    EXPECT_FALSE(button->Interactable());
    EXPECT_FALSE(log.ContainsSubstring("Rewarded Ad Completed"));

    // Watched to the end: the next one loads and opens the button again.
    ads->LoadAd();
    Seconds(0.5f);
    ASSERT_TRUE(button->Click());
    // The time beyond the ad's length is for the load that completion sets off; 0.5 s was enough
    // for one above.
    Seconds(AdService::Settings().rewardedSeconds + 0.5f);
    EXPECT_TRUE(log.ContainsSubstring("Rewarded Ad Completed"));
    EXPECT_TRUE(button->Interactable());

    // A load answered for another placement only logs.
    ASSERT_TRUE(button->Click());
    // Handed straight to the component, past the service, while its button is closed. An answer
    // for its own placement would open the button; this one must not.
    ads->OnAdLoaded("Interstitial_Android");
    EXPECT_TRUE(log.Contains("Ad Loaded: Interstitial_Android"));
    EXPECT_FALSE(button->Interactable());
    // The log covers the whole test. A click handler added once per LoadAd would ask for two shows
    // on one click, and the refusal of the second would have left this text.
    EXPECT_FALSE(log.ContainsSubstring("Error showing Ad Unit")) << "one show per click";

    // The shop closes: its button no longer calls the component that is gone.
    world.DestroyImmediate(holder);
    EXPECT_EQ(button->clicked.Count(), 0);
}

}  // namespace
