// FrostlingMove: the frostling is a sentry. It holds its post until it sees the hero; then
// it keeps its distance from him (its tactic) but never walks off a ledge to do it: at the
// edge it holds its ground, turns to the hero and throws.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace frost {

class UnitMain;
class EnemyActions;

class FrostlingMove : public fl::Component {
    FL_COMPONENT(FrostlingMove)

public:
    UnitMain* uMain = nullptr;
    EnemyActions* actions = nullptr;

protected:
    void OnStart() override;
    // After the tactics have given this frame's input (the component comes after
    // EnemyActions on the template).
    void OnUpdate() override;
};

}  // namespace frost
