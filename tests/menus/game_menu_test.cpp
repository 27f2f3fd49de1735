// The desktop in-level display on the forest level: results written to the records for
// each mode, continues, hearts, coins, pause.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/scripted_device.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_rect.h"
#include "game/combat/unit_hurt.h"
#include "game/menus/game_menu_pc.h"
#include "game/menus/levels_menu_pc.h"
#include "game/menus/menu_manager.h"
#include "game/menus/pause_menu.h"
#include "game/menus/win_celebration.h"
#include "game/run/coin_item.h"
#include "game/run/fruit_item.h"
#include "game/run/player_finish.h"
#include "game/run/player_settings.h"
#include "game/shared/shared_types.h"
#include "menus_test_support.h"

using namespace frost;

namespace {

// The forest started by itself, in a chosen mode, with the hero announced.
struct Level : menustest::Game {
    GameMenuPC* menu = nullptr;
    LevelsMenuPC* lm = nullptr;

    explicit Level(int mode = 0) : Game("Forest") {
        lm = LevelsMenuPC::Of(*world);
        menu = dynamic_cast<GameMenuPC*>(GameMenu::Instance());
        lm->SetCurrentMode(mode);
        for (int i = 0; i < 200 && !menu->ActiveHero(); ++i) Frames(1);
    }
    LevelsPC& Progress() { return lm->Levels(); }
    LevelPC& Forest() { return Progress().LevelsList()[0]; }
    fl::Entity* Hero() { return menu->ActiveHero(); }
    bool Shown(fl::Entity* e) { return e && e->ActiveSelf(); }
    // A win: the results counted up to the end at once.
    void Win() {
        menu->LevelWin();
        if (auto* show = menu->winPopup->GetComponent<WinCelebration>()) show->Skip();
    }
};

TEST(GameMenu, AStoryWinWithFullHealthAndAllFruitsEarnsEveryMarkAndOpensTheNextLevel) {
    Level level;
    ASSERT_NE(level.Hero(), nullptr);
    EXPECT_EQ(level.menu->HealthMax(), level.Hero()->GetComponent<UnitHurt>()->MaxHealth());
    level.menu->fruitsCollected = level.menu->fruitsOnLevel;
    level.Frames(60);
    level.Progress().LevelsList()[1].SetUnderConstructon(true);  // the next level is not built yet
    level.Win();
    EXPECT_TRUE(level.Forest().NoDamadge());
    EXPECT_EQ(level.Forest().FruitsCollected(), level.menu->fruitsOnLevel);
    EXPECT_NEAR(level.Forest().LevelTimeStoryMode()[0], level.menu->CurrentTime(), 1e-4);
    EXPECT_GT(level.Forest().LevelTimeStoryMode()[0], 0.5f);
    EXPECT_TRUE(level.Shown(level.menu->heartImg) && level.Shown(level.menu->timeImg) && level.Shown(level.menu->fruitImg));
    EXPECT_EQ(level.Progress().OpenedLevels(), 2);
    EXPECT_EQ(fl::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(level.Shown(level.menu->winPopup));
    // The popup offers no way into a level that is not built, and the focus goes to the
    // button before it.
    EXPECT_FALSE(level.menu->nextButton->Interactable());
    EXPECT_TRUE(level.menu->retryButton->IsSelected());
}

TEST(GameMenu, AWinOfALevelOpenedEarlierOpensNothingAndASlowerOneKeepsTheBest) {
    Level level;
    level.Progress().SetOpenedLevels(3);
    level.Forest().LevelTimeStoryMode()[0] = 0.25f;
    level.Frames(60);
    level.Win();
    EXPECT_EQ(level.Progress().OpenedLevels(), 3);
    EXPECT_FLOAT_EQ(level.Forest().LevelTimeStoryMode()[0], 0.25f);
    EXPECT_FALSE(level.Shown(level.menu->newBestTime)) << "a slower run is no news";
    EXPECT_TRUE(level.Shown(level.menu->timeImg));
    EXPECT_FALSE(level.Shown(level.menu->fruitImg));
}

// Every figure of the win popup says what it is: its icon shows whether or not the mark
// next to it was earned, and the coins taken are counted against the level's coins.
TEST(GameMenu, TheWinPopupLabelsEachFigureWithItsIconAndStampsOnlyTheMarksEarned) {
    Level level;
    level.Hero()->GetComponent<UnitHurt>()->SetCurrentHealth(2);
    level.Frames(30);
    CoinItem::OnCollectCoin.Raise();
    CoinItem::OnCollectCoin.Raise();
    level.Forest().LevelTimeStoryMode()[0] = 100.0f;  // an old best the run beats
    level.Win();
    fl::Entity* box = level.menu->winPopup->FindChild("Box");
    ASSERT_NE(box, nullptr);
    for (const char* icon : {"CoinIcon", "HeartIcon", "TimeIcon", "FruitIcon"}) {
        fl::Entity* e = box->FindChild(icon);
        ASSERT_NE(e, nullptr) << icon;
        EXPECT_TRUE(e->ActiveInHierarchy()) << icon;
    }
    EXPECT_EQ(level.menu->coinAmount->GetText(), "2/3");
    EXPECT_EQ(level.menu->heartAmount->GetText(), "2/3");
    EXPECT_FALSE(level.Shown(level.menu->heartImg)) << "hurt: no no-damage mark";
    EXPECT_TRUE(level.Shown(level.menu->timeImg));
    EXPECT_FALSE(level.Shown(level.menu->fruitImg));
    EXPECT_TRUE(level.Shown(level.menu->newBestTime));
    EXPECT_FALSE(level.Shown(level.menu->newBestFruit)) << "no fruit taken beats no record";
}

// LEVEL CLEAR counts up before it asks anything: rows reach their figures one by one, a
// mark is stamped only once its row is in, no button has the focus until the end, and a
// press of the confirm key jumps to the end (a key held from play does not).
TEST(GameMenu, TheWinCountsUpStampsTheMarksAndHandsTheFocusOverAtTheEndOrWhenSkipped) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipped" : "played out");
        Level level;
        level.menu->fruitsCollected = level.menu->fruitsOnLevel;
        CoinItem::OnCollectCoin.Raise();
        CoinItem::OnCollectCoin.Raise();
        level.Frames(60);
        fl::ScriptedDevice keys("Keyboard");
        keys.Press("enter");  // held into the win
        level.Frames(1);
        level.menu->LevelWin();
        auto* show = level.menu->winPopup->GetComponent<WinCelebration>();
        ASSERT_NE(show, nullptr);
        EXPECT_TRUE(show->Playing());
        EXPECT_EQ(fl::UIEventSystem::Of(level.world)->Selected(), nullptr);
        EXPECT_EQ(level.menu->coinAmount->GetText(), "0/3");
        EXPECT_FALSE(level.Shown(level.menu->heartImg)) << "not stamped before its row";
        level.Frames(6);
        EXPECT_TRUE(show->Playing()) << "the held key does not skip";
        if (skip) {
            keys.Release("enter");
            level.Frames(1);
            keys.Press("enter");
            level.Frames(1);
        } else {
            bool sawPartial = false;
            for (int i = 0; i < 600 && show->Playing(); ++i) {
                const std::string t = level.menu->fruitAmount->GetText();
                const std::string total = "/" + std::to_string(level.menu->fruitsOnLevel);
                if (t != "0" + total && t != std::to_string(level.menu->fruitsOnLevel) + total) sawPartial = true;
                level.Frames(1);
            }
            EXPECT_TRUE(sawPartial) << "the fruits count up through the figures between";
        }
        EXPECT_FALSE(show->Playing());
        EXPECT_EQ(level.menu->coinAmount->GetText(), "2/3");
        EXPECT_EQ(level.menu->fruitAmount->GetText(),
                  std::to_string(level.menu->fruitsOnLevel) + "/" + std::to_string(level.menu->fruitsOnLevel));
        EXPECT_TRUE(level.Shown(level.menu->heartImg) && level.Shown(level.menu->timeImg) && level.Shown(level.menu->fruitImg));
        fl::Button* focused = fl::UIEventSystem::Of(level.world)->Selected();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused->IsUsable());
        EXPECT_TRUE(level.Shown(level.menu->winPopup)) << "the skip press clicks nothing";
    }
}

