// Menu: the base of every menu screen. For now it carries what the level run asks of a
// menu; opening, closing and the menu stack come with the menu manager.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace frost {

class Menu : public fl::Component {
public:
    // True when the engine reports a handheld device.
    bool IsMobileDevice() const;
};

}  // namespace frost
