/*
 * Drives the desktop level map. Input steps change the chosen mode, hero or level, and ShowPage
 * then rewrites the labels and panels from the live progress. That progress sits behind Store(),
 * which copies the authored asset and reads the save file on first use, so loading, saving,
 * resetting and display all work on one object. Level moves are checked against the opened levels
 * or the run in progress, and a move that is turned down goes through Refuse, whose line OnUpdate
 * hides again. OnPlayPressed is the way out into a level: it checks the record, saves, then loads
 * the scene and opens the in-level menu.
 */
#include "game/menus/levels_menu_pc.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/scene_manager.h"
#include "engine/render/follow_camera.h"
#include "engine/ui/text.h"
#include "game/menus/game_menu.h"
#include "game/menus/main_menu.h"
#include "game/menus/map_level_badges.h"
#include "game/menus/widget_setters.h"
#include "game/shared/shared_types.h"
#include "game/progress/level_loader.h"

namespace frost {

// The strings are the names that outside data and bindings use, so they are part of a contract
// apart from the C++ member names. The current mode and level are not registered here; they start
// from their initialisers.
FL_DESCRIBE(LevelsMenuPC) {
    type.Base<LevelsMenu>()
        .Field("levels", &LevelsMenuPC::levels)
        .Field("levelsBak", &LevelsMenuPC::levelsBak)
        .Field("modeLabel", &LevelsMenuPC::modeLabel)
        .Field("gameModesNames", &LevelsMenuPC::gameModesNames)
        .Field("gameModesChangeCharactersOnLevel", &LevelsMenuPC::gameModesChangeCharactersOnLevel)
        .Field("modeObjects", &LevelsMenuPC::modeObjects)
        .Field("heroesQuantity", &LevelsMenuPC::heroesQuantity)
        .Field("levelLabel", &LevelsMenuPC::levelLabel)
        .Field("storyTime", &LevelsMenuPC::storyTime)
        .Field("storyFruit", &LevelsMenuPC::storyFruit)
        .Field("storyDamage", &LevelsMenuPC::storyDamage)
        .Field("storyTimeLabel", &LevelsMenuPC::storyTimeLabel)
        .Field("storyFruitLabel", &LevelsMenuPC::storyFruitLabel)
        .Field("arcadeCurrentTimeLabel", &LevelsMenuPC::arcadeCurrentTimeLabel)
        .Field("arcadeRecordTimeLabel", &LevelsMenuPC::arcadeRecordTimeLabel)
        .Field("descentCurrentTimeLabel", &LevelsMenuPC::descentCurrentTimeLabel)
        .Field("descentRecordTimeLabel", &LevelsMenuPC::descentRecordTimeLabel)
        .Field("heroChangeSFX", &LevelsMenuPC::heroChangeSFX)
        .Field("levelChangeSFX", &LevelsMenuPC::levelChangeSFX)
        .Field("levelNotChangeSFX", &LevelsMenuPC::levelNotChangeSFX)
        .Field("cameraOffset", &LevelsMenuPC::cameraOffset)
        .Field("distance", &LevelsMenuPC::distance)
        .Field("savePath", &LevelsMenuPC::savePath)
        .Field("levelNamePlate", &LevelsMenuPC::levelNamePlate)
        .Field("levelNameLabel", &LevelsMenuPC::levelNameLabel)
        .Field("progressLabel", &LevelsMenuPC::progressLabel)
        .Field("refuseLabel", &LevelsMenuPC::refuseLabel)
        .Field("refuseShowSeconds", &LevelsMenuPC::refuseShowSeconds)
        .Field("storyHeading", &LevelsMenuPC::storyHeading)
        .Field("heroNames", &LevelsMenuPC::heroNames)
        .Op("OnHeroChange", &LevelsMenuPC::OnHeroChange)
        .Op("OnModeChange", &LevelsMenuPC::OnModeChange)
        .Op("OnLevelChange", &LevelsMenuPC::OnLevelChange)
        .Op("SetActualLevel", &LevelsMenuPC::SetActualLevel)
        .Op("OnPlayPressed", &LevelsMenuPC::OnPlayPressed)
        .Op("OnBackPressed", &LevelsMenuPC::OnBackPressed)
        .Op("ClearProgress", &LevelsMenuPC::ClearProgress);
}

namespace {

using widgets::SetText;

using widgets::Show;

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Builds the store on the first call and hands back the same one afterwards. savePath is read at
// that moment, so changing it later does not move the save file.
ProgressStore& LevelsMenuPC::Store() {
    if (!store) {
        // The live progress is our own copy: the loaded asset may be shared with others.
        auto live = std::make_shared<LevelsPC>(levels ? *levels : LevelsPC{});
        // Copied before the saved progress is loaded below. Without levelsBak the reset state is
        // the authored asset as it was, and taking this copy after the load would make a reset
        // return to the saved progress instead.
        const LevelsPC start = levelsBak ? *levelsBak : *live;
        // From here the field stands for the live copy and no longer for the authored asset.
        levels = live;
        store = std::make_unique<ProgressStore>(live, start, ProgressStore::FileInDataFolder(savePath));
        // Whoever asks first (the map, or a level started by itself) sees the saved
        // progress, so a save can never write the starting state over it.
        store->LoadProgress();
    }
    return *store;
}

// Not a plain getter: the first call from any caller, such as the map badges, also builds the
// store and reads the file.
LevelsPC& LevelsMenuPC::Levels() { return Store().Levels(); }

bool LevelsMenuPC::SaveProgress() { return Store().SaveInBackground(); }
bool LevelsMenuPC::LoadProgress() { return Store().LoadProgress(); }
bool LevelsMenuPC::ClearProgress() { return Store().ClearProgress(); }

// The handlers are registered under `this`, the same key OnDestroy removes them by. A new handler
// here needs its Remove there.
void LevelsMenuPC::OnStart() {
    LoadProgress();
    actions->Menu().PageChange()->performed.Add(this, [this](const CallbackContext& c) {
        // A step of 0 is dropped here. OnModeChange counts on that, since its loop moves by the
        // step and could not leave a closed mode with 0.
        if (int n = ActionStep(c.ReadValue<float>())) OnModeChange(n);
    });
    actions->Menu().HeroChange()->performed.Add(this, [this](const CallbackContext& c) {
        if (int n = ActionStep(c.ReadValue<float>())) OnHeroChange(n);
    });
    actions->Menu().LevelChange()->performed.Add(this, [this](const CallbackContext& c) {
        if (int n = ActionStep(c.ReadValue<float>())) OnLevelChange(n);
    });
    actions->Menu().Back()->performed.Add(this, [this](const CallbackContext&) { OnBackPressed(); });
    SetUpCamera();
}

// The handlers capture `this`, so they must be gone before the object is. They are removed first,
// then the base class does its own clean-up.
void LevelsMenuPC::OnDestroy() {
    if (actions) {
        actions->Menu().PageChange()->performed.Remove(this);
        actions->Menu().HeroChange()->performed.Remove(this);
        actions->Menu().LevelChange()->performed.Remove(this);
        actions->Menu().Back()->performed.Remove(this);
    }
    LevelsMenu::OnDestroy();
}

// The tagged entity is looked up once and kept; the search runs again whenever the reference is
// empty. Null when there is no such entity or it carries no follow camera, which SetUpCamera
// accepts.
fl::FollowCamera* LevelsMenuPC::VirtualCamera() {
    if (!mainCamera) mainCamera = GetWorld()->FindWithTag("MainCamera");
    return mainCamera ? mainCamera->GetComponentInChildren<fl::FollowCamera>() : nullptr;
}

void LevelsMenuPC::SetUpCamera() {
    if (fl::FollowCamera* vcam = VirtualCamera()) {
        vcam->Framing().trackedObjectOffset = cameraOffset;
        vcam->Framing().cameraDistance = distance;
    }
}

// The stored progress is read before ShowPage, which fills the labels from it.
void LevelsMenuPC::ShowMenu() {
    SetUpCamera();
    SelectSelectedButton();
    LoadProgress();
    ShowPage();
}

void LevelsMenuPC::ShowPage() {
    SetUpCamera();
    if (currentMode >= 0 && currentMode < static_cast<int>(gameModesNames.size()))
        SetText(modeLabel, gameModesNames[currentMode]);
    // All panels are hidden before the current one is shown, so two modes never overlap and a mode
    // without a panel leaves none on screen.
    for (fl::Entity* panel : modeObjects) Show(panel, false);
    if (currentMode >= 0 && currentMode < static_cast<int>(modeObjects.size())) Show(modeObjects[currentMode], true);
    if (currentMode == 0) ShowStoryModeProgress();
    else if (currentMode == 1) ShowArcadeModeProgress();
    else if (currentMode == 2) ShowDescentModeProgress();
    // Levels count from 0 inside and from 1 on screen: index 0 reads "Level: 1".
    SetText(levelLabel, "Level: " + std::to_string(currentLevel + 1));
    ShowMapProgress();
}

void LevelsMenuPC::ShowMapProgress() {
    LevelsPC& lv = Levels();
    const int count = static_cast<int>(lv.LevelsList().size());
    if (currentLevel >= 0 && currentLevel < count) SetText(levelNameLabel, lv.LevelsList()[currentLevel].LevelName());
    int cleared = 0, marks = 0;
    for (int i = 0; i < count; ++i) {
        // Uses the same MarksOf as the lamps' badges, so the totals and the map cannot disagree.
        const LevelMarks m = MarksOf(lv, i);
        cleared += m.cleared ? 1 : 0;
        marks += m.Count();
    }
    // The totals cover the whole list, closed levels included, with three marks a level: 12 levels
    // give "/12" and "/36".
    SetText(progressLabel, "CLEARED " + std::to_string(cleared) + "/" + std::to_string(count) + "   MARKS " +
                               std::to_string(marks) + "/" + std::to_string(count * 3));
}

// An empty reason plays the sound alone and leaves any line already showing, and its hide time, as
// they were.
void LevelsMenuPC::Refuse(const std::string& reason) {
    PlaySound(levelNotChangeSFX);
    if (reason.empty()) return;
    SetText(refuseLabel, reason);
    if (refuseLabel) refuseLabel->GetEntity()->SetActive(true);
    // Each new reason restarts the wait. With 2.5 seconds, a refusal at 10.0 is hidden by the
    // first update at or after 12.5.
    refuseUntil = fl::Time::RealTime() + refuseShowSeconds;
}

// Hiding the label does not clear its text, so whether it is active decides if the reason still
// counts.
std::string LevelsMenuPC::RefuseReason() const {
    if (!refuseLabel || !refuseLabel->GetEntity()->ActiveSelf()) return "";
    return refuseLabel->GetText();
}

void LevelsMenuPC::OnUpdate() {
    if (refuseLabel && refuseLabel->GetEntity()->ActiveSelf() && fl::Time::RealTime() >= refuseUntil)
        refuseLabel->GetEntity()->SetActive(false);
}

// The three awards are hidden first, so the early return for a level outside the list cannot leave
// the previous level's awards showing.
void LevelsMenuPC::ShowStoryModeProgress() {
    LevelsPC& lv = Levels();
    Show(storyTime, false);
    Show(storyFruit, false);
    Show(storyDamage, false);
    if (currentLevel < 0 || currentLevel >= static_cast<int>(lv.LevelsList().size())) {
        fl::Log::Error("LevelsMenuPC: level " + std::to_string(currentLevel) + " is not in the level list");
        return;
    }
    const LevelPC& r = lv.LevelsList()[currentLevel];
    const auto& times = r.LevelTimeStoryMode();
    // A hero without an entry in the record's times counts as 0, the same as no best time.
    float best = currentHero >= 0 && currentHero < static_cast<int>(times.size()) ? times[currentHero] : 0.0f;
    SetText(storyTimeLabel, TimeLabel(best));
    if (currentHero >= 0 && currentHero < static_cast<int>(heroNames.size()))
        SetText(storyHeading, heroNames[currentHero] + "'S BEST");
    SetText(storyFruitLabel, std::to_string(r.FruitsCollected()) + "/" + std::to_string(r.FruitsMax()));
    // Completed means won with the next level opened, so the last opened one never shows it.
    Show(storyTime, currentLevel < lv.OpenedLevels() - 1);
    Show(storyFruit, r.FruitsCollected() == r.FruitsMax());
    Show(storyDamage, r.NoDamadge());
}

// These times belong to the run as a whole, so changing hero or level does not alter them.
void LevelsMenuPC::ShowArcadeModeProgress() {
    SetText(arcadeCurrentTimeLabel, TimeLabel(Levels().TimeCurrentArcadeMode()));
    SetText(arcadeRecordTimeLabel, TimeLabel(Levels().TimeRecordArcadeMode()));
}

void LevelsMenuPC::ShowDescentModeProgress() {
    SetText(descentCurrentTimeLabel, TimeLabel(Levels().TimeCurrentDescentMode()));
    SetText(descentRecordTimeLabel, TimeLabel(Levels().TimeRecordDescentMode()));
}

void LevelsMenuPC::OnHeroChange(int heroNum) {
    if (heroesQuantity <= 0) return;
    // Wraps both ways. The inner remainder can be negative in C++, hence the added quantity: with
    // 3 heroes, hero 0 and step -1 give -1, then 2, and hero 2 with step 1 gives 0.
    currentHero = ((currentHero + heroNum) % heroesQuantity + heroesQuantity) % heroesQuantity;
    PlaySound(heroChangeSFX);
    ShowPage();
}

void LevelsMenuPC::OnModeChange(int mode) {
    const int n = static_cast<int>(gameModesNames.size());
    const auto& opened = Levels().GameModesOpened();
    bool anyOpen = false;
    // Only a mode with both a name and an opened flag counts. This check is what guarantees that
    // the loop below ends.
    for (int m = 0; m < n && m < static_cast<int>(opened.size()); ++m) anyOpen = anyOpen || opened[m];
    if (n == 0 || !anyOpen) {
        fl::Log::Error("LevelsMenuPC: no game mode is open");
        return;
    }
    // Moves at least once, then on past closed modes. With modes 0 and 2 open, a step of 1 from 0
    // passes 1 and stops at 2; with one mode open it comes back to itself.
    do {
        currentMode = ((currentMode + mode) % n + n) % n;
    } while (currentMode >= static_cast<int>(opened.size()) || !opened[currentMode]);
    // A refusal speaks of the mode it was given in: it must not stay over the next one.
    if (refuseLabel) refuseLabel->GetEntity()->SetActive(false);
    ButtonClickSFX();
    // Arcade and Descent take their level from the run, so a step forward brings the choice to the
    // run's level. OnLevelChange ends in ShowPage itself.
    if (currentMode != 0) OnLevelChange(1);
    else ShowPage();
}

void LevelsMenuPC::OnLevelChange(int lvl) {
    LevelsPC& lv = Levels();
    if (currentMode == 0) {
        currentLevel += lvl;
        if (currentLevel > lv.OpenedLevels() - 1) {
            // Held at the last opened level before the names are read. With 3 opened, a step from
            // index 2 gives 3, returns to 2, and the message names list[3] as locked and list[2]
            // as the one to clear.
            currentLevel = lv.OpenedLevels() - 1;
            const auto& list = lv.LevelsList();
            // Say why, naming the level that opens it.
            if (currentLevel + 1 < static_cast<int>(list.size()) && currentLevel >= 0)
                Refuse(Upper(list[currentLevel + 1].LevelName()) + " IS LOCKED: CLEAR " +
                       Upper(list[currentLevel].LevelName()) + " FIRST");
            else
                Refuse("");
        } else if (currentLevel < 0) {
            // The low end has no reason to tell, so it gets the sound without a text.
            currentLevel = 0;
            PlaySound(levelNotChangeSFX);
        } else {
            PlaySound(levelChangeSFX);
        }
    } else if (currentMode == 1 || currentMode == 2) {
        // A run offers two stops, level 0 (a new run) and the level it has reached. With the run
        // at 4, right goes from 0 to 4 and left from 4 to 0.
        const int runLevel = currentMode == 1 ? lv.CurrentLevelArcadeMode() : lv.CurrentLevelDescentMode();
        // Refusals are tested before the move. Afterwards currentLevel would equal runLevel, and a
        // move just made would be refused as well.
        if (lvl < 0 && currentLevel == 0) Refuse("");
        else if (lvl > 0 && currentLevel == runLevel) Refuse("A RUN PLAYS THE LEVELS IN ORDER");
        if (lvl > 0 && currentLevel != runLevel) {
            currentLevel = runLevel;
            PlaySound(levelChangeSFX);
        } else if (lvl < 0 && currentLevel != 0) {
            currentLevel = 0;
            PlaySound(levelChangeSFX);
        }
    }
    ShowPage();
}

// Opened levels are a count, so the last one's index is one less. The page is not redrawn here;
// that takes a ShowPage.
void LevelsMenuPC::SetActualLevel() { currentLevel = Levels().OpenedLevels() - 1; }

void LevelsMenuPC::OnPlayPressed() {
    LevelsPC& lv = Levels();
    // Playing level 0 in Arcade or Descent starts a new run: fruit, level and time go back to 0
    // while the record times stay.
    if (currentLevel == 0 && currentMode == 1) {
        lv.SetCurrentFruitArcadeMode(0);
        lv.SetCurrentLevelArcadeMode(0);
        lv.SetTimeCurrentArcadeMode(0);
    } else if (currentLevel == 0 && currentMode == 2) {
        lv.SetCurrentFruitDescentMode(0);
        lv.SetCurrentLevelDescentMode(0);
        lv.SetTimeCurrentDescentMode(0);
    }
    if (currentLevel < 0 || currentLevel >= static_cast<int>(lv.LevelsList().size())) {
        fl::Log::Error("LevelsMenuPC: level " + std::to_string(currentLevel) + " is not in the level list");
        return;
    }
    const LevelPC& record = lv.LevelsList()[currentLevel];
    // A level that is not built yet would leave the in-level display over the map.
    if (record.UnderConstructon() || !GetWorld()->Scenes().CanLoad(record.LevelSceneName())) {
        Refuse(Upper(record.LevelName()) + " IS STILL BEING BUILT");
        fl::Log::Info("LevelsMenuPC: " + record.LevelName() + " is under construction");
        return;
    }
    // Comes after the run's reset above and before the scene loads, so the save holds the new
    // run's state.
    SaveProgress();
    ButtonClickSFX();
    LevelLoader::LoadLevel(record.LevelSceneName());
    GameMenu::Open();
}

void LevelsMenuPC::OnBackPressed() { MainMenu::Open(); }

}  // namespace frost