// The HUD reads on any background: every icon and figure of it sits on a backing.
TEST(GameMenu, EveryHudElementSitsOnABacking) {
    Level level;
    fl::Entity* hud = level.menu->GetEntity()->FindChild("Hud");
    ASSERT_NE(hud, nullptr);
    std::vector<fl::Box> backings;
    for (fl::Entity* child : hud->Children())
        if (child->Name().find("Backing") != std::string::npos)
            backings.push_back(child->GetComponent<fl::UIRect>()->ScreenRect());
    ASSERT_FALSE(backings.empty());
    for (fl::Entity* child : hud->Children()) {
        if (child->Name().find("Backing") != std::string::npos) continue;
        const fl::Box r = child->GetComponent<fl::UIRect>()->ScreenRect();
        bool inside = false;
        for (const fl::Box& b : backings)
            inside = inside || (r.Min().x >= b.Min().x && r.Max().x <= b.Max().x && r.Min().y >= b.Min().y &&
                                r.Max().y <= b.Max().y);
        EXPECT_TRUE(inside) << child->Name();
    }
}

// The fail popup stops the clock: the world behind it goes on, the time shown does not.
TEST(GameMenu, TheTimeStopsWhenTheLevelIsFailed) {
    Level level;
    level.Frames(60);
    level.menu->LevelFail();
    const float atFail = level.menu->CurrentTime();
    const std::string shown = level.menu->time->GetText();
    level.Frames(120);
    EXPECT_EQ(fl::Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(level.menu->CurrentTime(), atFail);
    EXPECT_EQ(level.menu->time->GetText(), shown);
}

TEST(GameMenu, ArcadeWinsCarryTheRunOnAndTheLastLevelSetsTheRecord) {
    Level level(1);
    EXPECT_EQ(level.menu->HealthMax(), level.Progress().StartHealthArcade());
    level.menu->fruitsCollected = 7;
    level.Frames(30);
    level.Progress().LevelsList()[1].SetUnderConstructon(true);
    level.Win();
    EXPECT_EQ(level.Progress().CurrentLevelArcadeMode(), 1);
    EXPECT_EQ(level.Progress().CurrentFruitArcadeMode(), 7);
    EXPECT_NEAR(level.Progress().TimeCurrentArcadeMode(), level.menu->CurrentTime(), 1e-4);
    EXPECT_FALSE(level.menu->retryButton->Interactable());
    // Neither NEXT (the next level is not built) nor RETRY: the focus is on the map button.
    fl::Button* focused = fl::UIEventSystem::Of(level.world)->Selected();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->GetEntity()->Name(), "Map");
    EXPECT_FALSE(level.Progress().GameModesOpened()[2]) << "Descent opens only at the end of a whole run";

    // The same run's last level: no record yet (below 1), so this time is the record, and
    // the finished run opens Descent.
    level.menu->ShowMenu();
    const int last = static_cast<int>(level.Progress().LevelsList().size()) - 1;
    level.lm->SetCurrentLevel(last);
    level.Win();
    EXPECT_NEAR(level.Progress().TimeRecordArcadeMode(), level.menu->CurrentTime(), 1e-4);
    EXPECT_EQ(level.Progress().CurrentLevelArcadeMode(), 0);
    EXPECT_FALSE(level.menu->nextButton->Interactable());
    EXPECT_TRUE(level.Progress().GameModesOpened()[2]);
}

