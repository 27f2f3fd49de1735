// ApplicationControl: the application's own operations for authored wiring (a menu button's
// click list), since buttons call operations on components by name.
#pragma once

#include <string>

#include "engine/core/registry.h"

namespace fl {

class ApplicationControl : public Component {
    FL_COMPONENT(ApplicationControl)
public:
    void Quit();
    void OpenURL(std::string url);
};

}  // namespace fl
