// Settings and shop: volumes clamped and stored, pages, coin items, the ads switch.
#include <gtest/gtest.h>

#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/menus/settings_menu.h"
#include "game/menus/shop_menu.h"
#include "menus_test_support.h"

using namespace frost;

namespace {

// Calls the handlers of the settings and shop menus directly and compares what the menus show with
// what is stored in Preferences. Each test runs its own game on a fresh folder. Where starting
// values matter they are written before the menu is opened, so that the menu starts from them.
TEST(Settings, VolumesClampToTheRangeAndShowTheirPercent) {
    menustest::Game game("Menu");
    game.Frames(1);
    auto* settings = dynamic_cast<SettingsMenuPC*>(SettingsMenu::Instance());
    // 0.95 + 0.1 would be 1.05 and is held at 1, 0.05 - 0.1 is held at 0, and 0.6 + 0.1 stays
    // inside the range and shows 70.
    const struct {
        float stored, step;
        const char* shown;
        float result;
    } cases[] = {{0.95f, 0.1f, "100", 1.0f}, {0.05f, -0.1f, "0", 0.0f}, {0.6f, 0.1f, "70", 0.7f}};
    for (const auto& c : cases) {
        fl::Preferences::SetFloat("ambVol", c.stored);
        fl::Preferences::SetFloat("fxVol", c.stored);
        SettingsMenu::Open();
        settings->OnChangeAmbVolume(c.step);
        settings->OnChangeFXVolume(c.step);
        EXPECT_EQ(settings->soundValue->GetText(), c.shown) << c.stored;
        EXPECT_EQ(settings->fxValue->GetText(), c.shown) << c.stored;
        EXPECT_NEAR(fl::Preferences::GetFloat("ambVol"), c.result, 1e-5);
        // The effects volume must also reach the audio system, not just the stored value.
        EXPECT_NEAR(fl::AudioSystem::Current()->BusVolume("vca:/fx"), c.result, 1e-5);
    }
}

TEST(Settings, TheMenuAlwaysOpensOnTheFirstPage) {
    menustest::Game game("Menu");
    game.Frames(1);
    auto* settings = dynamic_cast<SettingsMenuPC*>(SettingsMenu::Instance());
    SettingsMenu::Open();
    settings->ChangePage(1);
    EXPECT_EQ(settings->CurrentPageNum(), 1);
    EXPECT_TRUE(settings->pages[1]->ActiveSelf());
    // Leaves while the second page is showing, so the next opening has something to reset.
    settings->OnBackPressed();
    SettingsMenu::Open();
    EXPECT_EQ(settings->CurrentPageNum(), 0);
    EXPECT_TRUE(settings->pages[0]->ActiveSelf());
    EXPECT_FALSE(settings->pages[1]->ActiveSelf());
}

TEST(Shop, CoinItemsAddToTheStoredBalanceTheAdsItemSwitchesAdsOffAndOthersClose) {
    menustest::Game game("Menu");
    game.Frames(1);
    fl::Preferences::SetInt("coinsAmount", 15);
    ShopMenu::Open();
    auto* shop = ShopMenu::Instance();
    shop->OnShopItem(2);
    // Item 2 is worth 50 coins: 15 + 50 = 65.
    EXPECT_EQ(fl::Preferences::GetInt("coinsAmount"), 65);
    EXPECT_EQ(shop->coinsAmount->GetText(), "65");
    shop->OnShopItem(0);
    EXPECT_EQ(shop->adsState->GetText(), "ADS OFF");
    EXPECT_FALSE(shop->adsButton->Interactable());
    EXPECT_EQ(fl::Preferences::GetInt("adsDisabled"), 1);
    // Index 7 is neither a coin item nor the ads item, so the shop closes.
    shop->OnShopItem(7);
    EXPECT_FALSE(shop->GetEntity()->ActiveSelf());
}

}  // namespace
