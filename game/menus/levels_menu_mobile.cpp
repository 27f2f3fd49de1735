/*
 * Shows the handheld level pages and acts on a press. One set of buttons serves every page:
 * currentPack picks the list, currentPage shifts it, and ShowPage fills the buttons from the
 * records after refreshing those from the preferences. OnLevelPressed applies the same shift to
 * get back to the record, then loads an open level or hands a closed one to LevelUnlockMenu.
 * ShowMenu has to run before ShowPage, as it gathers the buttons.
 */
#include "game/menus/levels_menu_mobile.h"

#include "engine/core/entity.h"
#include "engine/platform/ad_service.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/banner_ads.h"
#include "game/menus/game_menu.h"
#include "game/menus/level_select_button.h"
#include "game/menus/level_unlock_menu.h"
#include "game/menus/main_menu.h"
#include "game/menus/widget_setters.h"
#include "game/progress/level_loader.h"
#include "game/progress/preference_keys.h"

namespace frost {

FL_DESCRIBE(LevelsMenuMobile) {
    type.Base<LevelsMenu>()
        .Field("levelsPack", &LevelsMenuMobile::levelsPack)
        .Field("levels", &LevelsMenuMobile::levels)
        .Field("levelButtons", &LevelsMenuMobile::levelButtons)
        .Field("levelUderConstructionPopup", &LevelsMenuMobile::levelUderConstructionPopup)
        .Field("levelPackName", &LevelsMenuMobile::levelPackName)
        .Field("currentLevel", &LevelsMenuMobile::currentLevel)
        .Op("ShowPage", &LevelsMenuMobile::ShowPage)
        .Op("OnLevelPressed", &LevelsMenuMobile::OnLevelPressed)
        .Op("OnChangePack", &LevelsMenuMobile::OnChangePack)
        .Op("OnChangePage", &LevelsMenuMobile::OnChangePage)
        .Op("OnUnderConstructionPopupClose", &LevelsMenuMobile::OnUnderConstructionPopupClose)
        .Op("OnCommentsPress", &LevelsMenuMobile::OnCommentsPress)
        .Op("OnBackPressed", &LevelsMenuMobile::OnBackPressed);
}

namespace {

using widgets::Show;

// Ads stay on when the key is missing or 0.
bool AdsOff() { return fl::Preferences::HasKey(PrefKeys::adsDisabled) && fl::Preferences::GetInt(PrefKeys::adsDisabled) > 0; }

}  // namespace

// Brings levels in line with currentPack before returning it. A pack number out of range leaves
// the list that was set before, and the result can be null, which callers check.
LevelsMobile* LevelsMenuMobile::Levels() {
    if (currentPack >= 0 && currentPack < static_cast<int>(levelsPack.size()))
        levels = levelsPack[currentPack].Levels();
    return levels.get();
}

// Points into the list itself, so a change made through it is seen by the pages as well.
LevelMobile* LevelsMenuMobile::CurrentLevelRecord() {
    LevelsMobile* list = Levels();
    if (!list || currentLevel < 0 || currentLevel >= static_cast<int>(list->LevelsList().size())) return nullptr;
    return &list->LevelsList()[currentLevel];
}

bool LevelsMenuMobile::ChooseLevelOfScene(const std::string& scene) {
    // The right record is already chosen, so pack and page stay put and nothing is read again.
    if (LevelMobile* r = CurrentLevelRecord(); r && r->LevelSceneName() == scene) return true;
    for (int p = 0; p < static_cast<int>(levelsPack.size()); ++p) {
        LevelsMobile* list = levelsPack[p].Levels().get();
        if (!list) continue;
        auto& records = list->LevelsList();
        for (int i = 0; i < static_cast<int>(records.size()); ++i) {
            if (records[i].LevelSceneName() != scene) continue;
            currentPack = p;
            currentLevel = i;
            // Keeps the page in step with the level: with 8 buttons, record 19 lies on page 2. The
            // buttons are collected afresh because bttns is filled in ShowMenu, which may not have
            // run.
            const int n = static_cast<int>(CollectButtons().size());
            currentPage = n > 0 ? i / n : 0;
            // The pages were never shown, so the record holds only what was authored: without
            // this a win would pay again for marks and coins earned in earlier runs.
            LevelKeys::ReadStored(records[i], fl::Preferences::Store());
            return true;
        }
    }
    return false;
}

// The order found here is a button's place on the page, so the levelNum given to OnLevelPressed
// has to follow it.
std::vector<fl::Button*> LevelsMenuMobile::CollectButtons() const {
    std::vector<fl::Button*> out;
    if (!levelButtons) return out;
    for (fl::Entity* child : levelButtons->Children())
        for (fl::Button* b : child->GetComponentsInChildren<fl::Button>(true)) out.push_back(b);
    return out;
}

void LevelsMenuMobile::HideBanner() {
    if (GetEntity()->GetComponent<BannerAds>()) fl::AdService::HideBanner(false);
}

void LevelsMenuMobile::ShowMenu() {
    if (auto* banner = GetEntity()->GetComponent<BannerAds>()) {
        if (AdsOff()) fl::AdService::HideBanner(false);
        else banner->ShowBannerAd();
    }
    Show(levelUderConstructionPopup, false);
    // Gathered before ShowPage, which walks bttns as it finds it and would fill nothing if it were
    // empty.
    bttns = CollectButtons();
    Levels();
    ShowPage();
}

void LevelsMenuMobile::ShowPage() {
    LevelsMobile* list = Levels();
    if (levelPackName && currentPack >= 0 && currentPack < static_cast<int>(levelsPack.size()))
        if (auto* label = levelPackName->GetComponentInChildren<fl::Text>(true))
            label->SetText(levelsPack[currentPack].LevelsPackName());
    if (!list) return;
    const int n = static_cast<int>(bttns.size());
    const int count = static_cast<int>(list->LevelsList().size());
    const fl::PreferenceStore& store = fl::Preferences::Store();
    for (int i = 0; i < n; ++i) {
        fl::Entity* button = bttns[i]->GetEntity();
        // With 8 buttons on page 2, button 3 shows record 19. If the list has 20 records, buttons
        // 4 to 7 have none and are switched off.
        const int k = i + n * currentPage;
        if (k >= count) {
            button->SetActive(false);
            continue;
        }
        button->SetActive(true);
        auto* look = button->GetComponentInChildren<LevelSelectButton>(true);
        LevelMobile& r = list->LevelsList()[k];
        if (!look) continue;
        // In both branches the setter that may turn the shared background on comes last, as the
        // other one would hide it again.
        if (r.UnderConstructon()) {
            look->SetLevelClosed(false);
            look->SetLevelUnderConstraction(true);
        } else {
            look->SetLevelUnderConstraction(false);
            // Comes before the cost and marks are read, so the button shows stored progress and a
            // level bought since the last visit loses its lock.
            LevelKeys::ReadStored(r, store);
            look->SetLevelClosed(r.LevelCost() > 0);
            look->SetWinDamage(r.NoDamadge());
            look->SetWinTime(r.TimeMarkFor(r.SecondsSpend()));
            look->SetWinFruits(r.FruitsCollected() >= r.FruitsMax());
        }
        look->SetLevelName(r.LevelName());
    }
}

void LevelsMenuMobile::OnLevelPressed(int levelNum) {
    ButtonClickSFX();
    // The reverse of ShowPage's sum: place 3 on page 2 of 8 buttons gives 3 + 16 = 19.
    currentLevel = levelNum + currentPage * static_cast<int>(bttns.size());
    LevelMobile* r = CurrentLevelRecord();
    if (!r) return;
    if (r->UnderConstructon()) {
        Show(levelUderConstructionPopup, true);
        return;
    }
    // A cost of 0 or less means the level is open.
    if (r->LevelCost() < 1) {
        HideBanner();
        LevelLoader::LoadLevel(r->LevelSceneName());
        GameMenu::Open();
        return;
    }
    // Filled in before Open, since accepting the popup pays by this price and records the purchase
    // under this number and scene name.
    if (LevelUnlockMenu* unlock = LevelUnlockMenu::Instance()) {
        unlock->SetCurrentLevelNum(currentLevel);
        unlock->SetLevelName(r->LevelName());
        unlock->SetLevelPrice(r->LevelCost());
        unlock->SetLevelSceneName(r->LevelSceneName());
    }
    LevelUnlockMenu::Open();
}

void LevelsMenuMobile::OnChangePack(int pack) {
    ButtonClickSFX();
    const int p = static_cast<int>(levelsPack.size());
    if (p == 0) return;
    // A remainder keeps the sign in C++, so p is added and the remainder taken again. With 3
    // packs, one step back from 0 gives -1, then 2, the last pack; the return above keeps p from
    // being 0 here.
    currentPack = ((currentPack + pack) % p + p) % p;
    currentPage = 0;
    ShowPage();
}

void LevelsMenuMobile::OnChangePage(int page) {
    ButtonClickSFX();
    const int n = static_cast<int>(CollectButtons().size());
    LevelsMobile* list = Levels();
    if (n == 0 || !list || list->LevelsList().empty()) return;
    // Rounded up so a part-filled page counts: 20 levels on 8 buttons make (20 + 7) / 8 = 3 pages.
    const int pages = (static_cast<int>(list->LevelsList().size()) + n - 1) / n;
    // Wraps at both ends: of 3 pages, a step back from 0 gives 2 and a step on from 2 gives 0.
    currentPage = ((pages + page + currentPage) % pages + pages) % pages;
    ShowPage();
}

void LevelsMenuMobile::OnUnderConstructionPopupClose() {
    ButtonClickSFX();
    Show(levelUderConstructionPopup, false);
}

void LevelsMenuMobile::OnBackPressed() {
    ButtonClickSFX();
    MainMenu::Open();
}

void LevelsMenuMobile::OnCommentsPress() {
    // The market scheme is answered by the store app on Android, and the identifier leads to this
    // app's own page there.
    fl::Application::OpenURL("market://details?id=" + fl::Application::Identifier());
}

}  // namespace frost
