/*
 * Carries one attempt from spawn to result on events. A spawn enters through Initialize, pickups
 * and checkpoint restarts change the counts, and OnUpdate moves the clock and follows the hero's
 * health until LevelWin or LevelFail sets popupOpened. The mode decides where the numbers live:
 * mode 0 takes health from the hero and counts fruits against the level's total, while modes 1 and
 * 2 keep health here and pass fruits and time from level to level through LevelsPC. The button
 * handlers then restart, go on or leave, and set the time scale back to 1. Two flags outlast a
 * respawn: continued after a paid continue, and checkpointUsed after a lamp.
 */
#include "game/menus/game_menu_pc.h"

#include <algorithm>
#include <initializer_list>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/player_input.h"
#include "engine/platform/application.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/combat/player_dead.h"
#include "game/menus/hero_health.h"
#include "game/menus/levels_menu_pc.h"
#include "game/menus/pause_menu.h"
#include "game/menus/widget_setters.h"
#include "game/menus/win_celebration.h"
#include "game/shared/shared_types.h"
#include "game/progress/level_loader.h"
#include "game/run/checkpoint.h"
#include "game/run/coin_item.h"
#include "game/run/fruit_item.h"
#include "game/run/player_finish.h"
#include "game/run/player_settings.h"
#include "game/run/player_spawner.h"

