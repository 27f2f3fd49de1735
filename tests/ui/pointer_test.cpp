// Mouse and touch: positions in window pixels land on the button drawn there, whatever
// the window's size and letterbox.
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/input/input_replay.h"
#include "engine/input/input_system.h"
#include "support/temp_dir.h"
#include "ui_test_support.h"

using namespace fl;
using uitest::Mouse;

namespace {

class Pointer : public uitest::UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        // Target covers virtual pixels x 200..280, y 100..120.
        Menu(Json::array({uitest::ButtonNode("Target", 200, 100, 80, 20), uitest::ButtonNode("Other", 200, 140, 80, 20)}));
    }
    void Click(int x, int y, Uint32 window = 0) {
        Send(Mouse(SDL_MOUSEBUTTONDOWN, x, y, window));
        Send(Mouse(SDL_MOUSEBUTTONUP, x, y, window));
    }
};

TEST_F(Pointer, AClickHitsTheButtonUnderTheCursorAtAnyWindowScale) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Case {
        int w, h;
        int hitX, hitY;    // window pixels over the button
        int missX, missY;  // window pixels beside it (or where it would be without the scale)
    };
    const Case cases[] = {
        {480, 270, 240, 110, 240, 125},       // 1:1
        {960, 540, 480, 220, 390, 220},       // x2
        {1280, 720, 640, 310, 240, 110},      // x2 with bars of 160 and 90
        {1920, 1080, 801, 401, 799, 440},     // x4: just inside, just outside the left edge
        {1000, 1000, 500, 450, 500, 480},     // x2, bars above and below
        {2560, 1080, 1280, 440, 960, 440},    // x4, bars left and right
        {400, 300, 200, 129, 200, 20},        // smaller than the screen: shrunk to 400x225
    };
    for (const Case& c : cases) {
        SDL_Window* window = SDL_CreateWindow("ui test", 0, 0, c.w, c.h, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        Uint32 id = SDL_GetWindowID(window);
        std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);

        Clicks().clear();
        Click(c.missX, c.missY, id);
        EXPECT_TRUE(Clicks().empty()) << at;
        Click(c.hitX, c.hitY, id);
        EXPECT_EQ(Clicks(), (std::vector<std::string>{"Target"})) << at;
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(Pointer, HoverSelectsOnTheDesktopButNotOnATouchScreen) {
    ButtonNamed("Target")->Select();
    Send(Mouse(SDL_MOUSEMOTION, 240, 150));
    EXPECT_EQ(SelectedName(), "Target") << "a pointer resting where the menu opened does not take the focus";
    Send(Mouse(SDL_MOUSEMOTION, 241, 150));
    EXPECT_EQ(SelectedName(), "Other");
    Send(Mouse(SDL_MOUSEMOTION, 10, 10));
    EXPECT_EQ(SelectedName(), "Other") << "leaving every button keeps the focus for the keyboard";
    EXPECT_TRUE(Clicks().empty()) << "hovering never clicks";

    ui->SetTouchScreen(true);
    Send(Mouse(SDL_MOUSEMOTION, 240, 110));
    EXPECT_EQ(SelectedName(), "Other") << "a finger does not hover";
    Click(240, 110);
    EXPECT_EQ(SelectedName(), "Target") << "a tap selects";
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Target"})) << "and clicks";
}

TEST_F(Pointer, PressingOneButtonAndReleasingOnAnotherClicksNeither) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 240, 110));
    EXPECT_TRUE(ButtonNamed("Target")->IsPressed());
    Send(Mouse(SDL_MOUSEBUTTONUP, 240, 150));
    EXPECT_TRUE(Clicks().empty());
    EXPECT_FALSE(ButtonNamed("Target")->IsPressed());
}

TEST_F(Pointer, APopupBackdropShieldsTheButtonsBelowAndIconsClickTheirButton) {
    Json popup = {{"name", "Popup"},
                  {"components", Json::array({{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}},
                                              {{"type", "Image"}, {"color", {0, 0, 0, 0.5}}}})},
                  {"children", Json::array({uitest::ButtonNode("Ok", 20, 20, 60, 20)})}};
    Json icon = {{"name", "Icon"},
                 {"components", Json::array({{{"type", "UIRect"}, {"size", {8, 8}}}, {{"type", "Image"}}})}};
    Json ok = popup["children"][0];
    ok["children"].push_back(icon);
    popup["children"][0] = ok;
    Json root = {{"name", "Over"},
                 {"components", Json::array({{{"type", "Canvas"}, {"sortingOrder", 1}}, {{"type", "ClickLog"}}})},
                 {"children", Json::array({popup})}};
    Entity* over = world.Instantiate(*Template::FromJson("Over", root));

    Click(240, 110);
    EXPECT_TRUE(Clicks().empty()) << "the backdrop is on top of Target";
    Click(50, 30);  // the icon in the middle of Ok
    EXPECT_EQ(over->GetComponent<uitest::ClickLog>()->calls, (std::vector<std::string>{"Ok"}));

    over->FindChild("Popup")->SetActive(false);
    Click(240, 110);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Target"})) << "a hidden popup catches nothing";
}

