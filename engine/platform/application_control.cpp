/*
 * Registers Quit and OpenURL under those names and forwards both to Application, dropping the
 * success result of OpenURL.
 */
#include "engine/platform/application_control.h"

#include "engine/platform/application.h"

namespace fl {

FL_DESCRIBE(ApplicationControl) {
    type.Op("Quit", &ApplicationControl::Quit).Op("OpenURL", &ApplicationControl::OpenURL);
}

void ApplicationControl::Quit() { Application::Quit(); }
void ApplicationControl::OpenURL(std::string url) { Application::OpenURL(url); }

}  // namespace fl
