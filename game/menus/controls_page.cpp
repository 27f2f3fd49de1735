/*
 * Builds the grid of binding cells and runs the wait for a new key or pad control. OnCreate clones
 * one row per slot and wires its cells to StartCapture, which records the slot, the device and
 * whatever is already held. From then on OnUpdate polls the devices until it passes a fresh
 * control to Captured or cancels. The wait is on exactly while captureSlot is not negative, and
 * EndCapture is the one place that clears it and undoes what StartCapture switched. CancelCapture
 * blanks the status line, so callers with a message set it afterwards.
 */
#include "game/menus/controls_page.h"

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_rect.h"
#include "game/menus/settings_menu.h"

namespace frost {

FL_DESCRIBE(ControlsPage) {
    type.Field("rowTemplate", &ControlsPage::rowTemplate)
        .Field("rows", &ControlsPage::rows)
        .Field("status", &ControlsPage::status)
        .Field("waitPanel", &ControlsPage::waitPanel)
        .Field("firstRow", &ControlsPage::firstRow)
        .Field("rowStep", &ControlsPage::rowStep)
        .Field("columnStep", &ControlsPage::columnStep)
        .Field("rowsPerColumn", &ControlsPage::rowsPerColumn)
        .Op("ResetToDefaults", &ControlsPage::ResetToDefaults)
        .Op("CancelCapture", &ControlsPage::CancelCapture);
}

namespace {

// Indexed by the numeric value of BINDINGDEVICE, so the order must follow that enum.
const char* kDeviceCell[] = {"Key", "Pad"};

fl::Text* LabelOf(fl::Entity* e) { return e ? e->GetComponentInChildren<fl::Text>() : nullptr; }

constexpr const char* kNoPad = "NO PAD CONNECTED";

// A pad the player could press. Live pads are not heard while a replay plays: then the one
// the recording's pad presses came from.
bool PadConnected() {
    if (fl::InputSystem::Replaying()) return fl::InputSystem::ReplayHasLayout("Gamepad");
    return !fl::InputSystem::Gamepads().empty();
}

}  // namespace

void ControlsPage::OnCreate() {
    // Returning here leaves rowEntities empty: Refresh then has nothing to walk and Cell returns
    // null.
    if (!rowTemplate || !rows) {
        fl::Log::Error("ControlsPage on " + GetEntity()->Name() + ": rowTemplate and rows are needed");
        return;
    }
    for (int slot = 0; slot < ControlBindings::SlotCount(); ++slot) {
        fl::Entity* row = GetWorld()->Instantiate(*rowTemplate, {}, {}, rows);
        // Skipping a failed row instead would shift the later ones, since a row's index in
        // rowEntities is its slot number.
        if (!row) return;
        row->SetName("Row" + std::to_string(slot));
        if (auto* rect = row->GetComponent<fl::UIRect>()) {
            const int column = rowsPerColumn > 0 ? slot / rowsPerColumn : 0;
            const int line = rowsPerColumn > 0 ? slot % rowsPerColumn : slot;
            rect->position = firstRow + columnStep * static_cast<float>(column) + rowStep * static_cast<float>(line);
        }
        if (fl::Entity* label = row->FindChild("Label"))
            if (auto* text = label->GetComponent<fl::Text>()) text->SetText(ControlBindings::Slots()[slot].label);
        for (int d = 0; d < 2; ++d) {
            fl::Entity* cell = row->FindChild(kDeviceCell[d]);
            auto* button = cell ? cell->GetComponent<fl::Button>() : nullptr;
            if (!button) {
                fl::Log::Error("ControlsPage: the row template has no \"" + std::string(kDeviceCell[d]) + "\" button");
                continue;
            }
            const auto device = static_cast<BINDINGDEVICE>(d);
            // Slot and device are captured by value, because the loop variables are gone by the
            // time of a click.
            button->clicked.Add(this, [this, slot, device] { StartCapture(slot, device); });
            // The cells sound like the rest of the settings.
            button->selected.Add(this, [] {
                if (SettingsMenu* menu = SettingsMenu::Instance()) menu->ButtonSelectSFX();
            });
        }
        // Added even when a button was missing, to keep index and slot equal.
        rowEntities.push_back(row);
    }
}

// Null for a slot out of range, a row that is gone or a template without that button, so callers
// test the result.
fl::Button* ControlsPage::Cell(int slot, BINDINGDEVICE device) const {
    if (slot < 0 || slot >= static_cast<int>(rowEntities.size())) return nullptr;
    fl::Entity* row = rowEntities[slot].Get();
    fl::Entity* cell = row ? row->FindChild(kDeviceCell[static_cast<int>(device)]) : nullptr;
    return cell ? cell->GetComponent<fl::Button>() : nullptr;
}

void ControlsPage::OnEnable() {
    Refresh();
    SetStatus("");
}

// Leaving the page in mid-wait would otherwise keep the menu's actions disabled and the wait panel
// up.
void ControlsPage::OnDisable() {
    if (Capturing()) CancelCapture();
}

void ControlsPage::Refresh() {
    for (int slot = 0; slot < static_cast<int>(rowEntities.size()); ++slot)
        for (int d = 0; d < 2; ++d)
            if (fl::Button* b = Cell(slot, static_cast<BINDINGDEVICE>(d)))
                if (fl::Text* t = LabelOf(b->GetEntity()))
                    t->SetText(ControlBindings::DisplayName(ControlBindings::Path(slot, static_cast<BINDINGDEVICE>(d))));
}

void ControlsPage::SetStatus(const std::string& text) {
    if (status) status->SetText(text);
}

void ControlsPage::StartCapture(int slot, BINDINGDEVICE device) {
    if (slot < 0 || slot >= ControlBindings::SlotCount()) return;
    if (SettingsMenu* menu = SettingsMenu::Instance()) menu->ButtonClickSFX();
    // Without a pad nothing could end the wait but Escape: say so instead of waiting.
    if (device == BINDINGDEVICE::GAMEPAD && !PadConnected()) {
        SetStatus(kNoPad);
        return;
    }
    // From here Capturing() is true; the refusals above return before a wait begins.
    captureSlot = slot;
    captureDevice = device;
    // What is down now (the Enter or the pad button that clicked the cell) has to be let
    // go first, on either device: it neither binds nor cancels.
    heldAtStart = Held("Keyboard");
    // Paths begin with their layout, so keyboard and pad entries cannot collide in the one set.
    heldAtStart.merge(Held("Gamepad"));
    if (SettingsMenu* menu = SettingsMenu::Instance())
        if (menu->actions) menu->actions->Disable();
    if (waitPanel) waitPanel->SetActive(true);
    if (fl::UIEventSystem* ui = fl::UIEventSystem::Of(GetWorld())) ui->SetSelected(nullptr);
    SetStatus(std::string("PRESS A ") + (device == BINDINGDEVICE::KEYBOARD ? "KEY" : "PAD BUTTON") + " FOR " +
              ControlBindings::Slots()[slot].label);
}

// The slot is copied before it is cleared because the cell lookup needs it. Clearing comes first,
// so Capturing() is already false during the calls that follow.
void ControlsPage::EndCapture() {
    const int slot = captureSlot;
    captureSlot = -1;
    heldAtStart.clear();
    if (waitPanel) waitPanel->SetActive(false);
    if (fl::Button* b = Cell(slot, captureDevice))
        if (b->IsActiveAndEnabled()) b->Select();
    // A key still held re-enables nothing: button actions wait for the next press.
    if (SettingsMenu* menu = SettingsMenu::Instance())
        if (menu->actions && menu->IsActiveAndEnabled()) menu->actions->Enable();
}

// Does nothing when idle, so ResetToDefaults can call it unconditionally.
void ControlsPage::CancelCapture() {
    if (!Capturing()) return;
    EndCapture();
    SetStatus("");
}

void ControlsPage::Captured(const std::string& path) {
    if (!Capturing()) return;
    // Copied now because EndCapture resets captureSlot, and the status text still needs the slot.
    const int slot = captureSlot;
    const BINDINGDEVICE device = captureDevice;
    // A result of zero or more is the slot that had this control until now. Two rows may have
    // changed, hence the full Refresh.
    const int swapped = ControlBindings::Assign(slot, device, path);
    EndCapture();
    Refresh();
    const std::string name = ControlBindings::DisplayName(path);
    if (swapped >= 0)
        SetStatus(name + " WAS ON " + ControlBindings::Slots()[swapped].label + ": SWAPPED");
    else
        SetStatus(ControlBindings::Slots()[slot].label + ": " + name);
}

void ControlsPage::ResetToDefaults() {
    CancelCapture();
    ControlBindings::ResetToDefaults();
    Refresh();
    SetStatus("DEFAULT CONTROLS RESTORED");
}

// Devices of the same layout share one set, so any connected pad can answer. Each stick direction
// is tested by itself: x 0.7 with y 0.7 yields both "/up" and "/right". Exactly 0.5 does not count
// as held.
std::set<std::string> ControlsPage::Held(const std::string& layout) {
    std::set<std::string> held;
    for (fl::InputDevice* d : fl::InputSystem::Devices()) {
        if (d->Layout() != layout) continue;
        for (const auto& [control, v] : d->Values()) {
            const std::string base = "<" + layout + ">/" + control;
            if (fl::InputControls::IsVector(layout, control)) {
                if (layout != "Gamepad") continue;  // pointer positions bind nothing
                if (v.y > 0.5f) held.insert(base + "/up");
                if (v.y < -0.5f) held.insert(base + "/down");
                if (v.x < -0.5f) held.insert(base + "/left");
                if (v.x > 0.5f) held.insert(base + "/right");
            } else if (v.x > 0.5f) {
                held.insert(base);
            }
        }
    }
    return held;
}

void ControlsPage::OnUpdate() {
    if (!Capturing()) return;
    if (captureDevice == BINDINGDEVICE::GAMEPAD && !PadConnected()) {  // unplugged while we wait
        CancelCapture();
        SetStatus(kNoPad);
        return;
    }
    // Both layouts are read whichever is awaited, since cancelling and the release check below
    // cover both.
    const std::set<std::string> keys = Held("Keyboard");
    const std::set<std::string> pads = Held("Gamepad");
    const std::set<std::string>& now = captureDevice == BINDINGDEVICE::KEYBOARD ? keys : pads;
    // Escape cancels, and a pad's select button, whichever device the cell waits for: how
    // a player backs out without binding anything, also with a pad alone at a key cell.
    auto fresh = [&](const std::set<std::string>& held, const char* path) {
        return held.count(path) && !heldAtStart.count(path);
    };
    // Tested ahead of the binding loop, so a fresh Escape at a key cell ends the wait and is not
    // bound.
    if (fresh(keys, "<Keyboard>/escape") || fresh(pads, "<Gamepad>/select")) {
        CancelCapture();
        return;
    }
    // Released controls may be pressed again to bind them.
    for (auto it = heldAtStart.begin(); it != heldAtStart.end();)
        it = keys.count(*it) || pads.count(*it) ? std::next(it) : heldAtStart.erase(it);
    // An Enter still down from the click is skipped until an update finds it released; its next
    // press binds. If several controls are fresh in one update, the first in path order wins: a
    // diagonal push gives "/right" before "/up".
    for (const std::string& path : now)
        if (!heldAtStart.count(path)) {
            Captured(path);
            return;
        }
}

}  // namespace frost
