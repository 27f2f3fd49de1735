// PlayerDead: turns the hero's death into the death-dust animation and then announces it,
// so the level can fail. PlayerDeadEvent is a plain marker component.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/registry.h"

namespace frost {

class UnitMain;

class PlayerDead : public fl::Component {
    FL_COMPONENT(PlayerDead)

public:
    // Raised at the end of the hero's death-dust animation, before it is deactivated.
    static fl::Event<> OnPlayerDead;

    // End of the death-dust clip.
    void AE_DeathDustEnd();

    bool Dead() const { return dead; }

    UnitMain* uMain = nullptr;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    bool dead = false;
};

class PlayerDeadEvent : public fl::Component {
    FL_COMPONENT(PlayerDeadEvent)
};

}  // namespace frost
