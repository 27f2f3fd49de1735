#include "game/menus/game_menu_mobile.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/ui_panel.h"
#include "game/menus/widget_setters.h"
#include "game/menus/win_celebration.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/preferences.h"
#include "engine/ui/text.h"
#include "game/ads/basic_ads.h"
#include "game/combat/player_dead.h"
#include "game/menus/hero_health.h"
#include "game/menus/level_unlock_menu.h"
#include "game/menus/levels_menu_mobile.h"
#include "game/menus/pause_menu.h"
#include "game/progress/level_loader.h"
#include "game/progress/preference_keys.h"
#include "game/run/coin_item.h"
#include "game/run/checkpoint.h"
#include "game/run/fruit_item.h"
#include "game/run/player_finish.h"
#include "game/run/player_spawner.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(GameMenuMobile) {
    type.Base<GameMenu>()
        .Field("coinsAmount", &GameMenuMobile::coinsAmount)
        .Field("fruitsAmount", &GameMenuMobile::fruitsAmount)
        .Field("time", &GameMenuMobile::time)
        .Field("heart1", &GameMenuMobile::heart1)
        .Field("heart2", &GameMenuMobile::heart2)
        .Field("heart3", &GameMenuMobile::heart3)
        .Field("stickControls", &GameMenuMobile::stickControls)
        .Field("buttonControls", &GameMenuMobile::buttonControls)
        .Field("buttonDown", &GameMenuMobile::buttonDown)
        .Field("winPopup", &GameMenuMobile::winPopup)
        .Field("coinsEarned", &GameMenuMobile::coinsEarned)
        .Field("heartAmount", &GameMenuMobile::heartAmount)
        .Field("timeAmount", &GameMenuMobile::timeAmount)
        .Field("fruitAmount", &GameMenuMobile::fruitAmount)
        .Field("heartImg", &GameMenuMobile::heartImg)
        .Field("timeImg", &GameMenuMobile::timeImg)
        .Field("fruitImg", &GameMenuMobile::fruitImg)
        .Field("failPopup", &GameMenuMobile::failPopup)
        .Field("checkpointNote", &GameMenuMobile::checkpointNote)
        .Op("OnPausePressed", &GameMenuMobile::OnPausePressed)
        .Op("OnRestartPressed", &GameMenuMobile::OnRestartPressed)
        .Op("OnLevelMenuPressed", &GameMenuMobile::OnLevelMenuPressed)
        .Op("OnNextPressed", &GameMenuMobile::OnNextPressed)
        .Op("OnHeartDecrease", &GameMenuMobile::OnHeartDecrease)
        .Op("LevelWin", &GameMenuMobile::LevelWin)
        .Op("LevelFail", &GameMenuMobile::LevelFail);
}

namespace {

using widgets::Show;
bool Shown(const fl::Entity* e) { return e && e->ActiveSelf(); }
using widgets::SetText;
bool KeyAbove0(const char* key) { return fl::Preferences::HasKey(key) && fl::Preferences::GetInt(key) > 0; }
int StoredCoins() {
    return fl::Preferences::HasKey(PrefKeys::coinsAmount) ? fl::Preferences::GetInt(PrefKeys::coinsAmount) : 0;
}
void Store(const std::string& key, int value) {
    fl::Preferences::SetInt(key, value);
    fl::Preferences::Save();
}

}  // namespace

void GameMenuMobile::SetCurrentSeconds(int v) {
    currentSeconds = v;
    SetText(time, std::to_string(v));
}

void GameMenuMobile::SetCoinsNum(int v) {
    coinsNum = v;
    SetText(coinsAmount, std::to_string(v));
}

void GameMenuMobile::SetFruitsNum(int v) {
    fruitsNum = v;
    // A level without a record has no count to reach: the fruits taken alone.
    SetText(fruitsAmount, levelData ? std::to_string(v) + "/" + std::to_string(levelData->FruitsMax()) : std::to_string(v));
}

void GameMenuMobile::SetUpControlsAndCoins() {
    if (KeyAbove0(PrefKeys::joystickEnabled)) {
        Show(stickControls, true);
        Show(buttonControls, false);
    } else {
        Show(stickControls, false);
        Show(buttonControls, true);
        // Starts hidden with the buttons; OnUpdate shows it while the hero stands on a platform.
        Show(buttonDown, false);
    }
    // Puts the counter back to the stored balance. Coins picked up during a run are only counted
    // on screen until LevelWin stores them.
    SetCoinsNum(StoredCoins());
}

void GameMenuMobile::OnEnable() {
    EnableActions();
    SetUpControlsAndCoins();
}

