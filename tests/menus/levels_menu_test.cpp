// The desktop level map: mode, level and hero cycling with their refusals and sounds, the
// marks shown, play, and the figure walking from lamp to lamp.
#include <gtest/gtest.h>

#include "engine/render/light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/menus/levels_menu_pc.h"
#include "game/menus/menu_manager.h"
#include "game/menus/move_on_map.h"
#include "game/menus/game_menu.h"
#include "menus_test_support.h"

using namespace frost;

namespace {

// Boots the menu scene headless, opens the level menu over it and drives LevelsMenuPC directly
// through its change and play handlers, checking the state, label texts and sound counts that
// result. Each test builds its own Map, so stored progress starts from a fresh folder and is
// shaped through Progress(). Selections are checked right after the call, while the figure
// changes, the scene load and the walk along the map are checked after frames have run.
struct Map : menustest::Game {
    LevelsMenuPC* lm = nullptr;
    Map() : Game("Menu") {
        Frames(1);
        LevelsMenu::Open();
        Frames(1);
        lm = LevelsMenuPC::Of(*world);
    }
    LevelsPC& Progress() { return lm->Levels(); }
};

TEST(LevelMap, StoryRefusesLevelsBeyondTheOpenedOnesAndBelowTheFirst) {
    Map map;
    // Opened is a count and levels are indices: with 3 opened the last allowed index is 2, so a
    // step from 2 to 3 is refused.
    map.Progress().SetOpenedLevels(3);
    map.lm->SetCurrentLevel(2);
    // Played counts starts since the world began, so this baseline is raised by one per expected
    // refusal and would also catch a doubled sound.
    int refused = menustest::Played("event:/ui/refuse");
    map.lm->OnLevelChange(1);
    EXPECT_EQ(map.lm->CurrentLevel(), 2);
    EXPECT_EQ(menustest::Played("event:/ui/refuse"), ++refused);
    map.lm->SetCurrentLevel(0);
    map.lm->OnLevelChange(-1);
    EXPECT_EQ(map.lm->CurrentLevel(), 0);
    EXPECT_EQ(menustest::Played("event:/ui/refuse"), ++refused);
    map.lm->OnLevelChange(1);
    EXPECT_EQ(map.lm->CurrentLevel(), 1);
    // The label counts from one: index 1 reads as level 2.
    EXPECT_EQ(map.lm->levelLabel->GetText(), "Level: 2");
}

TEST(LevelMap, ModesCycleOverClosedOnesAndArcadeOffersOnlyANewRunOrTheRunInProgress) {
    Map map;
    map.Progress().SetGameModesOpened({true, true, false});
    // Mode 2 is closed, so a step up from 1 passes over it and wraps to 0, and a step down from 0
    // wraps past it back to 1.
    map.lm->SetCurrentMode(1);
    map.lm->OnModeChange(1);
    EXPECT_EQ(map.lm->CurrentMode(), 0);
    map.lm->OnModeChange(-1);
    EXPECT_EQ(map.lm->CurrentMode(), 1);

    map.lm->SetCurrentMode(0);
    map.lm->SetCurrentLevel(0);
    map.Progress().SetCurrentLevelArcadeMode(4);
    // Both baselines are taken after the setup calls, so no sound those may start is counted.
    const int changes = menustest::Played("event:/ui/level_change");
    const int refusals = menustest::Played("event:/ui/refuse");
    map.lm->OnModeChange(1);
    EXPECT_EQ(map.lm->CurrentMode(), 1);
    EXPECT_EQ(map.lm->CurrentLevel(), 4);
    EXPECT_EQ(map.lm->modeLabel->GetText(), "Arcade");
    EXPECT_EQ(menustest::Played("event:/ui/level_change"), changes + 1);
    // With a run saved at level 4 the choices are 4 and 0, so one step down skips 3, 2 and 1. Only
    // the second step is refused.
    map.lm->OnLevelChange(-1);
    EXPECT_EQ(map.lm->CurrentLevel(), 0);
    map.lm->OnLevelChange(-1);
    EXPECT_EQ(map.lm->CurrentLevel(), 0);
    EXPECT_EQ(menustest::Played("event:/ui/refuse"), refusals + 1);
}

TEST(LevelMap, PlayAtTheFirstLevelOfDescentStartsANewRunAndTheForest) {
    Map map;
    map.Progress().SetGameModesOpened({true, true, true});
    // Nonzero level, fruit and time make the reset by play visible.
    map.Progress().SetCurrentLevelDescentMode(2);
    map.Progress().SetCurrentFruitDescentMode(9);
    map.Progress().SetTimeCurrentDescentMode(40.0f);
    map.lm->SetCurrentMode(2);
    map.lm->SetCurrentLevel(0);
    map.lm->OnPlayPressed();
    EXPECT_EQ(map.Progress().CurrentLevelDescentMode(), 0);
    EXPECT_EQ(map.Progress().CurrentFruitDescentMode(), 0);
    EXPECT_EQ(map.Progress().TimeCurrentDescentMode(), 0.0f);
    EXPECT_EQ(MenuManager::Instance()->Top(), GameMenu::Instance());
    // The menu on top has changed within the call, but the new scene is checked only once a frame
    // has run.
    map.Frames(1);
    EXPECT_EQ(map.Scene(), "Forest");
}

TEST(LevelMap, PlayRefusesALevelThatIsNotBuiltYet) {
    Map map;
    // Level index 1 is within the opened ones, so only the construction flag can cause the
    // refusal.
    map.Progress().SetOpenedLevels(2);
    map.Progress().LevelsList()[1].SetUnderConstructon(true);
    map.lm->SetCurrentLevel(1);
    map.lm->OnPlayPressed();
    map.Frames(1);
    EXPECT_EQ(map.Scene(), "Menu");
    EXPECT_EQ(MenuManager::Instance()->Top(), LevelsMenu::Instance());
}

TEST(LevelMap, HeroesCycleAroundAndTheBestTimeAndTheFigureFollowTheHero) {
    Map map;
    auto& times = map.Progress().LevelsList()[0].LevelTimeStoryMode();
    // One time per hero, by hero index. Hero 2 has 75.5 seconds, which is 1 minute and 15.5
    // seconds on the label.
    times = {10.0f, 0.0f, 75.5f};
    fl::Entity* figures = map.Find("MapHero");
    ASSERT_NE(figures, nullptr);
    // Joins the sprite names of all active figures, so two figures shown at once would give a
    // longer string and fail the comparison.
    auto shownFigure = [&] {
        std::string shown;
        for (fl::Entity* f : figures->Children())
            if (f->ActiveSelf()) shown += f->GetComponent<fl::SpriteRenderer>()->sprite->name;
        return shown;
    };
    EXPECT_EQ(shownFigure(), "hero_idle_0");
    map.lm->OnHeroChange(-1);
    map.Frames(1);
    EXPECT_EQ(map.lm->CurrentHero(), 2);
    EXPECT_EQ(shownFigure(), "ember_idle_0");
    EXPECT_EQ(map.lm->storyTimeLabel->GetText(), "1:15.500");
    map.lm->OnHeroChange(-1);
    map.Frames(1);
    EXPECT_EQ(shownFigure(), "wren_idle_0");
    // From hero 1 a step of 2 gives 3, which wraps to 0 among three heroes.
    map.lm->OnHeroChange(2);
    EXPECT_EQ(map.lm->CurrentHero(), 0);
    map.lm->OnHeroChange(-1);
    // The last opened level shows no completed mark, whatever its time.
    EXPECT_FALSE(map.lm->storyTime->ActiveSelf());
    map.Progress().SetOpenedLevels(2);
    map.lm->ShowPage();
    EXPECT_TRUE(map.lm->storyTime->ActiveSelf());
}

TEST(LevelMap, TheFigureWalksEveryWaypointOnTheWayAndTheLampsFollowTheChoice) {
    Map map;
    auto* walker = map.world->FindObjectOfType<MoveOnMap>();
    ASSERT_NE(walker, nullptr);
    map.Progress().SetOpenedLevels(9);
    map.lm->SetCurrentLevel(2);
    // Up to ten seconds to reach waypoint 2, then two more to settle, so the measured walk starts
    // from a figure at rest.
    for (int i = 0; i < 600 && walker->CurrentWaypointIndex() != 2; ++i) map.Frames(1);
    map.Frames(120);
    ASSERT_EQ(walker->CurrentWaypointIndex(), 2);
    map.lm->SetCurrentLevel(5);
    std::vector<int> passed{walker->CurrentWaypointIndex()};
    for (int i = 0; i < 900; ++i) {
        map.Frames(1);
        // Adds an index only when it differs from the last one, which turns 900 samples into the
        // order of waypoints passed.
        if (passed.back() != walker->CurrentWaypointIndex()) passed.push_back(walker->CurrentWaypointIndex());
    }
    EXPECT_EQ(passed, (std::vector<int>{2, 3, 4, 5}));
    auto light = [&](int i) { return walker->waypoints[i]->GetComponentInChildren<fl::Light2D>()->Intensity(); };
    EXPECT_NEAR(light(5), walker->lightMax, 1e-3);
    EXPECT_NEAR(light(2), walker->lightMin, 1e-3);
}

}  // namespace