namespace frost {

fl::Event<int> GameMenuPC::OnPlayerChange;

FL_DESCRIBE(GameMenu) {
    type.Base<Menu>()
        .Field("winJingle", &GameMenu::winJingle)
        .Field("failJingle", &GameMenu::failJingle)
        .Field("runOverJingle", &GameMenu::runOverJingle);
}

FL_DESCRIBE(GameMenuPC) {
    type.Base<GameMenu>()
        .Field("coinsAmount", &GameMenuPC::coinsAmount)
        .Field("fruitsAmount", &GameMenuPC::fruitsAmount)
        .Field("time", &GameMenuPC::time)
        .Field("hearts", &GameMenuPC::hearts)
        .Field("winPopup", &GameMenuPC::winPopup)
        .Field("heartAmount", &GameMenuPC::heartAmount)
        .Field("timeAmount", &GameMenuPC::timeAmount)
        .Field("fruitAmount", &GameMenuPC::fruitAmount)
        .Field("heartImg", &GameMenuPC::heartImg)
        .Field("timeImg", &GameMenuPC::timeImg)
        .Field("fruitImg", &GameMenuPC::fruitImg)
        .Field("coinAmount", &GameMenuPC::coinAmount)
        .Field("newBestTime", &GameMenuPC::newBestTime)
        .Field("newBestFruit", &GameMenuPC::newBestFruit)
        .Field("checkpointNote", &GameMenuPC::checkpointNote)
        .Field("nextButton", &GameMenuPC::nextButton)
        .Field("retryButton", &GameMenuPC::retryButton)
        .Field("failPopup", &GameMenuPC::failPopup)
        .Field("retryFailButton", &GameMenuPC::retryFailButton)
        .Field("backFailButton", &GameMenuPC::backFailButton)
        .Field("failBody", &GameMenuPC::failBody)
        .Field("pauseHint", &GameMenuPC::pauseHint)
        .Op("OnNextPressed", &GameMenuPC::OnNextPressed)
        .Op("OnRestartPressed", &GameMenuPC::OnRestartPressed)
        .Op("OnLevelMenuPressed", &GameMenuPC::OnLevelMenuPressed)
        .Op("OnPausePressed", &GameMenuPC::OnPausePressed)
        .Op("LevelWin", &GameMenuPC::LevelWin)
        .Op("LevelFail", &GameMenuPC::LevelFail);
}

namespace {

using widgets::Show;
using widgets::SetText;
// A button left unset is skipped, so the popup code can switch buttons without a null check of its
// own.
void SetInteractable(fl::Button* b, bool value) {
    if (b) b->SetInteractable(value);
}
// The level after `level` exists, is built and its scene is in the build.
bool NextLevelPlayable(const LevelsPC& lv, int level) {
    // With 10 levels, level 9 gives next = 10 and is refused before the list is indexed; level -1
    // gives next = 0 and goes on to the checks for the first level.
    const int next = level + 1;
    if (next < 0 || next >= static_cast<int>(lv.LevelsList().size())) return false;
    const LevelPC& r = lv.LevelsList()[next];
    fl::World* w = fl::World::Current();
    return !r.UnderConstructon() && w && w->Scenes().CanLoad(r.LevelSceneName());
}

// Leaves the selection as it is when the button is unset, hidden or disabled.
void SelectIfLive(fl::Button* b) {
    if (b && b->IsActiveAndEnabled()) b->Select();
}

// The popup's first choice may be switched off (no next level, no retry in a run): the
// focus goes to the nearest usable button before it, so Enter never lands on nothing.
void SelectUsable(std::initializer_list<fl::Button*> inOrder, fl::Entity* popup) {
    // The named buttons go first, in the caller's order; the first usable one takes the focus and
    // ends the search.
    for (fl::Button* b : inOrder)
        if (b && b->IsUsable()) {
            b->Select();
            return;
        }
    // None of the named buttons can be used, so the popup's own buttons are tried from last to
    // first: of three with the last switched off, the second gets the focus.
    if (!popup) return;
    auto rest = popup->GetComponentsInChildren<fl::Button>();
    for (auto it = rest.rbegin(); it != rest.rend(); ++it)
        if ((*it)->IsUsable()) {
            (*it)->Select();
            return;
        }
}

}  // namespace

LevelsMenuPC* GameMenuPC::Lm() const { return LevelsMenuPC::Of(*GetWorld()); }

LevelsPC* GameMenuPC::Progress() const {
    LevelsMenuPC* lm = Lm();
    return lm ? &lm->Levels() : nullptr;
}

// Without a desktop level selection the mode reads as 0, so the display falls back to Story's
// rules.
int GameMenuPC::Mode() const {
    LevelsMenuPC* lm = Lm();
    return lm ? lm->CurrentMode() : 0;
}

// Registers the handlers, then clears the display. The subscribed flag keeps a second OnStart from
// registering them again, and tells OnDestroy whether there is anything to remove.
void GameMenuPC::OnStart() {
    if (!subscribed) {
        // The menu outlives every level: these stay until the menu itself goes.
        subscribed = true;
        FruitItem::OnCollectFruit.Add(this, &GameMenuPC::FruitCounterUpdate);
        CoinItem::OnCollectCoin.Add(this, &GameMenuPC::CoinCounterIncrease);
        PlayerSpawner::OnPlayerSpawn.Add(this, &GameMenuPC::Initialize);
        PlayerSpawner::OnPlayerChange.Add(this, &GameMenuPC::SetPlayerHealth);
        PlayerFinish::OnPlayerFinish.Add(this, &GameMenuPC::LevelWin);
        PlayerDead::OnPlayerDead.Add(this, &GameMenuPC::LevelFail);
        Checkpoint::OnCheckpointRestart.Add(this, &GameMenuPC::CheckpointRestart);
        // The two input lambdas have no name to remove them by, so they are registered under this,
        // which is the key OnDestroy passes to Remove.
        actions->Menu().Pause()->performed.Add(this, [this](const CallbackContext&) { OnPausePressed(); });
        actions->CharacterControls().ChangeCharacter()->performed.Add(
            this, [this](const CallbackContext& c) { OnChangeCharacterPerformed(c.ReadValue<float>()); });
    }
    // Logged and not fatal: with no level selection, Mode() gives 0 and Progress() gives null, and
    // the counters still work.
    if (!Lm()) fl::Log::Error("GameMenuPC: the menus have no desktop level selection");
    for (fl::Entity* icon : coinsAmount) Show(icon, false);
    for (fl::Entity* heart : hearts)
        if (heart && !heart->Children().empty()) Show(heart->Children().front(), false);
    SetText(time, "");
    SetText(fruitsAmount, "");
    Show(winPopup, false);
    Show(failPopup, false);
    Show(checkpointNote, false);
    coinsNum = 0;
}

// Takes back OnStart's registrations one for one. The events belong to other classes and can still
// be raised after this menu is gone, so a handler left in them would be called on a destroyed
// object. A new Add in OnStart needs its Remove here.
void GameMenuPC::OnDestroy() {
    if (subscribed) {
        FruitItem::OnCollectFruit.Remove(this, &GameMenuPC::FruitCounterUpdate);
        CoinItem::OnCollectCoin.Remove(this, &GameMenuPC::CoinCounterIncrease);
        PlayerSpawner::OnPlayerSpawn.Remove(this, &GameMenuPC::Initialize);
        PlayerSpawner::OnPlayerChange.Remove(this, &GameMenuPC::SetPlayerHealth);
        PlayerFinish::OnPlayerFinish.Remove(this, &GameMenuPC::LevelWin);
        PlayerDead::OnPlayerDead.Remove(this, &GameMenuPC::LevelFail);
        Checkpoint::OnCheckpointRestart.Remove(this, &GameMenuPC::CheckpointRestart);
        actions->Menu().Pause()->performed.Remove(this);
        actions->CharacterControls().ChangeCharacter()->performed.Remove(this);
    }
    GameMenu::OnDestroy();
}

// Puts buttons and popups back to the state of a level in play. LevelWin and LevelFail switch
// buttons off to suit one result and do not switch them on again, so without this reset a button
// refused after one level would still be dead in the next.
void GameMenuPC::ShowMenu() {
    SetInteractable(nextButton, true);
    SetInteractable(retryButton, true);
    SetInteractable(retryFailButton, true);
    popupOpened = false;
    Show(winPopup, false);
    Show(failPopup, false);
    Show(pauseHint, true);
}

void GameMenuPC::OnChangeCharacterPerformed(float value) {
    LevelsMenuPC* lm = Lm();
    if (!lm) return;
    const auto& allowed = lm->GameModesChangeCharactersOnLevel();
    int mode = lm->CurrentMode();
    // The list is indexed by mode, and a mode it has no entry for counts as not allowed.
    if (mode < 0 || mode >= static_cast<int>(allowed.size()) || !allowed[mode]) return;
    int step = ActionStep(value);
    // As step is an int, this range holds just 0: an input too small to be a step raises no event.
    if (step > -1 && step < 1) return;
    OnPlayerChange.Raise(step);
}

// Sets the current level to the first record whose scene is the one running. When no record
// matches, the current level stays as it was.
void GameMenuPC::MatchCurrentLevelToScene() {
    LevelsMenuPC* lm = Lm();
    if (!lm) return;
    const auto& list = lm->Levels().LevelsList();
    const std::string& scene = GetWorld()->Scenes().ActiveSceneName();
    int current = lm->CurrentLevel();
    // Checked before the search so that, if two records share a scene, the one already chosen is
    // kept and not replaced by the first in the list.
    if (current >= 0 && current < static_cast<int>(list.size()) && list[current].LevelSceneName() == scene) return;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i].LevelSceneName() == scene) {
            lm->SetCurrentLevel(i);
            return;
        }
}