void GameMenuMobile::OnStart() {
    if (!subscribed) {
        // The menu outlives every level: these stay until the menu itself goes.
        subscribed = true;
        FruitItem::OnCollectFruit.Add(this, &GameMenuMobile::FruitCounterUpdate);
        CoinItem::OnCollectCoin.Add(this, &GameMenuMobile::CoinCounterUpdate);
        PlayerSpawner::OnPlayerSpawn.Add(this, &GameMenuMobile::Initialize);
        PlayerFinish::OnPlayerFinish.Add(this, &GameMenuMobile::LevelWin);
        PlayerDead::OnPlayerDead.Add(this, &GameMenuMobile::LevelFail);
        Checkpoint::OnCheckpointRestart.Add(this, &GameMenuMobile::CheckpointRestart);
        actions->Menu().Pause()->performed.Add(this, [this](const CallbackContext&) { OnPausePressed(); });
    }
    SetUpControlsAndCoins();
    SetCurrentSeconds(0);
    adsOff = KeyAbove0(PrefKeys::adsDisabled);
}

void GameMenuMobile::OnDestroy() {
    if (subscribed) {
        FruitItem::OnCollectFruit.Remove(this, &GameMenuMobile::FruitCounterUpdate);
        CoinItem::OnCollectCoin.Remove(this, &GameMenuMobile::CoinCounterUpdate);
        PlayerSpawner::OnPlayerSpawn.Remove(this, &GameMenuMobile::Initialize);
        PlayerFinish::OnPlayerFinish.Remove(this, &GameMenuMobile::LevelWin);
        PlayerDead::OnPlayerDead.Remove(this, &GameMenuMobile::LevelFail);
        Checkpoint::OnCheckpointRestart.Remove(this, &GameMenuMobile::CheckpointRestart);
        actions->Menu().Pause()->performed.Remove(this);
    }
    GameMenu::OnDestroy();
}

// levelPassed stays set while another menu covers a won level, so the win popup returns with this
// menu. HidePopups clears it on the ways out of the level.
void GameMenuMobile::ShowMenu() {
    if (levelPassed) Show(winPopup, true);
}

// Null when there is no handheld level selection or its index is negative, meaning that no level
// is chosen.
LevelMobile* GameMenuMobile::ChosenLevel(bool logMissing) {
    LevelsMenuMobile* lm = LevelsMenuMobile::Of(*GetWorld());
    if (!lm || lm->CurrentLevel() < 0) {
        if (logMissing) fl::Log::Warning("GAMEMANAGER LevelsMenu Error!");
        return nullptr;
    }
    return lm->CurrentLevelRecord();
}

void GameMenuMobile::Initialize(fl::Entity* newPlayer) {
    player = newPlayer;
    if (Checkpoint::BroughtBack(*GetWorld(), newPlayer)) {
        // The same attempt goes on: its seconds, the coins to pay and the counts the restart left.
        int current = 0;
        ReadHeroHealth(newPlayer, current, health);
        Show(heart1, true);
        Show(heart2, true);
        Show(heart3, true);
        return;
    }
    checkpointUsed = false;
    popupOpened = false;
    levelPassed = false;
    SetCurrentSeconds(0);
    // The seconds count from the hero's arrival, not from whenever the last level counted.
    currentTime = fl::Time::GameTime();
    int current = 0;
    ReadHeroHealth(newPlayer, current, health);
    Show(heart1, true);
    Show(heart2, true);
    Show(heart3, true);
    // A level started by itself plays on its own record, as one chosen on the pages does.
    if (LevelsMenuMobile* lm = LevelsMenuMobile::Of(*GetWorld()))
        lm->ChooseLevelOfScene(GetWorld()->Scenes().ActiveSceneName());
    // Without a record (a level in no pack) nothing of another level's record may be paid.
    levelData = ChosenLevel(true);
    SetFruitsNum(0);
    if (!levelData) {
        coinsOnLevel.clear();
        return;
    }
    if (!levelData->CoinEnabled().empty()) coinsOnLevel = levelData->CoinEnabled();
}

void GameMenuMobile::SetPlayerHealth(fl::Entity*) {
    fl::Log::Error("GameMenuMobile SetPlayerHealth ERROR: the handheld display follows no hero switch");
}