TEST(GameMenu, AnArcadeFailureBelowTheCostEndsTheRunAndExactlyTheCostContinuesKeepingWhatIsLeft) {
    Level level(1);
    const int cost = level.Progress().FruitsToContinueArcade();
    level.Progress().SetCurrentLevelArcadeMode(3);
    level.Progress().SetCurrentFruitArcadeMode(cost - 1);
    level.menu->fruitsCollected = cost - 1;
    level.menu->LevelFail();
    EXPECT_FALSE(level.menu->retryFailButton->Interactable());
    ASSERT_NE(level.menu->failBody, nullptr);
    EXPECT_EQ(level.menu->failBody->GetText(), "The run is over: too few fruits.");
    EXPECT_EQ(level.Progress().CurrentLevelArcadeMode(), 0);
    EXPECT_EQ(level.Progress().CurrentFruitArcadeMode(), 0);
    ASSERT_NE(fl::UIEventSystem::Of(level.world)->Selected(), nullptr);
    EXPECT_EQ(fl::UIEventSystem::Of(level.world)->Selected(), level.menu->backFailButton);

    level.menu->ShowMenu();
    level.menu->fruitsCollected = cost;  // exactly the cost is enough to be offered the continue
    level.menu->LevelFail();
    EXPECT_TRUE(level.menu->retryFailButton->Interactable());
    level.menu->ShowMenu();
    level.menu->fruitsCollected = cost + 5;
    level.menu->LevelFail();
    EXPECT_TRUE(level.menu->retryFailButton->Interactable());
    EXPECT_EQ(level.menu->failBody->GetText(), "Go on for " + std::to_string(cost) + " fruits?");
    level.menu->fruitsCollected = cost;  // exactly the cost
    fl::Entity* before = level.Hero();
    level.menu->OnRestartPressed();
    EXPECT_FALSE(level.Shown(level.menu->failPopup));
    for (int i = 0; i < 200 && level.Hero() == before; ++i) level.Frames(1);
    EXPECT_NE(level.Hero(), before) << "a new hero is announced";
    EXPECT_EQ(level.menu->fruitsCollected, 0) << "the paid fruits stay paid";

    // The display lives on across levels and modes: a Story failure after a run's has its own line.
    level.lm->SetCurrentMode(0);
    level.menu->ShowMenu();
    level.menu->LevelFail();
    EXPECT_EQ(level.menu->failBody->GetText(), "Try again?");
}