// Starts the display for a spawned hero. A hero brought back at a checkpoint leaves early with
// clock, counts and checkpointUsed untouched; the rest runs for a fresh attempt and resets them.
// The level is matched to the scene before anything is read from the progress.
void GameMenuPC::Initialize(fl::Entity* player) {
    activeHero = player;
    if (Checkpoint::BroughtBack(*GetWorld(), player)) {
        // The same attempt goes on: its clock, and the counts the restart left.
        SetPlayerHealth(player);
        ShowCoins();
        return;
    }
    checkpointUsed = false;
    MatchCurrentLevelToScene();
    LevelsPC* lv = Progress();
    const int mode = Mode();
    // In a run the hearts are filled to the mode's start health here, ahead of SetPlayerHealth.
    // That method writes healthCurrent into the hero, so in the other order the new hero would get
    // the value left from the last attempt.
    if (lv && mode == 1) healthMax = healthCurrent = lv->StartHealthArcade();
    if (lv && mode == 2) healthMax = healthCurrent = lv->StartHealthDescent();
    SetPlayerHealth(player);
    coinsNum = 0;
    ShowCoins();
    startTime = fl::Time::GameTime();
    // Story starts from zero and takes its total from the entities tagged Fruit in the world at
    // this moment. A run has no total and starts from the stored fruits and time.
    if (mode == 0 || !lv) {
        fruitsCollected = 0;
        addTime = 0;
        fruitsOnLevel = static_cast<int>(GetWorld()->FindAllWithTag("Fruit").size());
        SetText(fruitsAmount, std::to_string(fruitsCollected) + "/" + std::to_string(fruitsOnLevel));
    } else {
        // The stored time covers the levels won so far: LevelWin stores currentTime, which already
        // has the earlier addTime in it.
        addTime = mode == 1 ? lv->TimeCurrentArcadeMode() : lv->TimeCurrentDescentMode();
        // After a paid continue the run keeps what is left after paying.
        if (!continued) fruitsCollected = mode == 1 ? lv->CurrentFruitArcadeMode() : lv->CurrentFruitDescentMode();
        SetText(fruitsAmount, std::to_string(fruitsCollected));
    }
    // Used up by this spawn. Left set, it would keep the next level from reading the stored fruit
    // count.
    continued = false;
}

