#include "engine/ui/ui_event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app_events.h"
#include "engine/core/engine_modules.h"
#include "engine/core/time.h"
#include "engine/input/input_controls.h"
#include "engine/input/input_system.h"
#include "engine/render/render_system.h"
#include "engine/ui/ad_overlay.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_rect.h"

namespace fl {

namespace {

ModuleRegistration uiModule("ui", 60, [](World& world, const LaunchOptions& options) {
    world.AddSystem<UIEventSystem>(world, options.device == "handheld");
});

constexpr int kScreenW = static_cast<int>(UIRect::kScreenWidth);
constexpr int kScreenH = static_cast<int>(UIRect::kScreenHeight);

// The stronger axis of a stick past the threshold, as a unit step; zero inside it.
Vec2 StickStep(Vec2 v, float threshold) {
    // With a threshold of 0.5, {0.6, 0.7} becomes {0, 1} and {0.4, 0.4} becomes zero. An exact tie
    // between the axes goes to the horizontal one.
    if (std::max(std::fabs(v.x), std::fabs(v.y)) < threshold) return {};
    if (std::fabs(v.x) >= std::fabs(v.y)) return {Sign(v.x), 0};
    return {0, Sign(v.y)};
}

// SDL axes run from -32768 to 32767, so the lowest value would come out slightly under -1 without
// the clamp.
float AxisValue(Sint16 raw) { return std::max(-1.0f, raw / 32767.0f); }

// The events a replay replaces. Window events are not among them, so pointerPlaced is still kept
// up to date while one plays.
bool IsDeviceEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return true;
        default: return false;
    }
}

// `button` if it is still a component of the referenced entity, else null.
Button* StillThere(const EntityRef& ref, Button* button) {
    Entity* e = ref.Get();
    if (!e || e->IsDestroyed() || !button) return nullptr;
    // The stored pointer may dangle, so it is compared with the entity's current components and
    // not dereferenced.
    for (Button* b : e->GetComponents<Button>())
        if (b == button) return b;
    return nullptr;  // the component itself went away
}

}  // namespace

UIEventSystem::UIEventSystem(World& w, bool touch) : world(w), touchScreen(touch) {
    // A pointer resting where the replay left it in an earlier scene has not moved here.
    replayPointer = InputSystem::ReadControl("<Pointer>/position");
    // Starting from the current state also keeps a press already held from looking like a new one
    // at the first poll.
    replayPointerDown = InputSystem::ReadControl("<Pointer>/press").x > 0.5f;
    AppEvents::OnEvent.Add(this, [this](const SDL_Event& e) { Queue(e); });
    RenderSystem::OnDrawOverlay.Add(this, [this](RenderContext& ctx) {
        // The overlay event is shared by every world: draw only into our own screen.
        RenderSystem* rs = RenderSystem::Of(&world);
        if (rs && rs->SdlRenderer() == ctx.Renderer()) Draw(ctx);
    });
}

UIEventSystem::~UIEventSystem() {
    // Both callbacks capture this, so they must be removed before the object goes away.
    AppEvents::OnEvent.Remove(this);
    RenderSystem::OnDrawOverlay.Remove(this);
}

UIEventSystem* UIEventSystem::Of(const World* w) { return w ? w->GetSystem<UIEventSystem>() : nullptr; }

// ---- focus -----------------------------------------------------------------------------

Button* UIEventSystem::Selected() const { return StillThere(selectedEntity, selected); }

void UIEventSystem::SetSelected(Button* button) {
    // Comparing with Selected() keeps the selection hooks from running again on each mouse move
    // over the same button.
    if (button == Selected()) return;
    selected = button;
    selectedEntity = button ? button->GetEntity() : nullptr;
    // Runs after both fields are set, so a hook that asks for the focus, or moves it again, works
    // on the new state.
    if (button) button->NotifySelected();
}

std::vector<Button*> UIEventSystem::NavigationCandidates() const {
    std::vector<Button*> out;
    UIPanel* modal = UIPanel::TopModal(world);
    for (Button* b : Canvas::Buttons(world)) {
        if (!b->IsUsable()) continue;
        // While a modal is up, buttons count when they sit on the panel's own entity or anywhere
        // below it.
        if (modal && b->GetEntity() != modal->GetEntity() && !b->GetEntity()->IsDescendantOf(modal->GetEntity())) continue;
        out.push_back(b);
    }
    return out;
}

