// The Video page of the desktop settings: each button stores its setting at once, the
// labels follow, and the stored settings are what the next window opens with.
#include <gtest/gtest.h>

#include "engine/platform/preferences.h"
#include "engine/platform/save_queue.h"
#include "engine/render/video_settings.h"
#include "engine/ui/text.h"
#include "game/menus/settings_menu.h"
#include "game/menus/video_page.h"
#include "menus_test_support.h"

using namespace frost;

namespace {

TEST(VideoPage, EachSwitchIsStoredAtOnceAndShown) {
    menustest::Game game("Menu");
    game.Frames(1);
    SettingsMenu::Open();
    auto* settings = dynamic_cast<SettingsMenuPC*>(SettingsMenu::Instance());
    ASSERT_NE(settings, nullptr);
    settings->ChangePage(-1);  // the last page, left of the first
    fl::Entity* page = game.Find("Video");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->ActiveInHierarchy());
    auto* video = page->GetComponent<VideoPage>();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->fullscreenValue->GetText(), "OFF");
    EXPECT_EQ(video->scaleValue->GetText(), "AUTO");
    EXPECT_EQ(video->scalingValue->GetText(), "FILL");
    EXPECT_EQ(video->vsyncValue->GetText(), "ON");

    struct Step {
        const char* button;
        const char* label;
        const char* shows;
    } steps[] = {
        {"Box/Video/Fullscreen", "FullscreenValue", "ON"},
        {"Box/Video/ScaleUp", "ScaleValue", "1X"},
        {"Box/Video/ScaleUp", "ScaleValue", "2X"},
        {"Box/Video/ScaleDown", "ScaleValue", "1X"},
        {"Box/Video/ScaleDown", "ScaleValue", "AUTO"},
        {"Box/Video/ScaleDown", "ScaleValue", "AUTO"},  // AUTO is the bottom
        {"Box/Video/ScaleUp", "ScaleValue", "1X"},
        {"Box/Video/Scaling", "ScalingValue", "INTEGER"},
        {"Box/Video/Vsync", "VsyncValue", "OFF"},
    };
    for (const Step& s : steps) {
        game.Click("SettingsMenu", s.button);
        EXPECT_EQ(game.Find(s.label)->GetComponent<fl::Text>()->GetText(), s.shows) << s.button;
    }
    // Saved to the file, not only held in memory (once the save queue has written it).
    fl::SaveQueue::Flush();
    fl::PreferenceStore file(game.dir / fl::Preferences::kFileName);
    EXPECT_EQ(file.GetInt(fl::VideoSettings::kFullscreenKey), 1);
    EXPECT_EQ(file.GetInt(fl::VideoSettings::kWindowScaleKey), 1);
    EXPECT_EQ(file.GetInt(fl::VideoSettings::kScalingKey), static_cast<int>(fl::SCALINGMODE::INTEGER));
    EXPECT_EQ(file.GetInt(fl::VideoSettings::kVsyncKey, 1), 0);

    fl::VideoSettings expected;
    expected.fullscreen = true;
    expected.windowScale = 1;
    expected.scaling = fl::SCALINGMODE::INTEGER;
    expected.vsync = false;
    EXPECT_EQ(fl::VideoSettings::Stored(), expected);
}

}  // namespace
