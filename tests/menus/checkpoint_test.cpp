// The checkpoint lamp in the shipped forest, with the assist off and on, on both devices: what
// a death after lighting it does to the hero, the coins and fruits, the finish, the clock and
// the records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/platform/preferences.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/player_dead.h"
#include "game/combat/unit_hurt.h"
#include "game/menus/game_menu_mobile.h"
#include "game/menus/game_menu_pc.h"
#include "game/menus/levels_menu_mobile.h"
#include "game/menus/levels_menu_pc.h"
#include "game/menus/settings_menu_mobile.h"
#include "game/menus/win_celebration.h"
#include "game/progress/preference_keys.h"
#include "game/run/checkpoint.h"
#include "game/run/coin_item.h"
#include "game/run/fruit_item.h"
#include "game/run/ghost_run.h"
#include "game/run/player_finish.h"
#include "game/units/assist_options.h"
#include "game/units/unit_state.h"
#include "menus_test_support.h"

using namespace frost;

namespace {

void WritePreferences(const fl::LaunchOptions& o, const std::string& json) {
    std::filesystem::create_directories(o.dataDir);
    std::ofstream(o.dataDir + "/preferences.json") << json;
}

// The forest with the assist as asked and the hero announced: on the desktop started by
// itself (Story), on the handheld chosen on the level pages.
struct Forest : menustest::Game {
    GameMenuPC* menu = nullptr;
    GameMenuMobile* handheld = nullptr;
    int deaths = 0;

    explicit Forest(bool checkpoints, bool onHandheld = false)
        : Game(onHandheld ? "Menu" : "Forest", "", [=](fl::LaunchOptions& o) {
              if (onHandheld) o.device = "handheld";
              WritePreferences(o, checkpoints ? R"({"checkpoints": 1.0, "coinsAmount": 7})" : R"({"coinsAmount": 7})");
          }) {
        if (onHandheld) {
            Frames(1);
            Click("MainMenuMobile", "Panel/Play");
            Frames(1);
            Click("LevelsMenuMobile", "LevelButtons/Level0");
            Frames(2);
            handheld = dynamic_cast<GameMenuMobile*>(GameMenu::Instance());
            for (int i = 0; i < 300 && handheld && !handheld->Player(); ++i) Frames(1);
        } else {
            menu = dynamic_cast<GameMenuPC*>(GameMenu::Instance());
            for (int i = 0; i < 200 && !menu->ActiveHero(); ++i) Frames(1);
        }
        PlayerDead::OnPlayerDead.Add(this, [this] { ++deaths; });
    }
    ~Forest() { PlayerDead::OnPlayerDead.Remove(this); }
    GameMenu& Display() { return menu ? static_cast<GameMenu&>(*menu) : *handheld; }
    fl::Entity* Announced() { return menu ? menu->ActiveHero() : handheld->Player(); }

