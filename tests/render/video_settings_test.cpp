// Video settings: stored in the preferences and applied when the window opens; the FILL
// layout covers common desktop windows with whole screen pixels; the window's picture has
// no black border in FILL and the letterbox in INTEGER.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/platform/save_queue.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/video_settings.h"
#include "support/temp_dir.h"

using namespace fl;

namespace {

// Gives each test an empty data folder of its own, so that it neither reads nor changes the
// settings stored on the machine. The former path is put back afterwards because it is shared by
// the whole process.
class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = DataFolder::Path();
        DataFolder::SetPath(dir.path.string());
    }
    void TearDown() override { DataFolder::SetPath(previous); }

    // With -1 the stored choice decides between window and full screen; 0 forces a window for this
    // run.
    static RenderSystem::Settings Window(int fullscreen = -1) {
        RenderSystem::Settings s;
        s.backend = RENDERBACKEND::WINDOW;
        s.fullscreen = fullscreen;
        return s;
    }
    static bool Fullscreen(const RenderSystem& rs) {
        // This SDL flag is made of two bits, one of them shared with the plain fullscreen flag, so
        // the full value is compared instead of testing for non-zero.
        return (SDL_GetWindowFlags(rs.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }

    testsupport::TempDir dir;
    std::string previous;
};

TEST_F(VideoTest, StoredSettingsAreAppliedWhenTheWindowOpens) {
    VideoSettings stored;
    stored.windowScale = 2;
    stored.scaling = SCALINGMODE::INTEGER;
    stored.vsync = false;
    // Stored before the world exists, since the settings are read when the window opens.
    stored.Store();
    {
        World world;
        auto* rs = world.AddSystem<RenderSystem>(world, Window());
        ASSERT_NE(rs->Window(), nullptr);
        EXPECT_EQ(rs->Video(), stored);
        int w = 0, h = 0;
        SDL_GetWindowSize(rs->Window(), &w, &h);
        // Window scale 2 of the 480x270 screen is 960x540.
        EXPECT_EQ(w, 960);
        EXPECT_EQ(h, 540);
        EXPECT_FALSE(Fullscreen(*rs));
    }

    stored.fullscreen = true;
    stored.Store();
    {
        World world;
        auto* rs = world.AddSystem<RenderSystem>(world, Window());
        ASSERT_NE(rs->Window(), nullptr);
        EXPECT_TRUE(Fullscreen(*rs));
    }
    {
        // --windowed wins for the run and leaves the stored choice alone.
        World world;
        auto* rs = world.AddSystem<RenderSystem>(world, Window(0));
        ASSERT_NE(rs->Window(), nullptr);
        EXPECT_FALSE(Fullscreen(*rs));
        EXPECT_TRUE(VideoSettings::Stored().fullscreen);

        // F11 switches and stores.
        rs->ToggleFullscreen();
        EXPECT_TRUE(Fullscreen(*rs));
        EXPECT_TRUE(rs->Video().fullscreen);
        rs->ToggleFullscreen();
        EXPECT_FALSE(Fullscreen(*rs));
        SaveQueue::Flush();  // the store's file as the save queue leaves it
        // Reads the file through a store of its own. The fallback of 1 makes a missing key fail
        // the check, so only a written 0 passes.
        EXPECT_FALSE(PreferenceStore(DataFolder::File(Preferences::kFileName)).GetInt(VideoSettings::kFullscreenKey, 1));
    }
}

TEST_F(VideoTest, UnknownStoredValuesFallBackToTheDefaults) {
    Preferences::SetInt(VideoSettings::kWindowScaleKey, 99);
    Preferences::SetInt(VideoSettings::kScalingKey, 7);
    Preferences::SetInt(VideoSettings::kWindowScaleKey, -3);
    // Compares all the settings at once; the keys not written here have nothing stored in this
    // fresh folder.
    EXPECT_EQ(VideoSettings::Stored(), VideoSettings{});
    EXPECT_EQ(VideoSettings{}.scaling, SCALINGMODE::FILL) << "the default fills the window";
}

// FILL takes the largest whole factor at which 480x270 still fits and then widens the screen to
// use up the window. For 2560x1440, 2560 / 480 and 1440 / 270 both allow 5, which gives 512x288.
TEST(ScreenLayout, FillCoversCommonWindowsWithWholePixelsAndIntegerLetterboxes) {
    struct Case {
        int ow, oh;
        SCALINGMODE mode;
        int w, h;
        SDL_Rect picture;
    };
    // At 1366x768 the factor is 2 and the width of 683 is raised to 684, so the picture is 1368
    // wide and starts at -1. At 3000x500 the width stops at 2 x 480 = 960, leaving (3000 - 960) /
    // 2 = 1020 at each side. At 400x300 no whole factor fits, so the picture shrinks to 400x225
    // with 75 / 2, cut to 37, above it.
    const Case cases[] = {
        {1920, 1080, SCALINGMODE::FILL, 480, 270, {0, 0, 1920, 1080}},   // x4 exactly
        {1280, 720, SCALINGMODE::FILL, 640, 360, {0, 0, 1280, 720}},     // x2, more level shown
        {2560, 1440, SCALINGMODE::FILL, 512, 288, {0, 0, 2560, 1440}},   // x5
        {1366, 768, SCALINGMODE::FILL, 684, 384, {-1, 0, 1368, 768}},    // half a pixel cut each side
        {1280, 1024, SCALINGMODE::FILL, 640, 512, {0, 0, 1280, 1024}},   // 5:4
        {3000, 500, SCALINGMODE::FILL, 960, 500, {1020, 0, 960, 500}},   // beyond twice as wide: bars
        {1280, 720, SCALINGMODE::INTEGER, 480, 270, {160, 90, 960, 540}},
        {400, 300, SCALINGMODE::FILL, 480, 270, {0, 37, 400, 225}},      // smaller than the screen: shrunk
    };
    for (const Case& c : cases) {
        RenderSystem::ScreenLayout l = RenderSystem::Layout(c.ow, c.oh, c.mode);
        SCOPED_TRACE(std::to_string(c.ow) + "x" + std::to_string(c.oh) + " " + VideoSettings::ScalingName(c.mode));
        EXPECT_EQ(l.width, c.w);
        EXPECT_EQ(l.height, c.h);
        EXPECT_EQ(l.picture.x, c.picture.x);
        EXPECT_EQ(l.picture.y, c.picture.y);
        EXPECT_EQ(l.picture.w, c.picture.w);
        EXPECT_EQ(l.picture.h, c.picture.h);
    }
}

// The widest run of black rows or columns along any edge of a window picture.
int WidestBlackBorder(SDL_Surface* s, bool rows) {
    auto black = [s](int x, int y) {
        const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        // Anything below 8 counts as black, so slight colour differences do not break up a border.
        return p[0] < 8 && p[1] < 8 && p[2] < 8;
    };
    const int n = rows ? s->h : s->w, m = rows ? s->w : s->h;
    auto lineBlack = [&](int i) {
        for (int j = 0; j < m; ++j)
            if (!(rows ? black(j, i) : black(i, j))) return false;
        return true;
    };
    // Counts black lines inward from both ends. The second count stops where the first ended, so a
    // wholly black picture gives its full size and no line is counted twice.
    int first = 0, last = 0;
    while (first < n && lineBlack(first)) ++first;
    while (last < n - first && lineBlack(n - 1 - last)) ++last;
    return std::max(first, last);
}

TEST_F(VideoTest, AFilledWindowHasNoBlackBorderAndTheIntegerModeHasItsLetterbox) {
    World world;
    auto* rs = world.AddSystem<RenderSystem>(world, Window(0));
    ASSERT_NE(rs->Window(), nullptr);
    Entity* camera = world.CreateEntity("Main Camera");
    camera->SetTag("MainCamera");
    // With a background that is not black, any black line at the edge must be a border and not
    // part of the scene.
    camera->AddComponent<Camera>()->backgroundColor = {0.36f, 0.62f, 0.78f, 1};

    const std::pair<int, int> sizes[] = {{1280, 720}, {1366, 768}, {1920, 1080}, {2560, 1440}};
    for (SCALINGMODE mode : {SCALINGMODE::FILL, SCALINGMODE::INTEGER}) {
        // Starts from the current settings so that only the scaling changes between the rounds.
        VideoSettings v = rs->Video();
        v.scaling = mode;
        rs->ApplyVideo(v);
        for (auto [w, h] : sizes) {
            SDL_SetWindowSize(rs->Window(), w, h);
            ASSERT_TRUE(rs->DrawFrame());
            SDL_Surface* shot = rs->CaptureWindow();
            ASSERT_NE(shot, nullptr);
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + VideoSettings::ScalingName(mode));
            // The limits below are worked out from the window size, so the capture must have one
            // pixel per window point.
            ASSERT_EQ(shot->w, w);
            int side = WidestBlackBorder(shot, false), top = WidestBlackBorder(shot, true);
            SDL_FreeSurface(shot);
            if (mode == SCALINGMODE::FILL) {
                // Up to 2% may be black, which is 25 pixels for a width of 1280.
                EXPECT_LE(side, w * 2 / 100);
                EXPECT_LE(top, h * 2 / 100);
                EXPECT_GE(Camera::ScreenWidth(), Camera::kVirtualWidth) << "never less of the level";
                EXPECT_GE(Camera::ScreenHeight(), Camera::kVirtualHeight);
            } else {
                // At 1366x768 the INTEGER picture is 960x540, so the bars measure 203 at the sides
                // and 114 above and below.
                SDL_Rect box = RenderSystem::Letterbox(w, h);
                EXPECT_EQ(side, box.x);
                EXPECT_EQ(top, box.y);
                EXPECT_EQ(Camera::ScreenWidth(), Camera::kVirtualWidth);
            }
        }
    }
}

}  // namespace