Button* UIEventSystem::FindNeighbour(const Button& from, Vec2 direction) const {
    Vec2 d = direction.Normalized();
    if (d.x == 0.0f && d.y == 0.0f) return nullptr;
    Box r = UIRect::RectOf(from.GetEntity());
    // From the edge facing the direction, so overlapping neighbours behind do not count.
    Vec2 origin{r.center.x + d.x * r.half.x, r.center.y + d.y * r.half.y};
    struct Ahead {
        Button* button;
        Box rect;
        float along;
        float score;
    };
    std::vector<Ahead> ahead;
    for (Button* b : NavigationCandidates()) {
        if (b == &from) continue;
        Box rect = UIRect::RectOf(b->GetEntity());
        Vec2 v = rect.center - origin;
        float along = d.Dot(v);
        if (along <= 0.0f) continue;
        // Close and in line beats far or off to the side.
        ahead.push_back({b, rect, along, along / v.Dot(v)});
    }
    // The best score ...
    const Ahead* best = nullptr;
    for (const Ahead& a : ahead)
        if (a.score > 0.0f && (!best || a.score > best->score)) best = &a;
    if (!best) return nullptr;
    // ... but never past a button that stands in its row or column on the way: with the
    // target well off to the side, the score alone favours the farther of two buttons
    // lined up behind each other (its angle is the smaller), so a move could skip a row.
    const Vec2 across{-d.y, d.x};
    auto extentAcross = [&across](const Box& box) {
        return std::fabs(across.x) * box.half.x + std::fabs(across.y) * box.half.y;
    };
    for (;;) {
        const Ahead* nearer = nullptr;
        for (const Ahead& a : ahead) {
            if (a.along >= best->along) continue;
            const bool inLine =
                std::fabs(across.Dot(a.rect.center - best->rect.center)) < extentAcross(a.rect) + extentAcross(best->rect);
            if (inLine && (!nearer || a.score > nearer->score)) nearer = &a;
        }
        if (!nearer) break;
        best = nearer;
    }
    return best->button;
}

Button* UIEventSystem::Navigate(Vec2 direction) {
    Button* current = Selected();
    Button* next = nullptr;
    // With an active selection the search starts from it, and finding no neighbour leaves the
    // focus where it is: there is no wrapping round. The fallback below is for a missing or
    // inactive selection.
    if (current && current->IsActiveAndEnabled()) {
        next = FindNeighbour(*current, direction);
    } else {
        Vec2 bestAt;
        for (Button* b : NavigationCandidates()) {
            Vec2 c = UIRect::RectOf(b->GetEntity()).center;
            // Smallest y wins and x settles exact ties, so a centre at {50, 20} is taken before
            // one at {10, 30}.
            if (!next || c.y < bestAt.y || (c.y == bestAt.y && c.x < bestAt.x)) {
                next = b;
                bestAt = c;
            }
        }
    }
    if (next) SetSelected(next);
    return next;
}

bool UIEventSystem::Submit() {
    Button* b = Selected();
    // Clicks without touching the pressed state, unlike SubmitDown.
    return b && b->Click();
}

Button* UIEventSystem::ButtonAt(Vec2 p) const { return Canvas::ButtonAt(world, p); }

// ---- pointer mapping --------------------------------------------------------------------

Vec2 UIEventSystem::WindowToScreen(Vec2 pixel, int ow, int oh) {
    if (ow <= 0 || oh <= 0) return pixel;
    SDL_Rect box = RenderSystem::Letterbox(ow, oh);
    // Takes off the letterbox offset, then scales: box.x maps to 0 and box.x + box.w to kScreenW.
    // Points on the bars come out below 0 or beyond the screen size.
    return {(pixel.x - box.x) * kScreenW / box.w, (pixel.y - box.y) * kScreenH / box.h};
}

Vec2 UIEventSystem::ToScreen(int x, int y, Uint32 windowId) const {
    return RenderSystem::WindowPointToScreen(RenderSystem::Of(&world), x, y, windowId);
}

// ---- input ------------------------------------------------------------------------------

void UIEventSystem::Input() {
    // Handlers may open menus that raise more events; take this frame's batch first.
    std::vector<SDL_Event> batch;
    // After the swap, Queue can push to an empty vector without invalidating the loop below; those
    // events wait for the next Input.
    batch.swap(queue);
    const bool replaying = InputSystem::Replaying();
    for (const SDL_Event& e : batch) {
        if (replaying && IsDeviceEvent(e)) continue;
        Handle(e);
    }
    if (replaying) PollReplayedControls();
    if ((padDirection.x != 0.0f || padDirection.y != 0.0f) && Time::RealTime() >= nextRepeat) {
        Navigate(padDirection);
        // Counted from now rather than from the missed deadline, so a long frame gives one step
        // and not a burst. A direction pressed at 10.0 s repeats at about 10.4 and then 10.55.
        nextRepeat = Time::RealTime() + kRepeatInterval;
    }
}

