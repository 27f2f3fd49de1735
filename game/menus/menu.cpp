/*
 * Gives the screens their shared button sounds, button focus and default way back. The press and
 * select sounds both go through ButtonSFX, and OnBackPressed leaves the closing to the
 * MenuManager, which owns the stack of opened menus.
 */
#include "game/menus/menu.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/entity.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "game/menus/menu_manager.h"

namespace frost {

FL_DESCRIBE(Menu) {
    type.Field("buttonPressSFX", &Menu::buttonPressSFX)
        .Field("buttonSelectSFX", &Menu::buttonSelectSFX)
        .Field("selectedButton", &Menu::selectedButton)
        .Op("ButtonClickSFX", &Menu::ButtonClickSFX)
        .Op("ButtonSelectSFX", &Menu::ButtonSelectSFX)
        .Op("OnBackPressed", &Menu::OnBackPressed);
}

bool Menu::IsMobileDevice() const { return fl::Application::DeviceType() == fl::DEVICETYPE::HANDHELD; }

void Menu::ButtonSFX(const std::string& sfx) {
    if (sfx.empty()) return;
    fl::Audio::PlayOneShot(sfx, GetEntity()->Position());
}

void Menu::ButtonClickSFX() { ButtonSFX(buttonPressSFX); }
void Menu::ButtonSelectSFX() { ButtonSFX(buttonSelectSFX); }

void Menu::OnBackPressed() {
    ButtonClickSFX();
    // Without a manager the click is still heard, but no menu closes.
    if (MenuManager* manager = MenuManager::Instance()) manager->CloseMenu();
}

void Menu::SelectIfUsable(fl::Button* button) {
    if (button && button->IsActiveAndEnabled()) button->Select();
}

void Menu::SelectSelectedButton() {
    if (selectedButton) selectedButton->Select();
}

// In the default rounding mode 0.5 gives 0 and 1.5 gives 2, so an axis value of up to half yields
// no step.
int ActionStep(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace frost
