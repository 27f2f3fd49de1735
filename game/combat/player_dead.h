// PlayerDead: the hero's death announcement. The event is declared here for the level
// run and the in-level menus; the death animation that raises it builds on it.
#pragma once

#include "engine/core/event.h"

namespace frost {

class PlayerDead {
public:
    // Raised at the end of the hero's death-dust animation, before it is deactivated.
    static fl::Event<> OnPlayerDead;
};

}  // namespace frost
