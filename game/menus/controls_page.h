// ControlsPage: the controls page of the desktop settings. One row per binding slot
// (ControlBindings) with its keyboard and its gamepad control; clicking one waits for the
// next key (or pad button, stick direction, trigger) pressed and gives it to the slot, a
// conflict being swapped and told on the status line. Escape, or a pad's select button,
// cancels the wait at any cell, so a pad alone never gets stuck at a key cell; a pad cell
// with no pad connected says so and does not wait (nor goes on waiting once the pad is
// unplugged). While it waits the settings menu hears none of its actions and the focus is
// parked, so the key pressed binds instead of working the menu.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "game/input/control_bindings.h"

namespace fl {
class Button;
class Template;
class Text;
}  // namespace fl

namespace frost {

class ControlsPage : public fl::Component {
    FL_COMPONENT(ControlsPage)
public:
    std::shared_ptr<fl::Template> rowTemplate;  // a row: "Label" text, "Key" and "Pad" buttons
    fl::Entity* rows = nullptr;                 // the rows are built under it
    fl::Text* status = nullptr;
    fl::Entity* waitPanel = nullptr;  // shown while waiting for a control (a modal panel)
    fl::Vec2 firstRow{0, 0};          // pixels from the rows' top-left corner
    fl::Vec2 rowStep{0, 11};          // to the next row of a column
    fl::Vec2 columnStep{200, 0};      // to the next column
    int rowsPerColumn = 9;

    // Waits for a control for one slot and device (the row buttons call it).
    void StartCapture(int slot, BINDINGDEVICE device);
    void CancelCapture();
    bool Capturing() const { return captureSlot >= 0; }
    // The control the player pressed, as the page's polling finds it.
    void Captured(const std::string& path);
    void ResetToDefaults();
    // Rewrites every row's controls.
    void Refresh();

    // The button of a slot's device cell (tests, navigation).
    fl::Button* Cell(int slot, BINDINGDEVICE device) const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void EndCapture();
    void SetStatus(const std::string& text);
    // Base controls held now on the devices of a layout, as paths (stick directions and
    // triggers past half way count as held).
    static std::set<std::string> Held(const std::string& layout);

    std::vector<fl::EntityRef> rowEntities;
    int captureSlot = -1;
    BINDINGDEVICE captureDevice = BINDINGDEVICE::KEYBOARD;
    std::set<std::string> heldAtStart;
};

}  // namespace frost