// Health flows in opposite directions by mode. In Story the hero's own health is copied into the
// display; in a run healthCurrent is written into the hero, so a hero swapped in during the level
// goes on with the hearts that were left.
void GameMenuPC::SetPlayerHealth(fl::Entity* player) {
    activeHero = player;
    LevelsPC* lv = Progress();
    const int mode = Mode();
    if (mode == 0 || !lv) {
        int current = 0, maximum = 0;
        // The error is for a hero that exists but carries no health; a null player is passed over
        // without a message.
        if (!ReadHeroHealth(player, current, maximum) && player)
            fl::Log::Error("No UnitHurt component found on " + player->Name());
        healthMax = maximum;
        healthCurrent = current;
    } else {
        healthMax = mode == 1 ? lv->StartHealthArcade() : lv->StartHealthDescent();
        WriteHeroHealth(player, healthCurrent);
    }
    auto* settings = player ? player->GetComponent<PlayerSettings>() : nullptr;
    for (int i = 0; i < static_cast<int>(hearts.size()); ++i) {
        fl::Entity* slot = hearts[i];
        if (!slot) continue;
        fl::Entity* lost = slot->Children().empty() ? nullptr : slot->Children().front();
        Show(lost, false);
        Show(slot, false);
        // With healthMax 3 and healthCurrent 1, slots 0 to 2 are shown and slots 1 and 2 carry the
        // lost mark. Slot 3 stays hidden, though its mark is switched on as well.
        if (i < healthMax) {
            Show(slot, true);
            // A hero without settings or without a heart image leaves the slot with the sprite it
            // had before.
            if (auto* img = slot->GetComponent<fl::Image>(); img && settings && settings->HeartImage())
                img->sprite = {settings->HeartImage()->name, settings->HeartImage()};
        }
        if (i >= healthCurrent) Show(lost, true);
    }
}

void GameMenuPC::OnUpdate() {
    fl::Entity* hero = activeHero.Get();
    if (!hero) return;
    int current = 0, maximum = 0;
    // The hero's health is polled, so a change from any source shows up here without an event.
    if (ReadHeroHealth(hero, current, maximum) && current != healthCurrent) {
        // Must be set before the call below: in a run SetPlayerHealth writes healthCurrent back to
        // the hero, and the old value would undo the damage just taken.
        healthCurrent = current;
        SetPlayerHealth(hero);
    }
    // The clock stops with the level: under the fail popup the world goes on, the time does not.
    if (popupOpened) return;
    // A level started at 200 with 60 seconds carried over reads 72.5 when the game time is 212.5.
    // In Story addTime is 0 and the clock shows this level alone.
    currentTime = fl::Time::GameTime() - startTime + addTime;
    SetText(time, TimeLabel(currentTime));
}

void GameMenuPC::FruitCounterUpdate() {
    ++fruitsCollected;
    // Story shows a share such as 3/8. In a run the count includes fruits from earlier levels, so
    // it is shown without a total.
    if (Mode() == 0) SetText(fruitsAmount, std::to_string(fruitsCollected) + "/" + std::to_string(fruitsOnLevel));
    else SetText(fruitsAmount, std::to_string(fruitsCollected));
}

