// The desktop level map: mode, level and hero cycling with their refusals and sounds, the
// marks shown, play, and the figure walking from lamp to lamp.
#include <gtest/gtest.h>

#include "engine/render/light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/menus/levels_menu_pc.h"
#include "game/menus/menu_manager.h"
#include "game/menus/move_on_map.h"
#include "game/menus/game_menu.h"
#include "game/menus/map_level_badges.h"
#include "menus_test_support.h"
#include "support/temp_dir.h"

using namespace frost;

namespace {

// Runs the whole game headless in its menu scene and checks the desktop level map through its own
// handlers. The fixture opens the levels menu between two frames and then looks up the page, so
// each test that uses it starts with the map on screen. Tests write progress straight into the
// Levels object, call a handler such as OnLevelChange or OnPlayPressed, and read back indexes,
// labels, sound counts and entity states. What changes over time, such as the walking figure, a
// scene load or a fading message, needs further frames before it is checked. Levels, modes and
// heroes are all indexes from zero.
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
    // Three opened levels are indexes 0 to 2, so the step up from index 2 below is the first one
    // past the end.
    map.Progress().SetOpenedLevels(3);
    map.lm->SetCurrentLevel(2);
    // Sound counts are running totals, so the test takes a baseline and moves it up with ++refused
    // at each refusal it expects.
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
    // The label counts from one while the index counts from zero, so index 1 reads as level 2.
    EXPECT_EQ(map.lm->levelLabel->GetText(), "Level: 2");
}

TEST(LevelMap, ModesCycleOverClosedOnesAndArcadeOffersOnlyANewRunOrTheRunInProgress) {
    Map map;
    // The flags stand in mode order, so mode 2 is closed. Stepping forward from 1 passes over 2
    // and wraps to 0, and stepping back from 0 passes over it again to 1.
    map.Progress().SetGameModesOpened({true, true, false});
    map.lm->SetCurrentMode(1);
    map.lm->OnModeChange(1);
    EXPECT_EQ(map.lm->CurrentMode(), 0);
    map.lm->OnModeChange(-1);
    EXPECT_EQ(map.lm->CurrentMode(), 1);

    // Starting from mode 0 at level 0 makes sure that the level 4 seen later comes from the mode
    // change and not from an earlier choice.
    map.lm->SetCurrentMode(0);
    map.lm->SetCurrentLevel(0);
    map.Progress().SetCurrentLevelArcadeMode(4);
    const int changes = menustest::Played("event:/ui/level_change");
    const int refusals = menustest::Played("event:/ui/refuse");
    map.lm->OnModeChange(1);
    EXPECT_EQ(map.lm->CurrentMode(), 1);
    EXPECT_EQ(map.lm->CurrentLevel(), 4);
    EXPECT_EQ(map.lm->modeLabel->GetText(), "Arcade");
    EXPECT_EQ(menustest::Played("event:/ui/level_change"), changes + 1);
    // From the run's level 4 a step back lands on 0, not 3, because a run can only be continued or
    // started afresh. The next step back has nowhere to go.
    map.lm->OnLevelChange(-1);
    EXPECT_EQ(map.lm->CurrentLevel(), 0);
    map.lm->OnLevelChange(-1);
    EXPECT_EQ(map.lm->CurrentLevel(), 0);
    // One refusal over both steps shows that the jump from 4 to 0 was accepted and only the second
    // step was refused.
    EXPECT_EQ(menustest::Played("event:/ui/refuse"), refusals + 1);
}

TEST(LevelMap, PlayAtTheFirstLevelOfDescentStartsANewRunAndTheForest) {
    Map map;
    map.Progress().SetGameModesOpened({true, true, true});
    // The old run gets values other than zero, so the zeros checked after play prove a reset.
    map.Progress().SetCurrentLevelDescentMode(2);
    map.Progress().SetCurrentFruitDescentMode(9);
    map.Progress().SetTimeCurrentDescentMode(40.0f);
    map.lm->SetCurrentMode(2);
    map.lm->SetCurrentLevel(0);
    map.lm->OnPlayPressed();
    EXPECT_EQ(map.Progress().CurrentLevelDescentMode(), 0);
    EXPECT_EQ(map.Progress().CurrentFruitDescentMode(), 0);
    EXPECT_EQ(map.Progress().TimeCurrentDescentMode(), 0.0f);
    // The game menu is on top as soon as play is pressed, while the scene name is checked only
    // after a frame has run.
    EXPECT_EQ(MenuManager::Instance()->Top(), GameMenu::Instance());
    map.Frames(1);
    EXPECT_EQ(map.Scene(), "Forest");
}

TEST(LevelMap, PlayRefusesALevelThatIsNotBuiltYet) {
    Map map;
    // Two opened levels include index 1, so the level is not locked and the construction flag
    // alone can cause the refusal.
    map.Progress().SetOpenedLevels(2);
    map.Progress().LevelsList()[1].SetUnderConstructon(true);
    map.lm->SetCurrentLevel(1);
    map.lm->OnPlayPressed();
    // A scene load would show only after a frame, so the check for staying in the menu waits for
    // one.
    map.Frames(1);
    EXPECT_EQ(map.Scene(), "Menu");
    EXPECT_EQ(MenuManager::Instance()->Top(), LevelsMenu::Instance());
}

