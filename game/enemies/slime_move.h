// SlimeMove: the hopping slime. Its hop clip lets it move only while it is in the air
// (between AE_StartMove and AE_StoptMove) and it rests at the end of each stretch of its
// walk, with its animator following the tactics' pause.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "game/shared/shared_types.h"

namespace frost {

class UnitMain;
class EnemyActions;

class SlimeMove : public fl::Component {
    FL_COMPONENT(SlimeMove)

public:
    void AE_StartMove();
    void AE_StoptMove();
    void AE_MoveSFX();

    UnitMain* uMain = nullptr;
    ENEMYTACTIC tactic = ENEMYTACTIC::ENGAGE;
    std::string moveSFX;
    bool waypointReached = false;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Trigger(const char* name);

    EnemyActions* actions = nullptr;  // a sibling: lives as long as this component
};

}  // namespace frost
