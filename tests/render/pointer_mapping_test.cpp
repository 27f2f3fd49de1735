// A windowed render system maps mouse and touch points for the input system through its
// letterbox, so the on-screen controls are pressed where they are drawn.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/input/on_screen_controls.h"
#include "engine/render/render_system.h"

using namespace fl;

namespace {

TEST(PointerMapping, OnScreenControlsArePressedWhereTheLetterboxedScreenShowsThem) {
    InputSystem::Reset();
    World world;
    RenderSystem::Settings settings;
    settings.backend = RENDERBACKEND::WINDOW;
    auto* render = world.AddSystem<RenderSystem>(world, settings);
    ASSERT_NE(render->Window(), nullptr);
    SDL_SetWindowSize(render->Window(), 1280, 800);  // x2 with bars: 160 at the sides, 130 above and below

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
    SDL_Rect box = RenderSystem::Letterbox(ow, oh);
    ASSERT_TRUE(box.x > 0 || box.y > 0) << "the window must letterbox for this test to mean anything";

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.windowID = SDL_GetWindowID(render->Window());
    // The button's centre on screen, in window points.
    down.button.x = static_cast<int>((box.x + 400.0f * box.w / 480) * ww / ow);
    down.button.y = static_cast<int>((box.y + 220.0f * box.h / 270) * wh / oh);
    InputSystem::QueueEvent(down);
    InputSystem::Update();
    EXPECT_TRUE(button->Pressed());
    InputSystem::Reset();
}

}  // namespace
