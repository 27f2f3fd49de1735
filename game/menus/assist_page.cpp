/*
 * Shows the assist settings and changes them from the page's buttons. The page keeps no values of
 * its own: a handler plays the click, writes to AssistOptions, CameraShake or GhostRun, and then
 * calls Show, which reads everything back into the labels. The three stepped settings share
 * Change, while the switches flip whatever state they find.
 */
#include "game/menus/assist_page.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/text.h"
#include "game/menus/settings_menu.h"
#include "game/menus/widget_setters.h"
#include "game/run/ghost_run.h"
#include "game/units/assist_options.h"
#include "game/units/camera_shake.h"

namespace frost {

FL_DESCRIBE(AssistPage) {
    type.Field("coyoteValue", &AssistPage::coyoteValue)
        .Field("bufferValue", &AssistPage::bufferValue)
        .Field("speedValue", &AssistPage::speedValue)
        .Field("shakeValue", &AssistPage::shakeValue)
        .Field("ghostValue", &AssistPage::ghostValue)
        .Field("checkpointsValue", &AssistPage::checkpointsValue)
        .Op("OnChangeCoyote", &AssistPage::OnChangeCoyote)
        .Op("OnChangeBuffer", &AssistPage::OnChangeBuffer)
        .Op("OnChangeSpeed", &AssistPage::OnChangeSpeed)
        .Op("OnToggleShake", &AssistPage::OnToggleShake)
        .Op("OnToggleGhost", &AssistPage::OnToggleGhost)
        .Op("OnToggleCheckpoints", &AssistPage::OnToggleCheckpoints);
}

namespace {

using widgets::SetText;

// Zero or less reads "OFF"; 0.15 reads "0.15 S".
std::string Window(float seconds) {
    if (seconds <= 0) return "OFF";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f S", static_cast<double>(seconds));
    return buf;
}

// Without a settings menu instance the click is skipped and the change still goes through.
void Click() {
    if (SettingsMenu* menu = SettingsMenu::Instance()) menu->ButtonClickSFX();
}

}  // namespace

void AssistPage::Change(const char* name, float step) {
    Click();
    // Rounded to the step so repeated presses land on 0.05 and 0.1 exactly.
    const float unit = std::string(name) == AssistOptions::kSpeed ? 0.1f : 0.05f;
    // Coyote time at 0.1 with a step of 0.05 gives 0.15 / 0.05 = 3 units, so 0.15. A step under
    // half a unit is lost: 0.1 + 0.02 is 2.4 units and rounds back to 0.1.
    const float next = std::round((AssistOptions::Stored(name) + step) / unit) * unit;
    AssistOptions::Store(name, next);
    // Speed has to be applied as well as stored; the call takes no value, so it comes after Store.
    if (std::string(name) == AssistOptions::kSpeed) AssistOptions::ApplyGameSpeed();
    // Show reads the stored value again instead of using next, so the label matches what the store
    // holds.
    Show();
}

void AssistPage::OnChangeCoyote(float step) { Change(AssistOptions::kCoyote, step); }
void AssistPage::OnChangeBuffer(float step) { Change(AssistOptions::kBuffer, step); }
void AssistPage::OnChangeSpeed(float step) { Change(AssistOptions::kSpeed, step); }

void AssistPage::OnToggleShake() {
    Click();
    CameraShake::SetEnabled(!CameraShake::Enabled());
    Show();
}

void AssistPage::OnToggleGhost() {
    Click();
    GhostRun::SetEnabled(!GhostRun::Enabled());
    Show();
}

void AssistPage::OnToggleCheckpoints() {
    Click();
    // The switch is stored as a number: anything above 0 counts as on, and flipping it writes 0 or
    // 1.
    AssistOptions::Store(AssistOptions::kCheckpoints, AssistOptions::Stored(AssistOptions::kCheckpoints) > 0 ? 0 : 1);
    Show();
}

void AssistPage::Show() {
    SetText(coyoteValue, Window(AssistOptions::Stored(AssistOptions::kCoyote)));
    SetText(bufferValue, Window(AssistOptions::Stored(AssistOptions::kBuffer)));
    // Rounded rather than cut off, so a float slightly below 0.7 still shows as 70%.
    SetText(speedValue, std::to_string(static_cast<int>(std::lround(AssistOptions::Stored(AssistOptions::kSpeed) * 100))) + "%");
    SetText(shakeValue, CameraShake::Enabled() ? "ON" : "OFF");
    SetText(ghostValue, GhostRun::Enabled() ? "ON" : "OFF");
    SetText(checkpointsValue, AssistOptions::Stored(AssistOptions::kCheckpoints) > 0 ? "ON" : "OFF");
}

}  // namespace frost
