// A windowed render system maps mouse and touch points for the input system through its
// layout (letterboxed or filled), so the on-screen controls are pressed where they are drawn.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/on_screen_controls.h"
#include "engine/render/render_system.h"

using namespace fl;

namespace {

TEST(PointerMapping, OnScreenControlsArePressedWhereTheScreenShowsThem) {
    for (SCALINGMODE mode : {SCALINGMODE::INTEGER, SCALINGMODE::FILL}) {
        SCOPED_TRACE(VideoSettings::ScalingName(mode));
        InputSystem::Reset();
        World world;
        RenderSystem::Settings settings;
        settings.backend = RENDERBACKEND::WINDOW;
        auto* render = world.AddSystem<RenderSystem>(world, settings);
        ASSERT_NE(render->Window(), nullptr);
        VideoSettings video;  // whatever this machine has stored
        video.scaling = mode;
        render->ApplyVideo(video);
        // x2 either way: INTEGER with bars of 160 at the sides and 130 above and below,
        // FILL with a 640x400 screen over the whole window.
        SDL_SetWindowSize(render->Window(), 1280, 800);

        Entity* controls = world.CreateEntity("Jump");
        controls->SetActive(false);
        auto* button = controls->AddComponent<OnScreenButton>();
        button->controlPath = "<Gamepad>/buttonSouth";
        button->center = {400, 220};
        button->size = {30, 30};
        controls->SetActive(true);

        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(render->SdlRenderer(), &ow, &oh);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(render->Window(), &ww, &wh);
        ASSERT_GT(ow, 0);
        RenderSystem::ScreenLayout layout = RenderSystem::Layout(ow, oh, mode);
        const SDL_Rect& box = layout.picture;
        if (mode == SCALINGMODE::INTEGER)
            ASSERT_TRUE(box.x > 0 || box.y > 0) << "the window must letterbox for this case to mean anything";
        else
            ASSERT_GT(layout.width, 480) << "the screen must grow for this case to mean anything";

        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.windowID = SDL_GetWindowID(render->Window());
        // The button's centre on screen, in window points.
        down.button.x = static_cast<int>((box.x + 400.0f * box.w / layout.width) * ww / ow);
        down.button.y = static_cast<int>((box.y + 220.0f * box.h / layout.height) * wh / oh);
        InputSystem::QueueEvent(down);
        InputSystem::Update();
        EXPECT_TRUE(button->Pressed());
        InputSystem::Reset();
    }
}

}  // namespace
