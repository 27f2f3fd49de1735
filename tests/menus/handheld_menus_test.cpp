// The handheld game from its menu scene: level pages and packs, progress read back from
// the preferences store, unlocking with coins, and the in-level display's results on the
// forest level (coins paid for marks and coins, failures, next level, the controls).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/time.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/preferences.h"
#include "engine/ui/text.h"
#include "game/menus/game_menu_mobile.h"
#include "game/menus/win_celebration.h"
#include "engine/ui/ad_overlay.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_rect.h"
#include "game/menus/shop_menu.h"
#include "game/menus/level_select_button.h"
#include "game/menus/level_unlock_menu.h"
#include "game/menus/levels_menu_mobile.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_manager.h"
#include "game/menus/pause_menu.h"
#include "game/menus/settings_menu_mobile.h"
#include "game/menus/shop_menu.h"
#include "game/progress/preference_keys.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_state.h"
#include "menus_test_support.h"
#include "support/temp_dir.h"

using namespace frost;
using fl::Preferences;

namespace {

// A null entity counts as not shown. The object's own switch is what is read, so a hidden parent
// does not change the answer.
bool Shown(const fl::Entity* e) { return e && e->ActiveSelf(); }

// A win with its results counted up to the end at once.
void Win(GameMenuMobile* menu) {
    menu->LevelWin();
    if (auto* show = menu->winPopup->GetComponent<WinCelebration>()) show->Skip();
}

// The shipped packs are cached records that the menus change in place: each test reads
// them fresh.
struct FreshAssets {
    // Handheld lists this base before the game, so the cache is emptied before the game loads its
    // packs. Behind it, the menus would start with costs and coins changed by the test before.
    FreshAssets() { fl::Assets::ClearCache(); }
};

// The handheld game at its main menu, with the level pages opened.
struct Handheld : FreshAssets, menustest::Game {
    LevelsMenuMobile* lm = nullptr;