TEST(LevelMap, HeroesCycleAroundAndTheBestTimeAndTheFigureFollowTheHero) {
    Map map;
    auto& times = map.Progress().LevelsList()[0].LevelTimeStoryMode();
    // The list holds one time per hero index, and the reference writes into the progress itself.
    // Hero 2 gets 75.5 seconds, shown as 1:15.500.
    times = {10.0f, 0.0f, 75.5f};
    fl::Entity* figures = map.Find("MapHero");
    ASSERT_NE(figures, nullptr);
    // Joins the sprite names of all active figures, so two figures shown at once give a longer
    // string and fail the comparison, and none gives an empty one.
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
    EXPECT_EQ(map.lm->storyHeading->GetText(), "EMBER'S BEST");
    map.lm->OnHeroChange(-1);
    map.Frames(1);
    EXPECT_EQ(shownFigure(), "wren_idle_0");
    // A step may be larger than one: from hero 1, two steps forward pass 2 and wrap to 0.
    map.lm->OnHeroChange(2);
    EXPECT_EQ(map.lm->CurrentHero(), 0);
    map.lm->OnHeroChange(-1);
    // The last opened level shows no completed mark, whatever its time.
    EXPECT_FALSE(map.lm->storyTime->ActiveSelf());
    // With a second level open, level 0 is no longer the last one. The page is shown again so that
    // it picks up progress changed behind its back.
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
    // Waits up to 600 frames, ten seconds of game time, for the figure to reach index 2, and the
    // assertion below catches a walk that never got there.
    for (int i = 0; i < 600 && walker->CurrentWaypointIndex() != 2; ++i) map.Frames(1);
    map.Frames(120);
    ASSERT_EQ(walker->CurrentWaypointIndex(), 2);
    map.lm->SetCurrentLevel(5);
    // Records an index only when it differs from the last one, so the frames spent between two
    // lamps add nothing and a skipped or repeated waypoint would show in the list.
    std::vector<int> passed{walker->CurrentWaypointIndex()};
    for (int i = 0; i < 900; ++i) {
        map.Frames(1);
        if (passed.back() != walker->CurrentWaypointIndex()) passed.push_back(walker->CurrentWaypointIndex());
    }
    EXPECT_EQ(passed, (std::vector<int>{2, 3, 4, 5}));
    auto light = [&](int i) { return walker->waypoints[i]->GetComponentInChildren<fl::Light2D>()->Intensity(); };
    EXPECT_NEAR(light(5), walker->lightMax, 1e-3);
    EXPECT_NEAR(light(2), walker->lightMin, 1e-3);
}

// The lamps tell what the progress file holds: a lock on every closed level, and on the
// open ones the marks earned, read back after the game is started again.
TEST(LevelMap, LocksAndMarksOnTheLampsAreReadBackFromTheProgressFile) {
    // Declared outside the inner block so that the folder outlives the first game. Each Game has a
    // temporary folder of its own, and sameFolder replaces it with this one before the modules
    // start.
    testsupport::TempDir data;
    auto sameFolder = [&](fl::LaunchOptions& o) { o.dataDir = data.path.string(); };
    {
        // The first game must be destroyed before the second is built, because its destructor
        // shuts down modules that both would use.
        menustest::Game first("Menu", "", sameFolder);
        first.Frames(1);
        LevelsMenu::Open();
        LevelsMenuPC* lm = LevelsMenuPC::Of(*first.world);
        LevelsPC& lv = lm->Levels();
        lv.SetOpenedLevels(3);
        LevelPC& forest = lv.LevelsList()[0];
        forest.SetNoDamadge(true);
        forest.SetFruitsCollected(forest.FruitsMax());
        forest.LevelTimeStoryMode()[1] = 42.0f;  // won by the second hero
        // One fruit short of the maximum, so this level must not earn the fruit mark.
        lv.LevelsList()[1].SetFruitsCollected(lv.LevelsList()[1].FruitsMax() - 1);
        // Without a successful save the second game would have nothing to read back, so the test
        // stops here on failure.
        ASSERT_TRUE(lm->SaveProgress());
    }
    menustest::Game game("Menu", "", sameFolder);
    game.Frames(1);
    LevelsMenu::Open();
    game.Frames(2);
    struct Expect {
        int level;
        bool locked;
        const char *damage, *cleared, *fruits;
    };
    const Expect cases[] = {
        {0, false, "map_mark_heart", "map_mark_clock", "map_mark_fruit"},
        {1, false, "map_mark_heart_off", "map_mark_clock", "map_mark_fruit_off"},  // cleared: level 3 is open
        {2, false, "map_mark_heart_off", "map_mark_clock_off", "map_mark_fruit_off"},
        {3, true, nullptr, nullptr, nullptr},
        {8, true, nullptr, nullptr, nullptr},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.level);
        // Waypoint entities are named from one, so level 0 is Waypoint1.
        fl::Entity* lamp = game.Find("Waypoint" + std::to_string(c.level + 1));
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->FindChild("Lock")->ActiveSelf(), c.locked);
        fl::Entity* marks[] = {lamp->FindChild("Marks/Damage"), lamp->FindChild("Marks/Cleared"), lamp->FindChild("Marks/Fruits")};
        const char* want[] = {c.damage, c.cleared, c.fruits};
        for (int m = 0; m < 3; ++m) {
            ASSERT_NE(marks[m], nullptr);
            // Asks for activity in the hierarchy, so marks hidden through their Marks parent count
            // as hidden too.
            EXPECT_EQ(marks[m]->ActiveInHierarchy(), !c.locked) << m;
            if (!c.locked) EXPECT_EQ(marks[m]->GetComponent<fl::SpriteRenderer>()->sprite->name, want[m]) << m;
        }
    }
    LevelsMenuPC* lm = LevelsMenuPC::Of(*game.world);
    // Level 0 earns three marks and level 1 only the cleared one, which makes 4. Twelve levels
    // with three marks each make 36.
    EXPECT_EQ(lm->progressLabel->GetText(), "CLEARED 2/12   MARKS 4/36");
}