void GameMenuPC::CheckpointRestart(int coins, int fruits) {
    // Stays set through the respawn, since Initialize returns early for a hero brought back; the
    // next fresh spawn clears it.
    checkpointUsed = true;
    // Both counts stop at zero: with 1 coin counted and 2 put back the result is 0, not -1.
    coinsNum = std::max(0, coinsNum - coins);
    fruitsCollected = std::max(0, fruitsCollected - fruits);
    ShowCoins();
    if (Mode() == 0) SetText(fruitsAmount, std::to_string(fruitsCollected) + "/" + std::to_string(fruitsOnLevel));
    else SetText(fruitsAmount, std::to_string(fruitsCollected));
}

void GameMenuPC::ShowCoins() {
    // Icons fill from the front: with coinsNum 2 of 3, icons 0 and 1 show and icon 2 is hidden.
    for (int i = 0; i < static_cast<int>(coinsAmount.size()); ++i) Show(coinsAmount[i], i < coinsNum);
}

void GameMenuPC::CoinCounterIncrease() {
    // The number of icons is the ceiling. A pickup beyond it is not counted, so the win popup
    // cannot read 4/3.
    if (coinsNum >= static_cast<int>(coinsAmount.size())) return;
    ++coinsNum;
    ShowCoins();
}

void GameMenuPC::OnPausePressed() {
    // Needed for the fail popup above all: LevelFail leaves the time scale alone, so the key would
    // otherwise stop the world under it.
    if (popupOpened) return;
    fl::Time::SetTimeScale(0.0f);
    // The hero must not take the keys that work the pause menu; resume gives them back.
    if (!IsMobileDevice())
        if (fl::Entity* hero = GetWorld()->FindWithTag("Player"))
            if (auto* input = hero->GetComponent<fl::PlayerInput>()) input->SetEnabled(false);
    PauseMenu::Open();
}