    fl::Entity* Hero() { return world->FindWithTag("Player"); }
    CoinItem* Coin(int num) {
        for (CoinItem* c : world->FindObjectsOfType<CoinItem>(true))
            if (c->coinNum == num) return c;
        return nullptr;
    }
    FruitItem* AnyFruit() {
        auto fruits = world->FindObjectsOfType<FruitItem>();
        return fruits.empty() ? nullptr : fruits.front();
    }
    // Puts the hero where a thing of the level is, so he touches it.
    void Touch(fl::Entity* thing) {
        Hero()->SetPosition(thing->Position() - fl::Vec3{0, 0.3f, 0});
        Frames(3);
    }
    // A lamp from the shipped template, put where the hero stands.
    Checkpoint* LightLamp() {
        fl::Entity* lamp = world->Instantiate("Checkpoint", Hero()->Position() + fl::Vec3{0, 0.5f, 0});
        Frames(3);
        return lamp ? lamp->GetComponent<Checkpoint>() : nullptr;
    }
    // One killing blow, then frames until the level failed or a hero is back.
    void Die() {
        fl::Entity* hero = Hero();
        auto* hurt = hero->GetComponent<UnitHurt>();
        hurt->SetCurrentHealth(1);
        fl::Entity* blow = world->CreateEntity("Blow");
        blow->SetPosition(hero->Position() + fl::Vec3{-0.5f, 0, 0});
        ASSERT_TRUE(hurt->Hit(blow));
        for (int i = 0; i < 900 && !Display().PopupOpened(); ++i) {
            Frames(1);
            if (Hero() && Hero() != hero && Announced() == Hero()) break;
        }
    }
};

// What each case sets up before the death: a coin taken before the lamp, one after it and a
// fruit after it.
struct Taken {
    CoinItem* before = nullptr;
    CoinItem* after = nullptr;
    FruitItem* fruitAfter = nullptr;
    Checkpoint* lamp = nullptr;
};

Taken TakeAroundALamp(Forest& f) {
    Taken t;
    t.before = f.Coin(0);
    t.after = f.Coin(1);
    t.fruitAfter = f.AnyFruit();
    EXPECT_TRUE(t.before && t.after && t.fruitAfter);
    if (!t.before || !t.after || !t.fruitAfter) return t;
    f.Touch(t.before->GetEntity());
    t.lamp = f.LightLamp();
    EXPECT_TRUE(t.lamp && t.lamp->Lit());
    f.Touch(t.after->GetEntity());
    f.Touch(t.fruitAfter->GetEntity());
    if (f.menu) {
        EXPECT_EQ(f.menu->coinsNum, 2);
        EXPECT_EQ(f.menu->fruitsCollected, 1);
    }
    return t;
}

TEST(Checkpoint, TheLampLightsOnTouchAndIsOffInTheAssistsByDefault) {
    Forest f(false);
    EXPECT_FALSE(AssistOptions::Checkpoints());
    Checkpoint* lamp = f.LightLamp();
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->Lit());
    EXPECT_EQ(lamp->lamp->sprite->name, "checkpoint_lit");
    EXPECT_GT(menustest::Played("event:/items/checkpoint"), 0);
    // A second touch lights nothing again.
    f.Touch(lamp->GetEntity());
    EXPECT_EQ(menustest::Played("event:/items/checkpoint"), 1);
}