void UIEventSystem::PollReplayedControls() {
    struct Replayed {
        const char* path;
        bool pad;
        int code;  // SDL key code or game-controller button
    };
    static const Replayed controls[] = {
        {"<Keyboard>/upArrow", false, SDLK_UP},
        {"<Keyboard>/downArrow", false, SDLK_DOWN},
        {"<Keyboard>/leftArrow", false, SDLK_LEFT},
        {"<Keyboard>/rightArrow", false, SDLK_RIGHT},
        {"<Keyboard>/enter", false, SDLK_RETURN},
        {"<Keyboard>/space", false, SDLK_SPACE},
        {"<Gamepad>/dpad/up", true, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"<Gamepad>/dpad/down", true, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {"<Gamepad>/dpad/left", true, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"<Gamepad>/dpad/right", true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {"<Gamepad>/buttonSouth", true, SDL_CONTROLLER_BUTTON_A},
    };
    constexpr size_t count = sizeof controls / sizeof controls[0];
    // Parsed once: reading them is then a look at the replay's devices, every frame.
    static const std::vector<ControlPath> paths = [] {
        std::vector<ControlPath> v;
        for (const Replayed& c : controls) v.push_back(*InputControls::Parse(c.path));
        return v;
    }();
    static const ControlPath pointerPosition = *InputControls::Parse("<Pointer>/position");
    static const ControlPath pointerPress = *InputControls::Parse("<Pointer>/press");
    replayHeld.resize(count, false);
    for (size_t i = 0; i < count; ++i) {
        const bool down = InputSystem::ReadControl(paths[i]).x > 0.5f;
        if (down == replayHeld[i]) continue;
        replayHeld[i] = down;
        SDL_Event e{};
        if (controls[i].pad) {
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            e.cbutton.button = static_cast<Uint8>(controls[i].code);
        } else {
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.sym = controls[i].code;
        }
        Handle(e);
    }
    // The pointer: a move hovers, a press and its release on one button click it. A button
    // event carries its own position without hovering, so a frame that presses or releases
    // only takes the new position.
    const Vec2 at = InputSystem::ReadControl(pointerPosition);
    const bool down = InputSystem::ReadControl(pointerPress).x > 0.5f;
    if (!(at == replayPointer)) {
        replayPointer = at;
        if (down == replayPointerDown) PointerMoved(at);
    }
    if (down != replayPointerDown) {
        replayPointerDown = down;
        if (down) PointerDown(at);
        else PointerUp(at);
    }
}

void UIEventSystem::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                // Arrow keys have no timer here: when held, they repeat through the key-down
                // events the system keeps sending, whereas pads use nextRepeat.
                case SDLK_UP: Navigate({0, -1}); break;
                case SDLK_DOWN: Navigate({0, 1}); break;
                case SDLK_LEFT: Navigate({-1, 0}); break;
                case SDLK_RIGHT: Navigate({1, 0}); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_SPACE:
                    // Auto-repeat must not click again while the key stays down.
                    if (!e.key.repeat) SubmitDown(PRESSSOURCE::KEY);
                    break;
                default: break;
            }
            break;
        case SDL_KEYUP:
            switch (e.key.keysym.sym) {
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                case SDLK_SPACE: SubmitUp(PRESSSOURCE::KEY); break;
                default: break;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            Vec2 step;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_UP: step = {0, -1}; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: step = {0, 1}; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: step = {-1, 0}; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: step = {1, 0}; break;
                case SDL_CONTROLLER_BUTTON_A:
                    if (down) SubmitDown(PRESSSOURCE::PAD);
                    else SubmitUp(PRESSSOURCE::PAD);
                    break;
                default: break;
            }
            // Buttons other than the d-pad leave step at zero and must stay out of dpadHeld.
            if (step.x == 0.0f && step.y == 0.0f) break;
            auto held = std::find(dpadHeld.begin(), dpadHeld.end(), step);
            // Erasing on a press as well keeps a direction from being listed twice and puts the
            // newest at the back.
            if (held != dpadHeld.end()) dpadHeld.erase(held);
            if (down) dpadHeld.push_back(step);
            SetPadDirection(down ? step : Vec2{});
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick.x = AxisValue(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick.y = AxisValue(e.caxis.value);  // SDL: + is down
            else break;
            // A tilted stick sends many axis events; SetPadDirection ignores an unchanged step, so
            // they move the focus once. A stick back inside the threshold gives way to a d-pad
            // direction still held.
            SetPadDirection(StickStep(stick, kStickThreshold));
            break;
        case SDL_MOUSEMOTION: {
            // The first report after the pointer enters only places it: a mouse resting
            // where a window opens must not take the focus from the menu's first button.
            bool placed = pointerPlaced;
            // Read before it is set, so the report that places the pointer does not hover.
            pointerPlaced = true;
            if (placed) PointerMoved(ToScreen(e.motion.x, e.motion.y, e.motion.windowID));
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_ENTER || e.window.event == SDL_WINDOWEVENT_LEAVE) pointerPlaced = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) PointerDown(ToScreen(e.button.x, e.button.y, e.button.windowID));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) PointerUp(ToScreen(e.button.x, e.button.y, e.button.windowID));
            break;
        default: break;
    }
}