// Moving onto a closed level is refused with the refusal sound and a line naming the level
// that opens it; the chosen level's name floats over its lamp.
TEST(LevelMap, AMoveOntoAClosedLevelSaysWhyItIsRefused) {
    Map map;
    map.Progress().SetOpenedLevels(2);
    map.lm->SetCurrentLevel(1);
    map.lm->ShowPage();
    map.Frames(1);
    EXPECT_TRUE(map.lm->levelNamePlate->ActiveSelf());
    EXPECT_EQ(map.lm->levelNameLabel->GetText(), "Grove");
    const int refused = menustest::Played("event:/ui/refuse");
    map.lm->OnLevelChange(1);
    EXPECT_EQ(map.lm->CurrentLevel(), 1);
    EXPECT_EQ(menustest::Played("event:/ui/refuse"), refused + 1);
    EXPECT_EQ(map.lm->RefuseReason(), "THICKET IS LOCKED: CLEAR GROVE FIRST");
    map.Frames(60 * 3);  // the line goes after a while
    EXPECT_EQ(map.lm->RefuseReason(), "");
}

// The name over a lamp near the map's left edge must not slide under the mode's panel.
TEST(LevelMap, TheLevelNameStaysClearOfTheModePanel) {
    Map map;
    map.Progress().SetOpenedLevels(3);
    for (int level = 0; level < 3; ++level) {
        map.lm->SetCurrentLevel(level);
        map.lm->ShowPage();
        // A second of frames lets the plate come to rest over its lamp before the boxes are
        // compared.
        map.Frames(60);
        ASSERT_TRUE(map.lm->levelNamePlate->ActiveSelf());
        const fl::Box plate = fl::UIRect::RectOf(map.lm->levelNamePlate);
        const fl::Box panel = fl::UIRect::RectOf(map.lm->modeObjects[0]);
        EXPECT_FALSE(plate.Overlaps(panel)) << level << ": plate at " << plate.Min().x << "," << plate.Min().y;
    }
}

// The panel of each mode's figures sits below the top panel (mode, level, progress), not
// over its corner.
TEST(LevelMap, TheModePanelsStandClearOfTheTopPanel) {
    Map map;
    const fl::Box top = fl::UIRect::RectOf(map.Find("LevelsMenu")->FindChild("Top"));
    for (const char* name : {"StoryPanel", "ArcadePanel", "DescentPanel"}) {
        const fl::Box panel = fl::UIRect::RectOf(map.Find("LevelsMenu")->FindChild(name));
        EXPECT_FALSE(panel.Overlaps(top)) << name << " from " << panel.Min().x << "," << panel.Min().y;
    }
}

// A refusal given in one mode goes with it: Story must not go on saying that a run plays
// the levels in order.
TEST(LevelMap, ARefusalDoesNotOutliveItsMode) {
    Map map;
    map.Progress().SetGameModesOpened({true, true, false});
    map.lm->SetCurrentMode(1);
    map.lm->SetCurrentLevel(0);
    map.lm->OnLevelChange(1);
    // Must hold first, or the empty reason at the end would pass without anything having been
    // cleared.
    ASSERT_EQ(map.lm->RefuseReason(), "A RUN PLAYS THE LEVELS IN ORDER");
    map.lm->OnModeChange(1);
    ASSERT_EQ(map.lm->CurrentMode(), 0);
    // No frame has run since the refusal, so the mode change itself must have cleared the line,
    // not its timeout.
    EXPECT_EQ(map.lm->RefuseReason(), "");
}

}  // namespace
