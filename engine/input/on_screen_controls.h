// On-screen controls for handhelds: a stick and buttons drawn over the game, driven by
// touches (or the mouse), each imitating one control of a device layout. The values go to a
// virtual device of that layout, so actions see them through their ordinary bindings:
//
//   OnScreenStick  "<Gamepad>/leftStick"   → Move, and JumpDown when pulled down
//   OnScreenButton "<Gamepad>/buttonSouth" → Jump (press and release)
//   OnScreenButton "<Keyboard>/leftCtrl"   → Throw
//   OnScreenButton "<Gamepad>/dpad/down"   → JumpDown (and Move down), the drop-down button
//
// Which control each one imitates is authored (`controlPath`). Geometry is in pixels of the
// 480×270 game screen, y downwards; the renderer draws from Bounds(), Pressed() and, for the
// stick, KnobPosition(). A control takes part while its component is enabled and its entity
// active, so showing or hiding the entity switches it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/input/input_controls.h"

namespace fl {

class OnScreenControl : public Component {
    FL_COMPONENT(OnScreenControl)
public:
    static constexpr int kScreenWidth = 480;
    static constexpr int kScreenHeight = 270;

    std::string controlPath;  // authored: the control it imitates

    // Pointer routing, called by the InputSystem during its update. A pointer pressed on
    // a control stays with it until released.
    static bool PointerDown(int64_t pointer, Vec2 screen);  // true when a control took it
    static void PointerMove(int64_t pointer, Vec2 screen);
    static bool PointerUp(int64_t pointer, Vec2 screen);
    // Controls taking part now, in the order they were enabled (later ones are on top).
    static const std::vector<OnScreenControl*>& Active();

    bool Pressed() const { return pressed; }
    virtual Box Bounds() const = 0;
    Vec2 Value() const { return sent; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    virtual bool HitTest(Vec2 screen) const { return Bounds().Contains(screen); }
    virtual Vec2 ValueAt(Vec2 screen) const = 0;  // value while pressed at that point
    virtual void Moved(Vec2 /*screen*/) {}

private:
    void Send(Vec2 value);
    void Release();

    int64_t pointer = 0;
    bool pressed = false;
    Vec2 sent;
    std::string layout;
    std::string control;
};

class OnScreenButton : public OnScreenControl {
    FL_COMPONENT(OnScreenButton)
public:
    Vec2 center{400, 220};
    Vec2 size{40, 40};

    Box Bounds() const override { return {center, size * 0.5f}; }

protected:
    Vec2 ValueAt(Vec2) const override { return {1, 0}; }
};

class OnScreenStick : public OnScreenControl {
    FL_COMPONENT(OnScreenStick)
public:
    Vec2 center{60, 210};
    float movementRange = 32;  // pixels from the centre to a full push

    Box Bounds() const override { return {center, {movementRange, movementRange}}; }
    // Where the knob is drawn: the centre, or the pointer held within range.
    Vec2 KnobPosition() const { return knob; }

protected:
    void OnEnable() override;
    bool HitTest(Vec2 screen) const override;
    Vec2 ValueAt(Vec2 screen) const override;
    void Moved(Vec2 screen) override;

private:
    Vec2 knob;
};

}  // namespace fl
