// UIEventSystem: the world's UI focus and input routing, and the UI's drawing pass.
//
// Input (SDL events from AppEvents::OnEvent, applied in the frame's input phase in
// arrival order):
//   arrows, gamepad d-pad, left stick   move the focus to the nearest usable button in
//                                       that direction (held pad directions repeat),
//                                       staying inside a shown modal UIPanel
//   Enter, keypad Enter, Space, pad A   click the selected button (held = pressed look)
//   mouse                               moving over a button selects it (the first
//                                       position after the pointer enters does not),
//                                       press and release on one button
//                                       clicks it; on a touch screen (handheld) there is
//                                       no hover: a tap selects and clicks
// While a replay plays, live events are ignored like everywhere else, and the UI reads the
// replayed keyboard and gamepad controls instead (arrows, Enter, Space, d-pad, south button)
// and the replayed pointer (<Pointer>/position and press, in screen pixels), so a replay can
// work the menus.
// Mouse positions arrive in window points and are mapped through the render system's
// letterbox to virtual-screen pixels (see WindowToScreen).
//
// Drawing: every root Canvas of the world, from RenderSystem::OnDrawOverlay.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace fl {

class Button;
class RenderContext;

class UIEventSystem : public System {
public:
    static constexpr float kStickThreshold = 0.5f;
    static constexpr float kRepeatDelay = 0.4f;     // real seconds before a held direction repeats
    static constexpr float kRepeatInterval = 0.15f;

    explicit UIEventSystem(World& world, bool touchScreen = false);
    ~UIEventSystem() override;
    UIEventSystem(const UIEventSystem&) = delete;
    UIEventSystem& operator=(const UIEventSystem&) = delete;

    static UIEventSystem* Of(const World* world);

    // Focus. Null when nothing is selected or the selected button is gone.
    Button* Selected() const;
    // Moves the focus; the new button's selection hooks run when it changes. Null clears.
    void SetSelected(Button* button);

    // Moves the focus one step in a direction of the screen (y down: {0, 1} is down).
    // Without a usable selection the first usable button (top-most, then left-most) is
    // taken. Returns the new selection, or null when nothing moved.
    Button* Navigate(Vec2 direction);
    // Usable buttons focus can move to: all of them, or those of the top modal panel.
    std::vector<Button*> NavigationCandidates() const;
    // The usable button nearest to `from` in `direction`, or null; never one that stands
    // behind another button of its row or column on the way.
    Button* FindNeighbour(const Button& from, Vec2 direction) const;
    // Clicks the selected button; false when there is none or it is not usable.
    bool Submit();

    // The button under a point of the virtual screen.
    Button* ButtonAt(Vec2 screenPoint) const;

    // Window coordinates of a mouse event → virtual-screen pixels. Without a window (off-
    // screen renders, tests that raise bare events) the coordinates are taken as is.
    Vec2 ToScreen(int x, int y, Uint32 windowId) const;
    // A pixel of a renderer output of outputW x outputH → virtual-screen pixels, through
    // the render system's letterbox (RenderSystem::Letterbox).
    static Vec2 WindowToScreen(Vec2 pixel, int outputW, int outputH);

    bool TouchScreen() const { return touchScreen; }
    void SetTouchScreen(bool value) { touchScreen = value; }

    // Queues an SDL event for the next input phase.
    void Queue(const SDL_Event& event) { queue.push_back(event); }

    void Input() override;
    void EntityDestroyed(Entity* e) override;

    // Draws the world's canvases (the render system calls it through OnDrawOverlay).
    void Draw(RenderContext& ctx);

private:
    enum class PRESSSOURCE { NONE, KEY, PAD, POINTER };

    void Handle(const SDL_Event& e);
    // Turns changes of the replayed controls into the events a live device would send.
    void PollReplayedControls();
    void PointerMoved(Vec2 p);
    void PointerDown(Vec2 p);
    void PointerUp(Vec2 p);
    void SubmitDown(PRESSSOURCE source);
    void SubmitUp(PRESSSOURCE source);
    void SetPadDirection(Vec2 direction);
    Button* Pressed() const;
    void ReleasePressed();

    World& world;
    bool touchScreen;
    std::vector<SDL_Event> queue;
    EntityRef selectedEntity;
    Button* selected = nullptr;
    EntityRef pressedEntity;
    Button* pressed = nullptr;
    PRESSSOURCE pressSource = PRESSSOURCE::NONE;
    Vec2 stick;
    std::vector<Vec2> dpadHeld;  // d-pad directions held, latest last
    Vec2 padDirection;
    float nextRepeat = 0.0f;
    bool pointerPlaced = false;
    std::vector<bool> replayHeld;
    Vec2 replayPointer;
    bool replayPointerDown = false;
};

}  // namespace fl