// Works out marks and news against the records as they stood, then writes the results, saves,
// stops time and shows the popup. The comparisons have to stay ahead of the writes, or a result
// would be measured against itself.
void GameMenuPC::LevelWin() {
    LevelsMenuPC* lm = Lm();
    if (!lm) return;
    LevelsPC& lv = lm->Levels();
    const int mode = lm->CurrentMode();
    const int level = lm->CurrentLevel();
    const int count = static_cast<int>(lv.LevelsList().size());
    popupOpened = true;
    Show(heartImg, false);
    Show(timeImg, false);
    Show(fruitImg, false);
    Show(timeImg, true);
    Show(newBestTime, false);
    Show(newBestFruit, false);
    // Brought back at a lamp: the level counts as cleared, but no time or no-damage mark.
    Show(checkpointNote, checkpointUsed);
    SetText(coinAmount, std::to_string(coinsNum) + "/" + std::to_string(coinsAmount.size()));
    SetText(timeAmount, TimeLabel(currentTime));
    SetText(time, TimeLabel(currentTime));
    // Opens a further level just when the newest open one was won. With 4 opened, winning index 3
    // makes it 5, while replaying index 1 changes nothing; at the end of the list the number stays
    // at count.
    if (lv.OpenedLevels() == level + 1 && lv.OpenedLevels() < count) lv.SetOpenedLevels(lv.OpenedLevels() + 1);
    // The last level has no next one; neither has a level whose next one is not built yet.
    if (count == level + 1 || !NextLevelPlayable(lv, level)) SetInteractable(nextButton, false);
    // The opened level goes to disk with the results below, in the win's one save: the
    // file ends as a save here and another after the results would leave it.
    if (mode == 1 || mode == 2) {
        const bool arcade = mode == 1;
        SetInteractable(retryButton, false);
        Show(heartImg, true);
        SetText(heartAmount, std::to_string(healthCurrent));
        Show(fruitImg, true);
        SetText(fruitAmount, std::to_string(fruitsCollected));
        // Initialize reads these two values back as the fruits and addTime of the next level in
        // the run.
        if (arcade) {
            lv.SetCurrentFruitArcadeMode(fruitsCollected);
            lv.SetTimeCurrentArcadeMode(currentTime);
        } else {
            lv.SetCurrentFruitDescentMode(fruitsCollected);
            lv.SetTimeCurrentDescentMode(currentTime);
        }
        // Levels count from 0: of 10, a win at index 8 sends the run on to 9, and a win at 9
        // finishes it.
        if (level < count - 1) {
            if (arcade) lv.SetCurrentLevelArcadeMode(level + 1);
            else lv.SetCurrentLevelDescentMode(level + 1);
        } else {
            float record = arcade ? lv.TimeRecordArcadeMode() : lv.TimeRecordDescentMode();
            // A record below 1 stands for none yet. The first finished run stores its time without
            // the news line; later, 300 against a record of 320 is stored and announced.
            if (currentTime < record || record < 1) {
                Show(newBestTime, record >= 1);
                if (arcade) lv.SetTimeRecordArcadeMode(currentTime);
                else lv.SetTimeRecordDescentMode(currentTime);
            }
            if (arcade) lv.SetCurrentLevelArcadeMode(0);
            else lv.SetCurrentLevelDescentMode(0);
            // Descent starts closed; a whole Arcade run opens it, saved with this win.
            if (arcade) lv.GameModesOpened()[2] = true;
        }
    } else if (level >= 0 && level < count) {
        LevelPC& r = lv.LevelsList()[level];
        int current = 0, maximum = 0;
        ReadHeroHealth(activeHero.Get(), current, maximum);
        SetText(heartAmount, std::to_string(current) + "/" + std::to_string(maximum));
        // Health is compared at the finish. The mark is set here and not taken away, so a later
        // win with hearts lost leaves an earned mark in place.
        if (current == maximum && !checkpointUsed) {
            r.SetNoDamadge(true);
            Show(heartImg, true);
        }
        if (fruitsCollected == fruitsOnLevel) Show(fruitImg, true);
        SetText(fruitAmount, std::to_string(fruitsCollected) + "/" + std::to_string(fruitsOnLevel));
        // As with the time, a first count is a record but no news.
        Show(newBestFruit, fruitsCollected > r.FruitsCollected() && r.FruitsCollected() > 0);
        // Must follow the comparison above, which needs the count stored before this win.
        r.SetFruitsCollected(fruitsCollected);
        const int hero = lm->CurrentHero();
        // Held by reference, so the time written below lands in the level's record and goes out
        // with SaveProgress. The list has one time for each hero.
        auto& times = r.LevelTimeStoryMode();
        if (checkpointUsed) {
            // No best time from a run a lamp took back.
        } else if (hero >= 0 && hero < static_cast<int>(times.size())) {
            // A time of 0 means not yet won with this hero. A first 42 is stored without news, a
            // later 40 replaces it and is announced, and a 45 after that changes nothing.
            if (currentTime < times[hero] || times[hero] == 0) {
                // A first win sets the record too, but beats none: only a faster time is news.
                Show(newBestTime, times[hero] > 0);
                times[hero] = currentTime;
            }
        } else {
            fl::Log::Error("GameMenuPC: level " + r.LevelSceneName() + " has no story time for hero " +
                           std::to_string(hero));
        }
    }
    lm->SaveProgress();  // the win's one save: the opened level and the results
    // Stays at 0 while the popup is up; the restart, next and level menu handlers set it back to
    // 1.
    fl::Time::SetTimeScale(0.0f);
    fl::Music::PlayJingle(winJingle);
    Show(winPopup, true);
    Show(pauseHint, false);
    // When there is no next level and retry is off, as at the end of a run, SelectUsable falls
    // back to the popup's other buttons. It is kept as a function so that the celebration can call
    // it once it has finished.
    auto focusButtons = [this] { SelectUsable({selectedButton, nextButton, retryButton}, winPopup); };
    // The results count up first; the buttons take the focus when they are all in.
    if (auto* show = winPopup ? winPopup->GetComponent<WinCelebration>() : nullptr; show && show->Enabled())
        show->Play(activeHero.Get(), focusButtons);
    else
        focusButtons();
}