void GameMenuMobile::OnUpdate() {
    fl::Entity* hero = player.Get();
    if (!hero) return;
    const float now = fl::Time::GameTime();
    // Counts at most one second per frame, and none while time is stopped or a popup is up. The
    // next second is measured from this frame: a tick at 1.02 s is followed by the first frame
    // after 2.02 s.
    if (now - currentTime > 1.0f && fl::Time::TimeScale() != 0.0f && !popupOpened) {
        currentTime = now;
        SetCurrentSeconds(currentSeconds + 1);
    }
    int current = 0, maximum = 0;
    // Takes one heart per frame until the display has caught up. A single hit from 3 to 1 hides
    // heart3 in this frame and heart2 in the next; after that 1 < 1 fails and it stops.
    if (ReadHeroHealth(hero, current, maximum) && current < health && health > 0) {
        --health;
        OnHeartDecrease();
    }
    if (buttonControls && buttonControls->ActiveSelf()) {
        auto* state = hero->GetComponent<UnitState>();
        // A hero without a UnitState counts as not on a platform, which hides the button.
        Show(buttonDown, state && state->OnPlatform());
    }
}

// Hides the highest-numbered heart still shown, using the entities' own active flags as the count.
// With none left it does nothing.
void GameMenuMobile::OnHeartDecrease() {
    if (Shown(heart3)) Show(heart3, false);
    else if (Shown(heart2)) Show(heart2, false);
    else if (Shown(heart1)) Show(heart1, false);
}

void GameMenuMobile::FruitCounterUpdate() { SetFruitsNum(fruitsNum + 1); }

void GameMenuMobile::CoinCounterUpdate() { SetCoinsNum(coinsNum + 1); }

void GameMenuMobile::CheckpointRestart(int coins, int fruits) {
    checkpointUsed = true;
    SetCoinsNum(std::max(0, coinsNum - coins));
    SetFruitsNum(std::max(0, fruitsNum - fruits));
}

void GameMenuMobile::OnPausePressed() {
    fl::Time::SetTimeScale(0.0f);
    PauseMenu::Open();
}

void GameMenuMobile::LevelWin() {
    // One win per attempt: a second finish in the same run must not pay or store again.
    if (levelPassed) return;
    popupOpened = true;
    levelPassed = true;
    fl::Time::SetTimeScale(0.0f);
    fl::Music::PlayJingle(winJingle);
    if (LevelsMenuMobile* lm = LevelsMenuMobile::Of(*GetWorld())) levelData = lm->CurrentLevelRecord();
    else fl::Log::Warning("GAMEMANAGER LevelsMenu Error!");
    LevelMobile* r = levelData;

    int current = 0, maximum = 0;
    ReadHeroHealth(GetWorld()->FindWithTag("Player"), current, maximum);
    SetText(heartAmount, std::to_string(current) + "/" + std::to_string(maximum));
    Show(heartImg, false);
    // Brought back at a lamp: the level's coins and fruits count, but no time or no-damage mark.
    Show(checkpointNote, checkpointUsed);
    if (!r) {
        // A level no pack holds has no marks to earn or coins to pay; the popup still
        // comes up, so the win never leaves the player in a frozen level.
        SetText(coinsEarned, "+0");
        Show(timeImg, false);
        Show(fruitImg, false);
        SetText(timeAmount, std::to_string(currentSeconds));
        SetText(fruitAmount, std::to_string(fruitsNum));
        Show(winPopup, true);
        return;
    }
    // Another game on this settings folder may have won this level since we read its
    // record: under the store's lock, read what it stored, so a first mark or a coin it
    // was already paid for is not paid again, and keep that lock until this win is stored.
    fl::PreferenceStore::Update update(fl::Preferences::Store());
    std::vector<bool> takenNow(r->CoinEnabled().size(), false);
    for (size_t i = 0; i < takenNow.size() && i < coinsOnLevel.size(); ++i)
        takenNow[i] = coinsOnLevel[i] && !r->CoinEnabled()[i];
    if (update.TookIn()) LevelKeys::ReadStored(*r, fl::Preferences::Store());
    const int coinsBefore = StoredCoins();
    int coins = coinsBefore;
    if (current == maximum && !checkpointUsed) {
        Show(heartImg, true);
        if (!r->NoDamadge()) {
            Store(LevelKeys::NoDamadge(*r), 1);
            r->SetNoDamadge(true);
            ++coins;
        }
    }

    SetText(timeAmount, std::to_string(currentSeconds) + "/" + std::to_string(r->SecondsRecord()));
    Show(timeImg, false);
    if (!checkpointUsed && r->TimeMarkFor(currentSeconds)) {
        Show(timeImg, true);
        if (!r->TimeMarkFor(r->SecondsSpend())) ++coins;  // earned for the first time
        if (r->SecondsSpend() == 0 || currentSeconds < r->SecondsSpend()) {
            Store(LevelKeys::SecondsSpend(*r), currentSeconds);
            r->SetSecondsSpend(currentSeconds);
        }
    }

    SetText(fruitAmount, std::to_string(fruitsNum) + "/" + std::to_string(r->FruitsMax()));
    Show(fruitImg, false);
    if (fruitsNum == r->FruitsMax()) {
        Show(fruitImg, true);
        if (r->FruitsCollected() != r->FruitsMax()) {
            Store(LevelKeys::FruitsCollected(*r), fruitsNum);
            r->SetFruitsCollected(fruitsNum);
            ++coins;
        }
    }

    auto& enabled = r->CoinEnabled();
    for (size_t i = 0; i < enabled.size(); ++i) {
        if (!takenNow[i]) continue;
        // Taken in this run; the other game may have been paid for it already.
        const std::string key = LevelKeys::Coin(*r, static_cast<int>(i));
        const bool paidBefore = fl::Preferences::HasKey(key) && fl::Preferences::GetInt(key) <= 0;
        enabled[i] = false;
        if (paidBefore) continue;
        ++coins;
        Store(key, 0);
    }
    // Paid once: a later win of the same record finds these coins taken before the run.
    coinsOnLevel = enabled;

    SetText(coinsEarned, "+" + std::to_string(coins - coinsBefore));
    SetCoinsNum(coins);
    Store(PrefKeys::coinsAmount, coins);
    Show(winPopup, true);
    // The results count up before the buttons take the focus (a tap skips).
    if (auto* show = winPopup ? winPopup->GetComponent<WinCelebration>() : nullptr; show && show->Enabled())
        show->Play(GetWorld()->FindWithTag("Player"), [this] {
            if (auto* panel = winPopup->GetComponent<fl::UIPanel>(); panel && panel->firstSelected)
                panel->firstSelected->Select();
        });
}