TEST(GameMenu, HeartSlotsShowTheMaximumAndMarkTheLostOnes) {
    Level level(1);
    level.Progress();  // the run's start health decides the slots shown
    auto& hearts = level.menu->hearts;
    ASSERT_EQ(hearts.size(), 5u);
    level.Hero()->GetComponent<UnitHurt>()->SetCurrentHealth(1);
    level.Frames(1);
    EXPECT_EQ(level.menu->HealthMax(), 3);
    EXPECT_EQ(level.menu->HealthCurrent(), 1);
    // With a maximum of 3 and a health of 1, slots 0 to 2 are shown and slots 3 and 4 hidden. The
    // first child is the mark of a lost heart: off in slot 0, on in slots 1 and 2. It is on in
    // slots 3 and 4 as well, but unseen, since ActiveSelf tells an object's own switch and the
    // slot above it is off.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hearts[i]->ActiveSelf(), i < 3) << i;
        EXPECT_EQ(hearts[i]->Children().front()->ActiveSelf(), i >= 1 && i < 5) << i;
    }
}

// E asks for the next hero: Arcade and Descent switch to Wren (and the map keeps the choice),
// Story keeps the hero it started with.
TEST(GameMenu, TheChangeCharacterKeySwitchesHeroesOnlyInTheModesThatAllowIt) {
    struct Case {
        int mode;
        const char* hero;
    };
    // Mode 0 is Story, 1 Arcade and 2 Descent. The same key press is tried in all three, and the
    // map's hero index must agree with the hero in the level: 0 for Hero, 1 for Wren.
    for (const Case& c : {Case{0, "Hero"}, Case{1, "Wren"}, Case{2, "Wren"}}) {
        SCOPED_TRACE(c.mode);
        Level level(c.mode);
        ASSERT_NE(level.Hero(), nullptr);
        level.Frames(30);  // landed and standing
        {
            // The keyboard lives for this block alone, so the key is not held during the 30 frames
            // that follow and cannot ask for another change.
            fl::ScriptedDevice keys("Keyboard");
            keys.Press("e");
            level.Frames(2);
        }
        level.Frames(30);
        ASSERT_NE(level.Hero(), nullptr);
        EXPECT_EQ(level.Hero()->Name(), c.hero);
        EXPECT_EQ(level.lm->CurrentHero(), c.mode == 0 ? 0 : 1);
        EXPECT_EQ(level.world->FindObjectsOfType<PlayerSettings>().size(), 1u) << "the old hero is gone";
    }
}

TEST(GameMenu, AFourthCoinChangesNothingAndPauseIsRefusedUnderAPopup) {
    Level level;
    for (int i = 0; i < 4; ++i) CoinItem::OnCollectCoin.Raise();
    int shown = 0;
    for (fl::Entity* icon : level.menu->coinsAmount) shown += icon->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3);

    ASSERT_NE(level.menu->pauseHint, nullptr);
    EXPECT_TRUE(level.menu->pauseHint->ActiveSelf());
    level.menu->LevelFail();
    level.menu->OnPausePressed();
    EXPECT_EQ(MenuManager::Instance()->Top(), GameMenu::Instance());
    // The HUD must not go on offering a pause that is refused.
    EXPECT_FALSE(level.menu->pauseHint->ActiveSelf());
    level.menu->OnRestartPressed();
    level.Frames(2);
    EXPECT_TRUE(level.menu->pauseHint->ActiveSelf());
}