// The death fails the level exactly as without lamps: with the assist off, with it on but
// no lamp lit yet, and in Arcade, where a failure is paid for in fruits.
TEST(Checkpoint, ADeathFailsTheLevelAsBeforeWithTheAssistOffWithoutALitLampAndInArcade) {
    const struct {
        const char* name;
        bool assist;
        bool lamp;
        int mode;
    } cases[] = {
        {"assist off, lamp lit", false, true, 0},
        {"assist on, no lamp lit", true, false, 0},
        {"assist on, lamp lit, Arcade", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forest f(c.assist);
        if (c.mode != 0) {
            LevelsMenuPC::Of(*f.world)->SetCurrentMode(c.mode);
            f.menu->Initialize(f.Hero());
        }
        CoinItem* after = f.Coin(1);
        ASSERT_NE(after, nullptr);
        if (c.lamp) ASSERT_TRUE(f.LightLamp()->Lit());
        f.Touch(after->GetEntity());
        fl::Entity* hero = f.Hero();
        f.Die();
        EXPECT_EQ(f.deaths, 1);
        EXPECT_TRUE(f.menu->failPopup->ActiveSelf());
        EXPECT_EQ(f.Hero(), nullptr) << "no hero came back";
        EXPECT_FALSE(hero->ActiveSelf());
        EXPECT_EQ(f.Coin(1), nullptr) << "a coin taken is gone as ever";
        EXPECT_FALSE(f.menu->CheckpointUsed());
    }
}

TEST(Checkpoint, WithTheAssistOnADeathRestartsAtTheLampKeepingOnlyWhatWasTakenBeforeIt) {
    Forest f(true);
    Taken t = TakeAroundALamp(f);
    ASSERT_NE(t.lamp, nullptr);
    auto* finish = f.world->FindObjectOfType<PlayerFinish>();
    ASSERT_EQ(finish->CoinsCollected(), 2);
    fl::Entity* dead = f.Hero();
    const float before = f.menu->CurrentTime();
    f.Die();

    EXPECT_EQ(f.deaths, 0) << "no failure announced";
    EXPECT_FALSE(f.menu->PopupOpened());
    fl::Entity* hero = f.Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_NE(hero, dead);
    EXPECT_NEAR(hero->Position().x, t.lamp->GetEntity()->Position().x, 0.5f);
    auto* hurt = hero->GetComponent<UnitHurt>();
    EXPECT_EQ(hurt->CurrentHealth(), hurt->MaxHealth());
    EXPECT_EQ(f.menu->HealthCurrent(), hurt->MaxHealth());
    // The coin before the lamp is kept; the coin and the fruit after it are back in the level.
    EXPECT_EQ(f.Coin(0), nullptr);
    ASSERT_EQ(f.Coin(1), t.after);
    EXPECT_TRUE(t.after->GetEntity()->ActiveSelf());
    EXPECT_TRUE(t.fruitAfter->GetEntity()->ActiveSelf());
    EXPECT_EQ(f.menu->coinsNum, 1);
    EXPECT_EQ(f.menu->fruitsCollected, 0);
    EXPECT_EQ(finish->CoinsCollected(), 1) << "the finish counts the coin back out";
    EXPECT_GE(f.menu->CurrentTime(), before) << "the clock goes on";
    EXPECT_TRUE(f.menu->CheckpointUsed());

    // The coin put back is taken again like any other.
    f.Touch(t.after->GetEntity());
    EXPECT_EQ(f.menu->coinsNum, 2);
    EXPECT_EQ(finish->CoinsCollected(), 2);

    // A second death comes back at the lamp again.
    fl::Entity* second = f.Hero();
    f.Die();
    EXPECT_EQ(f.deaths, 0);
    ASSERT_NE(f.Hero(), nullptr);
    EXPECT_NE(f.Hero(), second);
    EXPECT_EQ(f.menu->coinsNum, 1);
}

TEST(Checkpoint, AWinAfterARestartClearsTheLevelButStoresNoBestTimeGhostOrNoDamageMark) {
    Forest f(true);
    Taken t = TakeAroundALamp(f);
    ASSERT_NE(t.lamp, nullptr);
    f.Die();
    ASSERT_EQ(f.deaths, 0);
    f.Frames(30);
    PlayerFinish::OnPlayerFinish.Raise();
    if (auto* show = f.menu->winPopup->GetComponent<WinCelebration>()) show->Skip();

    auto* lm = LevelsMenuPC::Of(*f.world);
    const LevelPC& forest = lm->Levels().LevelsList()[0];
    EXPECT_TRUE(f.menu->winPopup->ActiveSelf());
    EXPECT_EQ(forest.LevelTimeStoryMode()[0], 0.0f) << "no best time";
    EXPECT_FALSE(forest.NoDamadge());
    EXPECT_FALSE(f.menu->heartImg->ActiveSelf());
    EXPECT_FALSE(std::filesystem::exists(GhostRun::FilePath("Forest", 0))) << "no ghost";
    EXPECT_TRUE(f.menu->checkpointNote->ActiveSelf());
    EXPECT_EQ(lm->Levels().OpenedLevels(), 2) << "the level still counts as cleared";
}

// On the handheld coins are currency: a coin put back by a restart is the level's to take
// again (and not paid), one kept is paid at the win, and the win stores no best seconds.
TEST(Checkpoint, OnTheHandheldARestartGivesTheLaterCoinBackToTheLevelAndTheWinPaysOnlyTheKeptOne) {
    Forest f(true, true);
    ASSERT_NE(f.handheld, nullptr);
    LevelMobile* record = LevelsMenuMobile::Of(*f.world)->CurrentLevelRecord();
    ASSERT_NE(record, nullptr);
    Taken t = TakeAroundALamp(f);
    ASSERT_NE(t.lamp, nullptr);
    EXPECT_FALSE(record->CoinEnabled()[0] || record->CoinEnabled()[1]);
    EXPECT_EQ(f.handheld->CoinsNum(), 9);
    f.Die();
    EXPECT_EQ(f.deaths, 0);
    EXPECT_FALSE(f.handheld->PopupOpened());
    ASSERT_EQ(f.handheld->Player(), f.Hero());
    EXPECT_FALSE(record->CoinEnabled()[0]);
    EXPECT_TRUE(record->CoinEnabled()[1]) << "coin 1 is back in the level";
    EXPECT_EQ(f.handheld->CoinsNum(), 8);
    EXPECT_EQ(f.handheld->FruitsNum(), 0);

    f.handheld->SetCurrentSeconds(5);
    PlayerFinish::OnPlayerFinish.Raise();
    if (auto* show = f.handheld->winPopup->GetComponent<WinCelebration>()) show->Skip();
    EXPECT_EQ(fl::Preferences::GetInt(PrefKeys::coinsAmount), 8) << "coin 0 and no mark";
    EXPECT_FALSE(fl::Preferences::HasKey("ForestSecondsSpend"));
    EXPECT_FALSE(fl::Preferences::HasKey("ForestNoDamadge"));
    EXPECT_TRUE(f.handheld->checkpointNote->ActiveSelf());
}

TEST(Checkpoint, TheHandheldSettingsSwitchTheSameAssist) {
    menustest::Game game("Menu", "", [](fl::LaunchOptions& o) { o.device = "handheld"; });
    game.Frames(1);
    SettingsMenu::Open();
    auto* settings = dynamic_cast<SettingsMenuMobile*>(SettingsMenu::Instance());
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->checkpointsSwImage->ActiveSelf());
    game.Click("SettingsMenuMobile", "Box/Checkpoints");
    EXPECT_TRUE(AssistOptions::Checkpoints());
    EXPECT_TRUE(settings->checkpointsSwImage->ActiveSelf());
    game.Click("SettingsMenuMobile", "Box/Checkpoints");
    EXPECT_FALSE(AssistOptions::Checkpoints());
}