    // `dataDir` shares a folder with another game (default: the fixture's own).
    explicit Handheld(const std::string& dataDir = "")
        : Game("Menu", "", [dataDir](fl::LaunchOptions& o) {
              o.device = "handheld";
              if (!dataDir.empty()) o.dataDir = dataDir;
          }) {
        lm = LevelsMenuMobile::Of(*world);
        Frames(1);
        Click("MainMenuMobile", "Panel/Play");
        Frames(1);
    }
    Menu* Top() const { return MenuManager::Instance()->Top(); }
    LevelSelectButton* Look(int i) const {
        return lm->Bttns()[i]->GetEntity()->GetComponentInChildren<LevelSelectButton>(true);
    }
    int Index(const std::string& scene) {
        const auto& list = lm->Levels()->LevelsList();
        for (int i = 0; i < static_cast<int>(list.size()); ++i)
            if (list[i].LevelSceneName() == scene) return i;
        ADD_FAILURE() << scene << " is not in the first pack";
        return 0;
    }
    LevelMobile& Record(const std::string& scene) { return lm->Levels()->LevelsList()[Index(scene)]; }
    // Shows the page that holds a level and returns its button's look.
    LevelSelectButton* LookOf(const std::string& scene) {
        const int n = static_cast<int>(lm->Bttns().size());
        const int index = Index(scene);
        while (lm->CurrentPage() != index / n) lm->OnChangePage(1);
        lm->ShowPage();
        return Look(index % n);
    }
    int Coins() const { return Preferences::GetInt(PrefKeys::coinsAmount); }
};

TEST(HandheldLevels, ThirteenLevelsOnSixButtonsMakeThreePagesThatWrapAndAPackChangeStartsAtPageZero) {
    Handheld game;
    ASSERT_NE(game.lm, nullptr) << "a handheld builds the handheld level selection";
    EXPECT_EQ(game.Top(), game.lm);
    ASSERT_EQ(game.lm->Levels()->LevelsList().size(), 13u);
    ASSERT_EQ(game.lm->Bttns().size(), 6u);
    // Buttons without a level are switched off, so the number of active ones tells how full a page
    // is: 6, 6 and 1 for thirteen levels.
    auto shownButtons = [&] {
        int n = 0;
        for (fl::Button* b : game.lm->Bttns()) n += b->GetEntity()->ActiveSelf();
        return n;
    };
    EXPECT_EQ(shownButtons(), 6);
    game.lm->OnChangePage(-1);
    EXPECT_EQ(game.lm->CurrentPage(), 2) << "back from the first page wraps to the last";
    EXPECT_EQ(shownButtons(), 1);
    game.lm->OnChangePage(1);
    EXPECT_EQ(game.lm->CurrentPage(), 0) << "on from the last page wraps to the first";

    // The page is moved off 0 first; otherwise the return to page 0 on a pack change could not be
    // seen.
    game.lm->OnChangePage(1);
    game.lm->OnChangePack(1);
    EXPECT_EQ(game.lm->CurrentPack(), 1);
    EXPECT_EQ(game.lm->CurrentPage(), 0);
    EXPECT_EQ(game.lm->levelPackName->GetComponentInChildren<fl::Text>(true)->GetText(),
              game.lm->levelsPack[1].LevelsPackName());
    game.lm->OnChangePack(1);
    EXPECT_EQ(game.lm->CurrentPack(), 0) << "packs wrap too";
}

TEST(HandheldLevels, ButtonsShowWhatTheStoreHoldsAndUnderConstructionShowsOnlyTheHammer) {
    Handheld game;
    LevelMobile& swamp = game.Record("Swamp");
    LevelMobile& canyon = game.Record("Canyon");
    ASSERT_GT(swamp.LevelCost(), 0);
    Preferences::SetInt(LevelKeys::Cost(swamp), 0);
    Preferences::SetInt(LevelKeys::SecondsSpend(swamp), swamp.SecondsRecord() - 1);
    Preferences::SetInt(LevelKeys::NoDamadge(swamp), 1);
    Preferences::SetInt(LevelKeys::SecondsSpend(canyon), canyon.SecondsRecord() + 1);  // over the limit: no mark
    Preferences::SetInt(LevelKeys::FruitsCollected(canyon), canyon.FruitsMax());
    Preferences::SetInt("GlacierCost", 0);
    Preferences::SetInt("GlacierNoDamadge", 1);
    Preferences::SetInt(LevelKeys::Coin(game.Record("Forest"), 1), 0);

    struct Case {
        const char* scene;
        bool closed, hammer, marksShown, damage, time, fruits;
    } cases[] = {
        {"Forest", false, false, true, false, false, false},
        {"Swamp", false, false, true, true, true, false},  // stored cost 0 opens it whatever was authored
        {"Bog", true, false, true, false, false, false},
        {"Canyon", true, false, true, false, false, true},
        {"Thicket", true, false, true, false, false, false},  // built now: opened with coins
        {"Glacier", false, true, false, false, false, false},  // its keys are not read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        LevelSelectButton* look = game.LookOf(c.scene);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(Shown(look->lockImg), c.closed);
        EXPECT_EQ(Shown(look->hammerImg), c.hammer);
        EXPECT_EQ(Shown(look->backgroundImg), c.closed || c.hammer);
        EXPECT_EQ(Shown(look->star1ImgBack), c.marksShown);
        EXPECT_EQ(Shown(look->star1Img), c.damage);
        EXPECT_EQ(Shown(look->star2Img), c.time);
        EXPECT_EQ(Shown(look->star3Img), c.fruits);
        EXPECT_EQ(look->levelNum->GetText(), game.Record(c.scene).LevelName());
    }
    EXPECT_EQ(game.Record("Forest").CoinEnabled(), (std::vector<bool>{true, false, true})) << "read from ForestCoin1";
    EXPECT_GT(game.Record("Glacier").LevelCost(), 0) << "an unbuilt level's keys are not read";
}

TEST(HandheldLevels, UnlockingWithExactlyTheCostLeavesZeroAndOneCoinLessLeadsToTheShop) {
    for (int short_ : {0, 1}) {
        SCOPED_TRACE(short_ ? "one coin short" : "exactly the cost");
        Handheld game;
        LevelMobile& bog = game.Record("Bog");
        const int cost = bog.LevelCost();
        // One coin decides the outcome: the exact cost has to be enough, and one less has to
        // change nothing.
        Preferences::SetInt(PrefKeys::coinsAmount, cost - short_);
        // The press below names a place on the page, so the page that holds Bog has to be up
        // first; otherwise another level would be pressed.
        game.LookOf("Bog");
        game.lm->OnLevelPressed(game.Index("Bog") % 6);
        auto* unlock = LevelUnlockMenu::Instance();
        ASSERT_EQ(game.Top(), unlock);
        EXPECT_EQ(unlock->levelPriceLabel->GetText(), std::to_string(cost));
        EXPECT_EQ(unlock->levelNameLabel->GetText(), bog.LevelName());
        game.Click("LevelUnlockMenu", "Box/Open");
        if (short_) {
            EXPECT_EQ(game.Top(), ShopMenu::Instance());
            // The refused purchase has taken no coins and left the price on the level, so the
            // popup behind the shop still offers the same deal.
            EXPECT_EQ(game.Coins(), cost - 1);
            EXPECT_GT(bog.LevelCost(), 0);
            game.Click("ShopMenuMobile", "Box/Back");
            EXPECT_EQ(game.Top(), unlock) << "the shop closes onto the popup";
            game.Click("LevelUnlockMenu", "Box/Back");
            EXPECT_EQ(game.Top(), game.lm);
        } else {
            EXPECT_EQ(game.Top(), game.lm);
            EXPECT_EQ(game.Coins(), 0);
            // The default of -1 tells a stored 0 from a key that was never written.
            EXPECT_EQ(Preferences::GetInt("BogCost", -1), 0);
            EXPECT_EQ(bog.LevelCost(), 0);
            EXPECT_FALSE(Shown(game.LookOf("Bog")->lockImg));
            EXPECT_EQ(game.Scene(), "Menu") << "opening a level does not start it";
        }
    }
}

TEST(HandheldLevels, AnUnderConstructionLevelOnlyShowsItsPopup) {
    Handheld game;
    game.LookOf("Glacier");
    game.lm->OnLevelPressed(game.Index("Glacier") % 6);
    EXPECT_TRUE(Shown(game.lm->levelUderConstructionPopup));
    EXPECT_EQ(game.Top(), game.lm);
    game.Click("LevelsMenuMobile", "UnderConstructionPopup/Box/Ok");
    EXPECT_FALSE(Shown(game.lm->levelUderConstructionPopup));
}

// The forest started from the level pages, with its hero announced.
struct HandheldForest : Handheld {
    GameMenuMobile* menu = nullptr;
    explicit HandheldForest(bool adsOff = false) {
        if (adsOff) Preferences::SetInt(PrefKeys::adsDisabled, 1);
        Preferences::SetInt(PrefKeys::coinsAmount, 7);
        Click("LevelsMenuMobile", "LevelButtons/Level0");
        Frames(2);
        menu = dynamic_cast<GameMenuMobile*>(GameMenu::Instance());
        for (int i = 0; i < 300 && menu && !menu->Player(); ++i) Frames(1);
    }
    LevelMobile& Level() { return Record("Forest"); }
    void TakeCoin(int i) { Level().CoinEnabled()[i] = false; }  // as the coin itself does
    void Attempt() { menu->Initialize(menu->Player()); }
};

TEST(HandheldLevel, TheFirstWinPaysEveryFirstMarkAndEveryCoinTakenAndStoresTheKeys) {
    HandheldForest level;
    ASSERT_EQ(level.Scene(), "Forest");
    ASSERT_NE(level.menu->Player(), nullptr);
    EXPECT_EQ(level.menu->coinsAmount->GetText(), "7");
    ASSERT_EQ(level.Level().SecondsRecord() >= 40, true);
    level.menu->SetCurrentSeconds(40);
    level.menu->SetFruitsNum(level.Level().FruitsMax());
    level.TakeCoin(0);
    level.TakeCoin(1);
    Win(level.menu);
    EXPECT_EQ(level.Coins(), 7 + 5) << "three first marks and two coins";
    EXPECT_EQ(level.menu->coinsEarned->GetText(), "+5");
    EXPECT_EQ(Preferences::GetInt("ForestNoDamadge"), 1);
    EXPECT_EQ(Preferences::GetInt("ForestSecondsSpend"), 40);
    EXPECT_EQ(Preferences::GetInt("ForestFruitsCollected"), level.Level().FruitsMax());
    EXPECT_TRUE(Preferences::HasKey("ForestCoin0") && Preferences::HasKey("ForestCoin1"));
    EXPECT_EQ(Preferences::GetInt("ForestCoin0", -1), 0);
    EXPECT_FALSE(Preferences::HasKey("ForestCoin2"));
    EXPECT_TRUE(Shown(level.menu->winPopup) && Shown(level.menu->heartImg) && Shown(level.menu->timeImg) &&
                Shown(level.menu->fruitImg));
    EXPECT_EQ(level.menu->timeAmount->GetText(), "40/" + std::to_string(level.Level().SecondsRecord()));
    EXPECT_EQ(fl::Time::TimeScale(), 0.0f);

    // A second finish in the same attempt pays and stores nothing more.
    Win(level.menu);
    EXPECT_EQ(level.Coins(), 12);
}

// One handheld game in a process of its own on a shared folder: into a level from the
// pages, then, once told to go, a win at full health with the given results.
struct HandheldWin {
    std::string scene;
    int seconds;
    bool allFruits;
    std::vector<int> coinsTaken;
};

int PlayAWin(const std::string& dataDir, const HandheldWin& w, int ready, int go) {
    Handheld game(dataDir);
    game.LookOf(w.scene);
    game.lm->OnLevelPressed(game.Index(w.scene) % static_cast<int>(game.lm->Bttns().size()));
    game.Frames(2);
    auto* menu = dynamic_cast<GameMenuMobile*>(GameMenu::Instance());
    for (int i = 0; i < 300 && menu && !menu->Player(); ++i) game.Frames(1);
    if (!menu || !menu->Player() || game.Scene() != w.scene) return 10;
    char c = 'r';
    if (::write(ready, &c, 1) != 1 || ::read(go, &c, 1) != 1) return 11;
    LevelMobile& level = game.Record(w.scene);
    menu->SetCurrentSeconds(w.seconds);
    menu->SetFruitsNum(w.allFruits ? level.FruitsMax() : 0);
    for (int i : w.coinsTaken) level.CoinEnabled()[i] = false;  // as the coins themselves do
    Win(menu);
    return 0;
}

// Three handheld games on one settings folder, each in the level before any of them wins:
// two win different levels, the third wins the first one again with marks and a coin the
// first game was paid for already. The file ends with every record, and the balance with
// every coin earned, each mark and coin paid once. Sometimes one after the other, mostly at
// the same moment.
TEST(HandheldLevel, ThreeRunningGamesKeepEveryWinAndPayEachMarkOnce) {
    testsupport::TempDir shared;
    const std::string prefs = shared / "preferences.json";
    const HandheldWin forest{"Forest", 40, true, {0, 1}};  // every first mark and two coins: +5
    const HandheldWin grove{"Grove", 30, false, {2}};      // no damage, time, a coin: +3
    const HandheldWin forestAgain{"Forest", 45, false, {0}};  // nothing the first game was not paid
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::filesystem::remove(prefs);
        {
            fl::PreferenceStore start(prefs);
            start.SetInt(PrefKeys::coinsAmount, 7);
            start.SetInt("GroveCost", 0);
            ASSERT_TRUE(start.Save());
        }
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        std::vector<std::array<int, 2>> go(3);
        std::vector<pid_t> games;
        for (const HandheldWin* w : {&forest, &grove, &forestAgain}) {
            std::array<int, 2>& g = go[games.size()];
            ASSERT_EQ(::pipe(g.data()), 0);
            const pid_t pid = ::fork();
            if (pid == 0) ::_exit(PlayAWin(shared.path.string(), *w, ready[1], g[0]));
            ASSERT_GT(pid, 0);
            games.push_back(pid);
        }
        char c = 0;
        for (size_t i = 0; i < games.size(); ++i) ASSERT_EQ(::read(ready[0], &c, 1), 1) << "every game is in its level";
        const bool together = round > 0;
        for (size_t i = 0; i < games.size(); ++i) {
            ASSERT_EQ(::write(go[i][1], "g", 1), 1);
            if (together) continue;
            int status = 0;
            ASSERT_EQ(::waitpid(games[i], &status, 0), games[i]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        if (together)
            for (pid_t pid : games) {
                int status = 0;
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }
        for (int fd : {ready[0], ready[1]}) ::close(fd);
        for (auto& g : go) ::close(g[0]), ::close(g[1]);

        fl::PreferenceStore after(prefs);
        EXPECT_EQ(after.GetInt(PrefKeys::coinsAmount), 7 + 5 + 3);
        EXPECT_EQ(after.GetInt("ForestNoDamadge"), 1);
        EXPECT_EQ(after.GetInt("ForestSecondsSpend"), 40) << "the better time of both";
        EXPECT_EQ(after.GetInt("ForestFruitsCollected"), 17);
        EXPECT_EQ(after.GetInt("ForestCoin0", -1), 0);
        EXPECT_EQ(after.GetInt("ForestCoin1", -1), 0);
        EXPECT_EQ(after.GetInt("GroveNoDamadge"), 1);
        EXPECT_EQ(after.GetInt("GroveSecondsSpend"), 30);
        EXPECT_EQ(after.GetInt("GroveCoin2", -1), 0);
        EXPECT_EQ(after.GetInt("GroveCost", -1), 0);
        EXPECT_FALSE(after.HasKey("GroveFruitsCollected"));
    }
}

TEST(HandheldLevel, TheTimeMarkNeedsSomeSecondsWithinTheLimitAndOnlyItsFirstTimePays) {
    struct Case {
        int storedBest, seconds;  // seconds as an offset from the limit when negative... kept plain
        bool mark;
        int bestAfter, coinsAdded;
    };
    HandheldForest level;
    const int limit = level.Level().SecondsRecord();
    const Case cases[] = {
        {40, 30, true, 30, 0},            // a later, faster win: new best, no coin
        {30, 35, true, 30, 0},            // slower than the best: the best stays
        {0, limit + 1, false, 0, 0},      // over the limit
        {0, 0, false, 0, 0},              // no second counted
        {0, limit, true, limit, 1},       // exactly the limit earns it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedBest) + " best, " + std::to_string(c.seconds) + " s");
        level.Attempt();
        level.Level().SetSecondsSpend(c.storedBest);
        level.Level().SetNoDamadge(true);  // only the time mark can pay here
        level.Level().SetFruitsCollected(level.Level().FruitsMax());
        const int before = level.Coins();
        level.menu->SetCurrentSeconds(c.seconds);
        Win(level.menu);
        EXPECT_EQ(Shown(level.menu->timeImg), c.mark);
        EXPECT_EQ(level.Level().SecondsSpend(), c.bestAfter);
        EXPECT_EQ(level.Coins() - before, c.coinsAdded);
    }
}

// The popup, its coin and the level button follow one rule: a time at the limit earns the mark.
TEST(HandheldLevel, AWinAtExactlyTheLimitShowsTheTimeMarkOnThePopupAndThenOnTheLevelButton) {
    HandheldForest level;
    const int limit = level.Level().SecondsRecord();
    level.Level().SetNoDamadge(true);  // only the time mark can pay here
    level.Level().SetFruitsCollected(level.Level().FruitsMax());
    level.menu->SetCurrentSeconds(limit);
    Win(level.menu);
    EXPECT_TRUE(Shown(level.menu->timeImg));
    EXPECT_EQ(level.Coins(), 7 + 1);
    level.menu->OnLevelMenuPressed();
    level.Frames(2);
    ASSERT_EQ(level.Top(), level.lm);
    EXPECT_TRUE(Shown(level.LookOf("Forest")->star2Img)) << "the mark that was paid is shown";
}

TEST(HandheldLevel, AFailurePutsTheAttemptsCoinsBackPaysNothingAndShowsTheInterstitialUnlessAdsAreOff) {
    for (bool adsOff : {false, true}) {
        SCOPED_TRACE(adsOff ? "ads off" : "ads on");
        HandheldForest level(adsOff);
        // The interstitial the display loaded when it first came up.
        for (int i = 0; i < 120 && !fl::AdService::IsLoaded(fl::AdService::kInterstitialPlacement); ++i) level.Frames(1);
        level.TakeCoin(2);
        level.menu->LevelFail();
        EXPECT_TRUE(level.Level().CoinEnabled()[2]) << "coin 2 is there again in the next attempt";
        EXPECT_EQ(level.Coins(), 7);
        EXPECT_TRUE(Shown(level.menu->failPopup));
        EXPECT_EQ(fl::Time::TimeScale(), 0.0f);
        level.Frames(1);
        EXPECT_EQ(fl::AdService::Showing() != nullptr, !adsOff);
    }
}

TEST(HandheldLevel, LeavingThroughThePauseMenuAfterACoinNeitherPaysNorShowsItAgain) {
    HandheldForest level;
    level.TakeCoin(0);
    level.menu->OnPausePressed();
    ASSERT_EQ(level.Top(), PauseMenu::Instance());
    PauseMenu::Instance()->OnMainMenuPressed();
    level.Frames(2);
    EXPECT_EQ(level.Scene(), "Menu");
    EXPECT_EQ(level.Coins(), 7);
    EXPECT_FALSE(Preferences::HasKey("ForestCoin0"));
    EXPECT_FALSE(level.Level().CoinEnabled()[0]) << "taken, in memory only";
}

TEST(HandheldLevel, NextGoesOnOpensTheUnlockPopupForACostlyLevelOrReturnsToThePagesAfterTheLast) {
    HandheldForest level;
    Win(level.menu);
    // The level after the forest costs coins: the unlock popup, then back to the win popup.
    const int next = level.lm->CurrentLevel() + 1;
    LevelMobile& after = level.lm->Levels()->LevelsList()[next];
    ASSERT_TRUE(after.UnderConstructon() || after.LevelCost() > 0);
    if (after.UnderConstructon()) after.SetUnderConstructon(false);
    after.SetLevelCost(3);
    level.menu->OnNextPressed();
    ASSERT_EQ(level.Top(), LevelUnlockMenu::Instance());
    EXPECT_EQ(LevelUnlockMenu::Instance()->LevelPrice(), 3);
    LevelUnlockMenu::Instance()->OnBackPressed();
    EXPECT_EQ(level.Top(), level.menu);
    EXPECT_TRUE(Shown(level.menu->winPopup)) << "the won level's popup comes back";

    // The pack's last level has no next one: back to the level pages.
    level.lm->SetCurrentLevel(static_cast<int>(level.lm->Levels()->LevelsList().size()) - 1);
    level.menu->OnNextPressed();
    level.Frames(2);
    EXPECT_EQ(level.Scene(), "Menu");
    EXPECT_EQ(level.Top(), level.lm);
    EXPECT_EQ(fl::Time::TimeScale(), 1.0f);
}

// A level scene started by itself (--level), on a handheld.
struct ByItself : FreshAssets, menustest::Game {
    GameMenuMobile* menu = nullptr;
    LevelsMenuMobile* lm = nullptr;
    // `stored` goes into the preferences before the hero arrives, as earlier runs left it.
    ByItself(const std::string& scene, const std::function<void()>& stored)
        : Game(scene, "", [](fl::LaunchOptions& o) { o.device = "handheld"; }) {
        lm = LevelsMenuMobile::Of(*world);
        stored();
        menu = dynamic_cast<GameMenuMobile*>(GameMenu::Instance());
        for (int i = 0; i < 300 && menu && !menu->Player(); ++i) Frames(1);
    }
};

TEST(HandheldLevel, ALevelStartedByItselfPlaysOnItsOwnRecordWithWhatEarlierRunsStored) {
    ByItself level("Forest", [] {
        Preferences::SetInt(PrefKeys::coinsAmount, 7);
        Preferences::SetInt("ForestNoDamadge", 1);
        Preferences::SetInt("ForestCoin0", 0);
    });
    ASSERT_NE(level.menu, nullptr);
    ASSERT_NE(level.menu->Player(), nullptr);
    ASSERT_NE(level.menu->LevelData(), nullptr) << "the forest's own record";
    LevelMobile& r = level.lm->Levels()->LevelsList()[level.lm->CurrentLevel()];
    EXPECT_EQ(r.LevelSceneName(), "Forest");
    EXPECT_EQ(level.menu->fruitsAmount->GetText(), "0/" + std::to_string(r.FruitsMax()));

    level.menu->SetCurrentSeconds(40);
    level.menu->SetFruitsNum(r.FruitsMax());
    r.CoinEnabled()[1] = false;  // taken in this run
    Win(level.menu);
    EXPECT_TRUE(Shown(level.menu->winPopup));
    EXPECT_EQ(Preferences::GetInt(PrefKeys::coinsAmount), 7 + 3)
        << "the time and fruit marks and coin 1; no damage and coin 0 were paid in an earlier run";
    EXPECT_EQ(Preferences::GetInt("ForestSecondsSpend"), 40);
}

TEST(HandheldLevel, AWinInALevelNoPackHoldsShowsThePopupPaysNothingAndNextLeadsToThePages) {
    ByItself level("CombatTest", [] { Preferences::SetInt(PrefKeys::coinsAmount, 7); });
    ASSERT_NE(level.menu, nullptr);
    ASSERT_NE(level.menu->Player(), nullptr);
    EXPECT_EQ(level.menu->LevelData(), nullptr);
    level.menu->FruitCounterUpdate();
    EXPECT_EQ(level.menu->fruitsAmount->GetText(), "1") << "no count to reach";
    Win(level.menu);
    EXPECT_TRUE(Shown(level.menu->winPopup)) << "the win never leaves a frozen level";
    EXPECT_FALSE(Shown(level.menu->timeImg) || Shown(level.menu->fruitImg));
    EXPECT_EQ(Preferences::GetInt(PrefKeys::coinsAmount), 7);
    level.menu->OnNextPressed();
    level.Frames(2);
    EXPECT_EQ(level.Scene(), "Menu");
    EXPECT_EQ(MenuManager::Instance()->Top(), level.lm);
}

TEST(HandheldLevel, WithoutTheJoystickKeyTheButtonsShowAndTheDownButtonOnlyOnAOneWayPlatform) {
    HandheldForest level;
    ASSERT_FALSE(Preferences::HasKey(PrefKeys::joystickEnabled));
    EXPECT_TRUE(Shown(level.menu->buttonControls));
    EXPECT_FALSE(Shown(level.menu->stickControls));
    auto* state = level.menu->Player()->GetComponent<UnitState>();
    ASSERT_NE(state, nullptr);
    // The probes are held still so the flag is the test's to set.
    level.menu->Player()->GetComponent<UnitMovement>()->SetEnabled(false);
    for (bool onPlatform : {true, false, true}) {
        state->SetOnPlatform(onPlatform);
        level.Frames(1);
        EXPECT_EQ(Shown(level.menu->buttonDown), onPlatform);
    }

    // The stick chosen in the settings applies when the display is next enabled.
    Preferences::SetInt(PrefKeys::joystickEnabled, 1);
    level.menu->OnPausePressed();
    PauseMenu::Instance()->OnResumePressed();
    EXPECT_TRUE(Shown(level.menu->stickControls));
    EXPECT_FALSE(Shown(level.menu->buttonControls));
}

TEST(HandheldSettings, TheStickToggleStoresOneThenZeroAndAnAbsentKeyIsStoredAsZeroWhenShown) {
    Handheld game;
    SettingsMenu::Open();
    auto* settings = dynamic_cast<SettingsMenuMobile*>(SettingsMenu::Instance());
    ASSERT_NE(settings, nullptr);
    // Opening the page has written the key: it was absent before, and the level display treats an
    // absent key as buttons, the same as the 0 stored here.
    EXPECT_TRUE(Preferences::HasKey(PrefKeys::joystickEnabled));
    EXPECT_EQ(Preferences::GetInt(PrefKeys::joystickEnabled), 0);
    EXPECT_FALSE(Shown(settings->stickSwImage));
    // The picture and the stored value have to change together on each press, from 0 to 1 and
    // back.
    game.Click("SettingsMenuMobile", "Box/Stick");
    EXPECT_EQ(Preferences::GetInt(PrefKeys::joystickEnabled), 1);
    EXPECT_TRUE(Shown(settings->stickSwImage));
    game.Click("SettingsMenuMobile", "Box/Stick");
    EXPECT_EQ(Preferences::GetInt(PrefKeys::joystickEnabled), 0);
    EXPECT_FALSE(Shown(settings->stickSwImage));
}

}  // namespace

namespace {

TEST(HandheldLevels, TheRateButtonOpensTheGamesMarketPageThroughThePlatform) {
    Handheld game;
    std::vector<std::vector<std::string>> launched;
    fl::Application::SetLauncher([&](const std::vector<std::string>& argv, std::string& error) {
        launched.push_back(argv);
        error = "no handler for market:";  // as on a desktop: logged, nothing else
        return false;
    });
    // The capture has to be running before the click, as the failed launch is logged during it.
    fl::LogCapture log;
    game.Click("LevelsMenuMobile", "Rate");
    fl::Application::SetLauncher({});
    ASSERT_EQ(launched.size(), 1u);
    // The address is the last argument, after whatever command the platform uses to open it, and
    // ends in the running game's own identifier.
    EXPECT_EQ(launched[0].back(), "market://details?id=" + fl::Application::Identifier());
    EXPECT_TRUE(log.ContainsSubstring("no handler for market:"));
    EXPECT_EQ(game.Top(), game.lm);
}

// The shop stands clear of the ad banner at the bottom of the screen.
TEST(HandheldShop, TheBannerCoversNoPartOfTheShopPanel) {
    Handheld game;
    ShopMenu::Open();
    game.Frames(1);
    fl::Entity* box = ShopMenu::Instance()->GetEntity()->FindChild("Box");
    ASSERT_NE(box, nullptr);
    const fl::Box panel = box->GetComponent<fl::UIRect>()->ScreenRect();
    const fl::Box banner = fl::AdOverlay::BannerRect();
    EXPECT_LE(panel.Max().y, banner.Min().y);
    EXPECT_GE(panel.Min().y, 0.0f);
}

// At the handheld's 480x270 the main menu's box of five buttons sits between the title and
// the ground band with the hint and version on it, and holds every one of its buttons; the
// hint and version stand beside the ad banner, which stays up once the level pages showed it.
TEST(HandheldMainMenu, TheBoxStandsClearOfTheTitleAndTheFooterAndHoldsItsButtons) {
    menustest::Game game("Menu", "", [](fl::LaunchOptions& o) { o.device = "handheld"; });
    game.Frames(1);
    fl::Entity* menu = game.Find("MainMenuMobile");
    ASSERT_NE(menu, nullptr);
    auto rect = [&](const char* path) {
        fl::Entity* e = menu->FindChild(path);
        EXPECT_TRUE(e && e->ActiveInHierarchy()) << path;
        return e ? fl::UIRect::RectOf(e) : fl::Box{};
    };
    const fl::Box box = rect("Panel");
    EXPECT_GE(box.Min().y, 0.0f);
    for (const char* other : {"Title", "Subtitle", "Background/Snowline", "Background/Ground", "Hint", "Version"})
        EXPECT_FALSE(box.Overlaps(rect(other))) << "the box runs over " << other;
    for (const char* button : {"Panel/Play", "Panel/Settings", "Panel/Shop", "Panel/Rate", "Panel/Quit"}) {
        const fl::Box b = rect(button);
        EXPECT_TRUE(box.Contains(b.Min()) && box.Contains(b.Max())) << button << " sticks out of the box";
    }
    for (const char* footer : {"Hint", "Version"})
        EXPECT_FALSE(rect(footer).Overlaps(fl::AdOverlay::BannerRect())) << "the banner covers " << footer;
}

// With the stick chosen, the stick stands clear of the hero at its start in Grove (the
// hero starts by the left wall, where the stick is).
TEST(HandheldLevel, TheStickCoversNotTheHeroAtItsStart) {
    ByItself level("Grove", [] { Preferences::SetInt(PrefKeys::joystickEnabled, 1); });
    ASSERT_NE(level.menu, nullptr);
    fl::Entity* hero = level.menu->Player();
    ASSERT_NE(hero, nullptr);
    level.Frames(60);  // the camera settled
    fl::Entity* stick = level.menu->stickControls->FindChild("Stick");
    ASSERT_TRUE(stick && stick->ActiveInHierarchy());
    const fl::Box pad = stick->GetComponent<fl::UIRect>()->ScreenRect();
    const fl::Box view = fl::Camera::Main(level.world)->ViewBox();
    const fl::Box screen = fl::UIRect::Screen();
    // The hero's box (one unit wide, a unit and a half tall from its feet) on the screen.
    const fl::Vec3 p = hero->Position();
    auto toScreen = [&](float x, float y) {
        return fl::Vec2{(x - view.Min().x) / view.Size().x * screen.Size().x,
                        (1.0f - (y - view.Min().y) / view.Size().y) * screen.Size().y};
    };
    const fl::Vec2 topLeft = toScreen(p.x - 0.5f, p.y + 1.5f), bottomRight = toScreen(p.x + 0.5f, p.y);
    const fl::Box body{(topLeft + bottomRight) * 0.5f, (bottomRight - topLeft) * 0.5f};
    EXPECT_FALSE(body.Overlaps(pad)) << "hero at " << body.center.x << "," << body.center.y;
}

}  // namespace