TEST(GameMenu, PauseStopsTimeAndRestartFromItReloadsTheLevelWithTheDisplayOnTop) {
    Level level;
    // The count of played sounds carries over from earlier, so it is compared with its value
    // before the press.
    const int pauses = menustest::Played("event:/ui/pause");
    level.menu->OnPausePressed();
    EXPECT_EQ(fl::Time::TimeScale(), 0.0f);
    EXPECT_EQ(MenuManager::Instance()->Top(), PauseMenu::Instance());
    EXPECT_EQ(menustest::Played("event:/ui/pause"), pauses + 1);
    level.Click("PauseMenu", "Box/Restart");
    level.Frames(2);
    EXPECT_EQ(level.Scene(), "Forest");
    EXPECT_EQ(fl::Time::TimeScale(), 1.0f);
    EXPECT_EQ(MenuManager::Instance()->Top(), GameMenu::Instance());
    // A single entry means that the pause menu was taken off the stack and the reload did not add
    // a second display.
    EXPECT_EQ(MenuManager::Instance()->MenuStack().size(), 1u);
}

TEST(GameMenu, TheTimeLabelTruncatesEveryPart) {
    // Rounding would turn 59.9999 into a full minute; cutting off gives 0:59.999. Minutes have no
    // upper bound and no hours part, so 3600 seconds read 60:00.000.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0:00.000"}, {59.9999f, "0:59.999"}, {60.0f, "1:00.000"},
        {75.5f, "1:15.500"}, {3599.999f, "59:59.999"}, {3600.0f, "60:00.000"},
    };
    for (auto [t, text] : cases) EXPECT_EQ(TimeLabel(t), text) << t;
}

// Descent keeps its run in its own fields: a win carries the run on (or, on the last level,
// sets the record and ends it), a failure below the continue cost clears it, and Arcade's
// fields stay as they were.
TEST(GameMenu, DescentWinsAndFailuresWriteTheDescentRunAndLeaveArcadesAlone) {
    Level level(2);
    LevelsPC& p = level.Progress();
    EXPECT_EQ(level.menu->HealthMax(), p.StartHealthDescent());
    level.menu->fruitsCollected = 4;
    level.Frames(30);
    level.Win();
    EXPECT_EQ(p.CurrentLevelDescentMode(), 1);
    EXPECT_EQ(p.CurrentFruitDescentMode(), 4);
    EXPECT_NEAR(p.TimeCurrentDescentMode(), level.menu->CurrentTime(), 1e-4);
    EXPECT_FALSE(level.menu->retryButton->Interactable());

    level.menu->ShowMenu();
    const int last = static_cast<int>(p.LevelsList().size()) - 1;
    level.lm->SetCurrentLevel(last);
    level.Win();
    EXPECT_NEAR(p.TimeRecordDescentMode(), level.menu->CurrentTime(), 1e-4);
    EXPECT_EQ(p.CurrentLevelDescentMode(), 0);

    level.menu->ShowMenu();
    const int cost = p.FruitsToContinueDescent();
    p.SetCurrentLevelDescentMode(3);
    level.menu->fruitsCollected = cost - 1;
    level.menu->LevelFail();
    EXPECT_FALSE(level.menu->retryFailButton->Interactable());
    EXPECT_EQ(p.CurrentLevelDescentMode(), 0);
    EXPECT_EQ(p.CurrentFruitDescentMode(), 0);
    EXPECT_EQ(p.TimeCurrentDescentMode(), 0.0f);
    level.menu->ShowMenu();
    level.menu->fruitsCollected = cost + 1;
    level.menu->LevelFail();
    EXPECT_TRUE(level.menu->retryFailButton->Interactable()) << "enough fruits continue";

    EXPECT_EQ(p.CurrentLevelArcadeMode(), 0);
    EXPECT_EQ(p.CurrentFruitArcadeMode(), 0);
    EXPECT_EQ(p.TimeCurrentArcadeMode(), 0.0f);
    EXPECT_EQ(p.TimeRecordArcadeMode(), 0.0f);
}

}  // namespace