// The lamps placed in the Ice Peaks levels stand on the route's ground: lit and died by, each
// brings the hero back standing beside it, in the level, with full hearts.
TEST(Checkpoint, EachIcePeaksLampBringsTheHeroBackStandingOnTheGroundBesideIt) {
    for (const char* level : {"Crag", "Ridge", "Peak"}) {
        SCOPED_TRACE(level);
        menustest::Game game(level, "", [](fl::LaunchOptions& o) { WritePreferences(o, R"({"checkpoints": 1.0})"); });
        auto* menu = dynamic_cast<GameMenuPC*>(GameMenu::Instance());
        for (int i = 0; i < 200 && !menu->ActiveHero(); ++i) game.Frames(1);
        auto lamps = game.world->FindObjectsOfType<Checkpoint>();
        ASSERT_EQ(lamps.size(), 1u);
        fl::Entity* lamp = lamps.front()->GetEntity();
        fl::Entity* hero = game.world->FindWithTag("Player");
        hero->SetPosition(lamp->Position());
        game.Frames(30);
        ASSERT_TRUE(lamps.front()->Lit());
        auto* hurt = hero->GetComponent<UnitHurt>();
        hurt->SetCurrentHealth(1);
        fl::Entity* blow = game.world->CreateEntity("Blow");
        blow->SetPosition(hero->Position() + fl::Vec3{-0.5f, 0, 0});
        ASSERT_TRUE(hurt->Hit(blow));
        for (int i = 0; i < 900 && menu->ActiveHero() != game.world->FindWithTag("Player"); ++i) game.Frames(1);
        game.Frames(60);
        fl::Entity* back = game.world->FindWithTag("Player");
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back, hero);
        EXPECT_FALSE(menu->PopupOpened());
        auto* state = back->GetComponent<UnitState>();
        EXPECT_TRUE(state->CurrentGroundedState()) << "standing";
        EXPECT_NEAR(back->Position().x, lamp->Position().x, 0.5f);
        EXPECT_NEAR(back->Position().y, lamp->Position().y - 0.5f, 0.1f) << "on the lamp's ground";
        EXPECT_EQ(back->GetComponent<UnitHurt>()->CurrentHealth(), back->GetComponent<UnitHurt>()->MaxHealth());
    }
}

// A replay recorded before the assist existed names no checkpoints: it plays with them off,
// whatever the player's own setting.
TEST(Checkpoint, AReplayWithoutTheSettingPlaysWithTheAssistOff) {
    menustest::Game game("Forest", fl::Assets::Path("replays/Forest.replay"),
                         [](fl::LaunchOptions& o) { WritePreferences(o, R"({"checkpoints": 1.0})"); });
    EXPECT_EQ(AssistOptions::Stored(AssistOptions::kCheckpoints), 1.0f);
    EXPECT_FALSE(AssistOptions::Checkpoints());
}

}  // namespace