void GameMenuPC::LevelFail() {
    popupOpened = true;
    LevelsMenuPC* lm = Lm();
    // Without a level selection a failure is treated as Story's: the popup still opens, but
    // nothing is reset or saved.
    const int mode = lm ? lm->CurrentMode() : 0;
    Show(failPopup, true);
    Show(pauseHint, false);
    // The authored line is Story's; a run says whether it can go on, and for what.
    if (failBody && storyFailText.empty()) storyFailText = failBody->GetText();
    // Put back on each failure, because a run may have left its own message in the same text
    // widget. The authored text was kept the first time, before a run could overwrite it.
    SetText(failBody, storyFailText);
    if (lm && (mode == 1 || mode == 2)) {
        LevelsPC& lv = lm->Levels();
        const int cost = mode == 1 ? lv.FruitsToContinueArcade() : lv.FruitsToContinueDescent();
        SetText(failBody, fruitsCollected < cost ? "The run is over: too few fruits."
                                                 : "Go on for " + std::to_string(cost) + " fruits?");
        // With 19 fruits and a cost of 20 the run ends at once, not at a button press. Its stored
        // fruits, level and time go to zero and are saved here, so closing the game under the
        // popup does not bring the run back.
        if (fruitsCollected < cost) {
            SetInteractable(retryFailButton, false);
            if (mode == 1) {
                lv.SetCurrentFruitArcadeMode(0);
                lv.SetCurrentLevelArcadeMode(0);
                lv.SetTimeCurrentArcadeMode(0);
            } else {
                lv.SetCurrentFruitDescentMode(0);
                lv.SetCurrentLevelDescentMode(0);
                lv.SetTimeCurrentDescentMode(0);
            }
            lm->SaveProgress();
            fl::Music::PlayJingle(runOverJingle);
            // Retry was switched off above, so the way back takes the focus.
            SelectIfLive(backFailButton);
            return;
        }
    }
    // Reached in Story, and in a run that can still pay to go on.
    fl::Music::PlayJingle(failJingle);
    SelectIfLive(retryFailButton);
}

// In Story this loads the running scene again. In a run it pays for a new hero in the same scene
// and leaves the level as it stands.
void GameMenuPC::OnRestartPressed() {
    popupOpened = false;
    ButtonClickSFX();
    fl::Time::SetTimeScale(1.0f);
    LevelsMenuPC* lm = Lm();
    const int mode = lm ? lm->CurrentMode() : 0;
    if (lm && (mode == 1 || mode == 2)) {
        LevelsPC& lv = lm->Levels();
        const int cost = mode == 1 ? lv.FruitsToContinueArcade() : lv.FruitsToContinueDescent();
        // Exactly the cost is enough to continue.
        if (cost > fruitsCollected) return;
        // With 25 fruits and a cost of 20, 5 remain. The payment and the flag both come before
        // SpawnPlayer, because Initialize uses them when the spawn event arrives: the flag makes
        // it keep the 5 and not reload the stored count.
        fruitsCollected -= cost;
        continued = true;
        if (fl::Entity* respawn = GetWorld()->FindWithTag("Respawn"))
            if (auto* spawner = respawn->GetComponent<PlayerSpawner>()) spawner->SpawnPlayer();
    } else {
        fl::SceneManager& scenes = GetWorld()->Scenes();
        scenes.LoadScene(scenes.ActiveSceneName());
    }
    Show(winPopup, false);
    Show(failPopup, false);
    Show(pauseHint, true);
}

void GameMenuPC::OnNextPressed() {
    LevelsMenuPC* lm = Lm();
    if (!lm) return;
    LevelsPC& lv = lm->Levels();
    const int count = static_cast<int>(lv.LevelsList().size());
    // The same test that LevelWin uses to switch the button off. OnNextPressed is also registered
    // as an operation, so it must hold by itself and keep the index below inside the list.
    if (lm->CurrentLevel() >= count - 1 || !NextLevelPlayable(lv, lm->CurrentLevel())) return;
    // Moved on before the save and the load, since the load reads CurrentLevel again: from index 3
    // it takes the scene of record 4.
    lm->SetCurrentLevel(lm->CurrentLevel() + 1);
    ButtonClickSFX();
    fl::Time::SetTimeScale(1.0f);
    lm->SaveProgress();
    LevelLoader::LoadLevel(lv.LevelsList()[lm->CurrentLevel()].LevelSceneName());
    Show(winPopup, false);
    Show(pauseHint, true);
    popupOpened = false;
}

void GameMenuPC::OnLevelMenuPressed() {
    ButtonClickSFX();
    // After a win the scale is still 0, and the main menu would start with time stopped.
    fl::Time::SetTimeScale(1.0f);
    LevelLoader::LoadMainMenuLevel();
    LevelsMenu::Open();
}

}  // namespace frost
