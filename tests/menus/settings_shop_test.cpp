// Settings and shop: volumes clamped and stored, pages, coin items, the ads switch.
#include <gtest/gtest.h>

#include "engine/input/scripted_device.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_manager.h"
#include "game/menus/settings_menu.h"
#include "game/menus/shop_menu.h"
#include "menus_test_support.h"

using namespace frost;

namespace {

// Each row stores a start value under both keys, opens the menu and applies one step to each
// volume. 0.95 + 0.1 would be 1.05 and must stop at 1.0, shown as "100". 0.05 - 0.1 must stop at
// 0. 0.6 + 0.1 stays in range and shows "70", so the label carries a whole percent rather than the
// fraction.
TEST(Settings, VolumesClampToTheRangeAndShowTheirPercent) {
    menustest::Game game("Menu");
    game.Frames(1);
    auto* settings = dynamic_cast<SettingsMenuPC*>(SettingsMenu::Instance());
    const struct {
        float stored, step;
        const char* shown;
        float result;
    } cases[] = {{0.95f, 0.1f, "100", 1.0f}, {0.05f, -0.1f, "0", 0.0f}, {0.6f, 0.1f, "70", 0.7f}};
    for (const auto& c : cases) {
        // The values are written before Open, because the steps are expected to start from what is
        // stored and not from what the previous row left in the menu.
        fl::Preferences::SetFloat("ambVol", c.stored);
        fl::Preferences::SetFloat("fxVol", c.stored);
        SettingsMenu::Open();
        settings->OnChangeAmbVolume(c.step);
        settings->OnChangeFXVolume(c.step);
        EXPECT_EQ(settings->soundValue->GetText(), c.shown) << c.stored;
        EXPECT_EQ(settings->fxValue->GetText(), c.shown) << c.stored;
        // The ambient volume is checked in the preferences and the effects volume on the audio
        // bus, so between them the two checks cover both storing and applying. The tolerance
        // absorbs float rounding in sums such as 0.6 + 0.1.
        EXPECT_NEAR(fl::Preferences::GetFloat("ambVol"), c.result, 1e-5);
        EXPECT_NEAR(fl::AudioSystem::Current()->BusVolume("vca:/fx"), c.result, 1e-5);
    }
}

TEST(Settings, TheMenuAlwaysOpensOnTheFirstPage) {
    menustest::Game game("Menu");
    game.Frames(1);
    auto* settings = dynamic_cast<SettingsMenuPC*>(SettingsMenu::Instance());
    SettingsMenu::Open();
    // The argument is a step relative to the current page, not a page index; from page 0 it leads
    // to page 1.
    settings->ChangePage(1);
    EXPECT_EQ(settings->CurrentPageNum(), 1);
    EXPECT_TRUE(settings->pages[1]->ActiveSelf());
    // Closing while page 1 is showing sets up the case: the next Open must bring back page 0 and
    // also hide page 1, hence the check on both page objects.
    settings->OnBackPressed();
    SettingsMenu::Open();
    EXPECT_EQ(settings->CurrentPageNum(), 0);
    EXPECT_TRUE(settings->pages[0]->ActiveSelf());
    EXPECT_FALSE(settings->pages[1]->ActiveSelf());
}

// Turning the page from a button of that page (a volume button, DEFAULTS) must leave the
// focus on a button the player sees, or the arrows and Enter act on nothing visible.
TEST(Settings, TurningThePageKeepsTheFocusOnAVisibleButton) {
    menustest::Game game("Menu");
    game.Frames(1);
    auto* settings = dynamic_cast<SettingsMenuPC*>(SettingsMenu::Instance());
    SettingsMenu::Open();
    fl::Entity* minus = settings->pages[0]->FindChild("AmbDown");
    ASSERT_NE(minus, nullptr);
    minus->GetComponent<fl::Button>()->Select();
    // There are as many turns as pages, so the turn past the last page is covered too. The first
    // turn already hides the button selected above, so the focus has to move at once.
    for (int page = 1; page <= static_cast<int>(settings->pages.size()); ++page) {
        settings->ChangePage(1);
        fl::Button* focused = fl::UIEventSystem::Of(game.world)->Selected();
        ASSERT_NE(focused, nullptr) << page;
        EXPECT_TRUE(focused->IsUsable()) << page << " " << focused->GetEntity()->Name();
    }
}

TEST(Shop, CoinItemsAddToTheStoredBalanceTheAdsItemSwitchesAdsOffAndOthersClose) {
    menustest::Game game("Menu");
    game.Frames(1);
    fl::Preferences::SetInt("coinsAmount", 15);
    ShopMenu::Open();
    auto* shop = ShopMenu::Instance();
    // Item 2 is worth 50 coins here: 15 + 50 = 65. Starting from a balance other than zero shows
    // that the purchase adds to the stored amount instead of replacing it.
    shop->OnShopItem(2);
    EXPECT_EQ(fl::Preferences::GetInt("coinsAmount"), 65);
    EXPECT_EQ(shop->coinsAmount->GetText(), "65");
    shop->OnShopItem(0);
    EXPECT_EQ(shop->adsState->GetText(), "ADS OFF");
    EXPECT_FALSE(shop->adsButton->Interactable());
    EXPECT_EQ(fl::Preferences::GetInt("adsDisabled"), 1);
    // Index 7 is neither the ads item nor a coin item; such an index closes the shop.
    shop->OnShopItem(7);
    EXPECT_FALSE(shop->GetEntity()->ActiveSelf());
}

// The shop opens with a usable item in focus (NO ADS greyed once ads are off gives it up),
// and Escape or a pad's back button closes it like every other screen.
TEST(Shop, OpensWithAUsableItemInFocusAndBackClosesItFromTheKeyboardOrAPad) {
    struct Case {
        const char* layout;
        const char* back;
        bool adsOff;
        const char* focused;
    };
    for (const Case& c : {Case{"Keyboard", "escape", false, "NoAds"}, Case{"Gamepad", "buttonEast", true, "Coins10"}}) {
        SCOPED_TRACE(c.layout);
        menustest::Game game("Menu");
        game.Frames(1);
        // The switch has to be stored before the shop opens, since the choice of the first focused
        // item depends on it: NoAds while ads are on, Coins10 once they are off.
        if (c.adsOff) fl::Preferences::SetInt("adsDisabled", 1);
        // Opening through the main menu puts the shop above it in the menu manager, which is what
        // lets the last check expect the main menu on top again.
        MainMenu::Instance()->OnShopPressed();
        game.Frames(1);
        auto* shop = ShopMenu::Instance();
        ASSERT_EQ(MenuManager::Instance()->Top(), shop);
        fl::Button* focused = fl::UIEventSystem::Of(game.world)->Selected();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->GetEntity()->Name(), c.focused);
        EXPECT_TRUE(focused->IsUsable());
        {
            // The scripted device lives only in this block, long enough for two frames to handle
            // the press; the frame after the block runs without it.
            fl::ScriptedDevice device(c.layout);
            device.Press(c.back);
            game.Frames(2);
        }
        game.Frames(1);
        EXPECT_FALSE(shop->GetEntity()->ActiveSelf());
        EXPECT_EQ(MenuManager::Instance()->Top(), MainMenu::Instance());
    }
}

TEST(Shop, TurningAdsOffMovesTheFocusOffTheGreyedItem) {
    menustest::Game game("Menu");
    game.Frames(1);
    ShopMenu::Open();
    auto* shop = ShopMenu::Instance();
    ASSERT_TRUE(shop->adsButton->IsSelected());
    // Click goes through the focused button itself, unlike a direct OnShopItem call, so the button
    // is greyed while it still holds the focus.
    ASSERT_TRUE(shop->adsButton->Click());
    fl::Button* focused = fl::UIEventSystem::Of(game.world)->Selected();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->IsUsable());
    EXPECT_NE(focused, shop->adsButton);
}

}  // namespace
