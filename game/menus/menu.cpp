#include "game/menus/menu.h"

#include "engine/platform/application.h"

namespace frost {

bool Menu::IsMobileDevice() const { return fl::Application::DeviceType() == fl::DEVICETYPE::HANDHELD; }

}  // namespace frost