void UIEventSystem::SetPadDirection(Vec2 direction) {
    // A released d-pad button hands over to whatever is still held.
    if (direction.x == 0.0f && direction.y == 0.0f) {
        // The latest held d-pad direction comes first, then the stick. With right held and then
        // down, releasing down returns to right and moves the focus right at once; releasing right
        // instead changes nothing.
        direction = dpadHeld.empty() ? StickStep(stick, kStickThreshold) : dpadHeld.back();
    }
    // Returning here also leaves nextRepeat alone, so repeated reports of one direction do not
    // postpone its repeat.
    if (direction == padDirection) return;
    padDirection = direction;
    if (direction.x == 0.0f && direction.y == 0.0f) return;
    Navigate(direction);
    nextRepeat = Time::RealTime() + kRepeatDelay;
}

void UIEventSystem::PointerMoved(Vec2 p) {
    if (touchScreen) return;  // a finger does not hover
    Button* b = ButtonAt(p);
    if (b && b->IsUsable()) SetSelected(b);
}

void UIEventSystem::PointerDown(Vec2 p) {
    // An ad that takes the press leaves no button recorded as pressed, so the release that follows
    // has nothing new to click.
    if (AdOverlay::PointerDown(p)) return;  // a full-screen ad covers the menus
    Button* b = ButtonAt(p);
    if (!b || !b->IsUsable()) return;
    SetSelected(b);
    // One press is held at a time: a new one first takes the pressed look off the old button,
    // whichever device was holding it.
    ReleasePressed();
    pressed = b;
    pressedEntity = b->GetEntity();
    pressSource = PRESSSOURCE::POINTER;
    b->SetPressed(true);
}

void UIEventSystem::PointerUp(Vec2 p) {
    if (pressSource != PRESSSOURCE::POINTER) return;
    // Must be read before ReleasePressed clears it. The press is also over before Click runs, so
    // handlers find no button held.
    Button* was = Pressed();
    ReleasePressed();
    // A click is press and release on the same button; sliding off cancels it.
    if (was && ButtonAt(p) == was) was->Click();
}

void UIEventSystem::SubmitDown(PRESSSOURCE source) {
    if (AdOverlay::Submit()) return;
    Button* b = Selected();
    if (!b || !b->IsUsable()) return;
    ReleasePressed();
    pressed = b;
    pressedEntity = b->GetEntity();
    pressSource = source;
    b->SetPressed(true);
    // Comes last because handlers may change the focus or destroy the button; the press is already
    // recorded, so EntityDestroyed can clear it, and b is not used afterwards.
    b->Click();
}

void UIEventSystem::SubmitUp(PRESSSOURCE source) {
    // A release from another device is ignored: if the mouse took over while Enter was down,
    // letting go of Enter does not end the mouse's press.
    if (pressSource == source) ReleasePressed();
}

Button* UIEventSystem::Pressed() const { return StillThere(pressedEntity, pressed); }

void UIEventSystem::ReleasePressed() {
    // The look is reset if the button still exists; the fields are cleared either way.
    if (Button* b = Pressed()) b->SetPressed(false);
    pressed = nullptr;
    pressedEntity = nullptr;
    pressSource = PRESSSOURCE::NONE;
}

void UIEventSystem::EntityDestroyed(Entity* e) {
    // Forgets the button without calling into it, since its entity is going away. Focus is left
    // empty, and the next Navigate picks the first candidate.
    if (selectedEntity.Get() == e) {
        selected = nullptr;
        selectedEntity = nullptr;
    }
    if (pressedEntity.Get() == e) {
        pressed = nullptr;
        pressedEntity = nullptr;
        pressSource = PRESSSOURCE::NONE;
    }
}

// ---- drawing ----------------------------------------------------------------------------

void UIEventSystem::Draw(RenderContext& ctx) {
    // Looks are refreshed right before drawing, so focus and press changes from this frame's input
    // are visible in it.
    for (Button* b : Canvas::Buttons(world)) b->ApplyLook();
    Canvas::DrawAll(world, ctx);
    // Drawn last, so that an ad covers the canvases.
    AdOverlay::Draw(ctx);
}

}  // namespace fl