void GameMenuMobile::LevelFail() {
    popupOpened = true;
    fl::Time::SetTimeScale(0.0f);
    Show(failPopup, true);
    fl::Music::PlayJingle(failJingle);
    if (KeyAbove0(PrefKeys::adsDisabled)) adsOff = true;
    if (!adsOff)
        if (auto* ads = GetEntity()->GetComponent<BasicAds>()) {
            fl::Time::SetTimeScale(0.0f);
            ads->ShowAd();
        }
    if (!levelData) return;
    auto& enabled = levelData->CoinEnabled();
    for (size_t i = 0; i < enabled.size() && i < coinsOnLevel.size(); ++i)
        if (coinsOnLevel[i] && !enabled[i]) enabled[i] = true;
}

// Clears both flags along with the popups: popupOpened would keep the seconds from counting, and
// levelPassed would block the next win.
void GameMenuMobile::HidePopups() {
    Show(winPopup, false);
    Show(failPopup, false);
    popupOpened = false;
    levelPassed = false;
}

void GameMenuMobile::OnRestartPressed() {
    HidePopups();
    ButtonClickSFX();
    // The popup left the time scale at 0, and the reloaded level needs it running.
    fl::Time::SetTimeScale(1.0f);
    fl::SceneManager& scenes = GetWorld()->Scenes();
    scenes.LoadScene(scenes.ActiveSceneName());
    GameMenu::Open();
}

void GameMenuMobile::OnLevelMenuPressed() {
    HidePopups();
    ButtonClickSFX();
    fl::Time::SetTimeScale(1.0f);
    LevelLoader::LoadMainMenuLevel();
    LevelsMenu::Open();
}

void GameMenuMobile::OnNextPressed() {
    ButtonClickSFX();
    LevelsMenuMobile* lm = LevelsMenuMobile::Of(*GetWorld());
    if (!lm) {
        fl::Log::Warning("GAMEMANAGER LevelsMenu Error!");
        return;
    }
    levelData = ChosenLevel(true);
    // A level no pack holds has no next one: back to the level pages, as after a pack's last.
    LevelsMobile* list = levelData ? lm->Levels() : nullptr;
    const int next = lm->CurrentLevel() + 1;
    if (list && next < static_cast<int>(list->LevelsList().size()) && !list->LevelsList()[next].UnderConstructon()) {
        const LevelMobile& n = list->LevelsList()[next];
        if (n.LevelCost() < 1) {
            HidePopups();
            fl::Time::SetTimeScale(1.0f);
            lm->SetCurrentLevel(next);
            LevelLoader::LoadLevel(n.LevelSceneName());
            GameMenu::Open();
            return;
        }
        if (LevelUnlockMenu* unlock = LevelUnlockMenu::Instance()) {
            unlock->SetCurrentLevelNum(next);
            unlock->SetLevelName(n.LevelName());
            unlock->SetLevelPrice(n.LevelCost());
            unlock->SetLevelSceneName(n.LevelSceneName());
        }
        LevelUnlockMenu::Open();  // the win popup comes back when it closes
        return;
    }
    HidePopups();
    fl::Time::SetTimeScale(1.0f);
    LevelLoader::LoadMainMenuLevel();
    LevelsMenu::Open();
}

}  // namespace frost