// Live mouse events recorded, then played back to a fresh menu: the same hovers, presses and
// clicks, with the positions kept in screen pixels.
TEST_F(Pointer, ARecordedPointerReplaysTheSameHoversAndClicks) {
    InputSystem::Reset();
    // Without a window the menus take mouse coordinates as screen pixels; so does the pointer.
    InputSystem::SetPointerMapper([](int x, int y, Uint32) { return Vec2{float(x), float(y)}; });
    testsupport::TempDir dir;
    const std::string file = dir / "pointer.replay";
    auto live = [&](const SDL_Event& e) {
        InputSystem::QueueEvent(e);
        ui->Queue(e);
    };
    auto frame = [&] {
        InputSystem::Update();
        ui->Input();
    };
    std::vector<std::string> liveSelected;
    ASSERT_TRUE(InputSystem::StartRecording(file));
    const SDL_Event script[] = {
        Mouse(SDL_MOUSEMOTION, 240, 150),       // over Other, but only places the pointer
        Mouse(SDL_MOUSEMOTION, 240, 110),       // hovers Target
        Mouse(SDL_MOUSEMOTION, 240, 150),       // hovers Other
        Mouse(SDL_MOUSEBUTTONDOWN, 240, 150),   // pressed on Other ...
        Mouse(SDL_MOUSEBUTTONUP, 240, 110),     // ... released on Target: no click
        Mouse(SDL_MOUSEBUTTONDOWN, 240, 110),
        Mouse(SDL_MOUSEBUTTONUP, 240, 111),     // a click on Target
    };
    ButtonNamed("Target")->Select();
    for (const SDL_Event& e : script) {
        live(e);
        frame();
        liveSelected.push_back(SelectedName());
    }
    ASSERT_TRUE(InputSystem::StopRecording());
    ASSERT_EQ(Clicks(), (std::vector<std::string>{"Target"}));
    std::vector<std::string> liveClicks = Clicks();

    std::string text;
    {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(text.find("1 <Pointer>/position 240 110\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("0 <Pointer>/position"), std::string::npos) << "the placing motion is not a move:\n" << text;
    EXPECT_NE(text.find("6 <Pointer>/press 0\n"), std::string::npos) << text;

    // Playback: live input is ignored, the file alone works a new copy of the menu.
    world.DestroyImmediate(menu);
    Menu(Json::array({uitest::ButtonNode("Target", 200, 100, 80, 20), uitest::ButtonNode("Other", 200, 140, 80, 20)}));
    ButtonNamed("Target")->Select();
    ASSERT_TRUE(InputSystem::StartReplay(file));
    std::vector<std::string> replaySelected;
    for (size_t i = 0; i < std::size(script); ++i) {
        live(Mouse(SDL_MOUSEBUTTONDOWN, 240, 150));  // ignored while the replay plays
        frame();
        replaySelected.push_back(SelectedName());
    }
    EXPECT_TRUE(InputSystem::ReplayFinished());
    EXPECT_EQ(replaySelected, liveSelected);
    EXPECT_EQ(Clicks(), liveClicks);
    InputSystem::Reset();
}

// A hand-written replay taps on a touch screen: no hover, a tap on a button clicks it, and a
// finger sliding off before it lifts clicks nothing.
TEST_F(Pointer, AHandWrittenReplayTapsOnATouchScreen) {
    InputSystem::Reset();
    ui->SetTouchScreen(true);
    testsupport::TempDir dir;
    const std::string file = dir / "taps.replay";
    std::ofstream(file) << "frostleaf-replay 2\n"
                           "0 <Pointer>/position 240 150\n"  // over Other
                           "1 <Pointer>/press 1\n"
                           "2 <Pointer>/position 240 110\n"  // slides onto Target
                           "3 <Pointer>/press 0\n"
                           "4 <Pointer>/position 240 112\n"
                           "4 <Pointer>/press 1\n"
                           "5 <Pointer>/press 0\n";
    ButtonNamed("Target")->Select();
    ASSERT_TRUE(InputSystem::StartReplay(file));
    std::vector<std::string> selected;
    for (int f = 0; f < 6; ++f) {
        InputSystem::Update();
        ui->Input();
        selected.push_back(SelectedName());
    }
    EXPECT_EQ(selected, (std::vector<std::string>{"Target", "Other", "Other", "Other", "Target", "Target"}));
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"Target"}));
    InputSystem::Reset();
}

TEST(PointerMapping, WindowPixelsMapThroughTheLetterbox) {
    struct Case {
        int w, h;
        Vec2 pixel, screen;
    };
    const Case cases[] = {
        {480, 270, {0, 0}, {0, 0}},
        {1920, 1080, {1920, 1080}, {480, 270}},
        {1280, 720, {160, 90}, {0, 0}},        // the corner of the picture, not of the window
        {1280, 720, {1120, 630}, {480, 270}},
        {1280, 720, {0, 0}, {-80, -45}},       // in the bars: off the screen
        {960, 1080, {0, 270}, {0, 0}},         // x2 in a tall window
    };
    for (const Case& c : cases) {
        Vec2 s = UIEventSystem::WindowToScreen(c.pixel, c.w, c.h);
        EXPECT_FLOAT_EQ(s.x, c.screen.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(s.y, c.screen.y) << c.w << "x" << c.h;
    }
}

}  // namespace
