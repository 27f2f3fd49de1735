/*
 * Turns touches on enabled on-screen controls into input from virtual devices, so actions read
 * them as they would real hardware. A pointer press claims one control, and later moves and the
 * release are matched to it by pointer id. Each step asks the control for its value and passes it
 * through Send, which queues changes for the input update. Controls take part between OnEnable and
 * OnDisable, in one process-wide list.
 */
#include "engine/input/on_screen_controls.h"

#include <algorithm>
#include <map>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace fl {

FL_DESCRIBE(OnScreenControl) { type.Field("controlPath", &OnScreenControl::controlPath); }

FL_DESCRIBE(OnScreenButton) {
    type.Base<OnScreenControl>().Field("center", &OnScreenButton::center).Field("size", &OnScreenButton::size);
}

FL_DESCRIBE(OnScreenStick) {
    type.Base<OnScreenControl>()
        .Field("center", &OnScreenStick::center)
        .Field("movementRange", &OnScreenStick::movementRange);
}

namespace {

std::vector<OnScreenControl*>& ActiveList() {
    static std::vector<OnScreenControl*> list;
    return list;
}

// One virtual device per imitated layout, shared by every on-screen control.
int VirtualDevice(const std::string& layout) {
    static std::map<std::string, int> ids;
    auto it = ids.find(layout);
    // A remembered id can outlive its device, for example after RemoveDevice, so it is looked up
    // again and a new device replaces a lost one.
    if (it != ids.end() && InputSystem::FindDevice(it->second)) return it->second;
    int id = InputSystem::AddDevice(layout, "OnScreen " + layout)->Id();
    ids[layout] = id;
    return id;
}

}  // namespace

const std::vector<OnScreenControl*>& OnScreenControl::Active() { return ActiveList(); }

void OnScreenControl::OnEnable() {
    std::string error;
    auto path = InputControls::Parse(controlPath, &error);
    if (!path || !InputControls::IsBaseControl(path->layout, path->control)) {
        Log::Error(TypeName() + " on " + GetEntity()->Name() + ": controlPath \"" + controlPath + "\" " +
                   (path ? "is read from other controls; name one of them" : error));
        // Leaving before the list is joined means this control receives no pointers.
        return;
    }
    layout = path->layout;
    control = path->control;
    ActiveList().push_back(this);
}

void OnScreenControl::OnDisable() {
    // Letting go first queues a zero; otherwise disabling a held control would leave its input
    // stuck on.
    Release();
    auto& list = ActiveList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void OnScreenControl::Send(Vec2 value) {
    if (control.empty() || value == sent) return;
    sent = value;
    InputSystem::QueueChange(VirtualDevice(layout), control, value);
}

void OnScreenControl::Release() {
    if (!pressed) return;
    // Cleared before Moved, because the stick recentres its knob only when it is no longer
    // pressed.
    pressed = false;
    Send({});
    Moved({});
}

bool OnScreenControl::PointerDown(int64_t id, Vec2 screen) {
    auto list = ActiveList();
    // Walks backwards so that the control enabled last wins where several overlap. A held control
    // is skipped, so a second finger can reach one beneath it.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        OnScreenControl* c = *it;
        if (c->pressed || !c->HitTest(screen)) continue;
        c->pressed = true;
        c->pointer = id;
        c->Moved(screen);
        c->Send(c->ValueAt(screen));
        return true;
    }
    return false;
}

void OnScreenControl::PointerMove(int64_t id, Vec2 screen) {
    for (OnScreenControl* c : std::vector<OnScreenControl*>(ActiveList()))
        if (c->pressed && c->pointer == id) {
            c->Moved(screen);
            c->Send(c->ValueAt(screen));
        }
}

bool OnScreenControl::PointerUp(int64_t id, Vec2) {
    bool any = false;
    for (OnScreenControl* c : std::vector<OnScreenControl*>(ActiveList()))
        if (c->pressed && c->pointer == id) {
            c->Release();
            any = true;
        }
    return any;
}

// ---- stick -------------------------------------------------------------------------------

void OnScreenStick::OnEnable() {
    knob = center;
    OnScreenControl::OnEnable();
}

bool OnScreenStick::HitTest(Vec2 screen) const { return (screen - center).Length() <= movementRange; }

// With center (100, 200) and range 40, a touch at (100, 180) gives (0, 0.5); one at (160, 200)
// gives 1.5, cut to (1, 0).
Vec2 OnScreenStick::ValueAt(Vec2 screen) const {
    if (movementRange <= 0) return {};
    Vec2 v = (screen - center) / movementRange;
    v.y = -v.y;  // screen y grows downwards, stick y upwards
    float m = v.Length();
    return m > 1 ? v / m : v;
}

void OnScreenStick::Moved(Vec2 screen) {
    if (!Pressed()) {
        knob = center;
        return;
    }
    Vec2 v = ValueAt(screen);
    // Flips y back to screen direction; the clamped value keeps the knob within movementRange even
    // when the finger strays further.
    knob = center + Vec2{v.x, -v.y} * movementRange;
}

}  // namespace fl
