// MoveOnMap: the hero figure on the desktop level map. It walks waypoint by waypoint to
// the chosen level's waypoint, the chosen waypoint's lamp is lit brighter, and the
// figure shown is the chosen hero's.
#pragma once

#include <vector>

#include "engine/core/registry.h"

namespace frost {

class MoveOnMap : public fl::Component {
    FL_COMPONENT(MoveOnMap)
public:
    fl::Entity* hero = nullptr;              // child i is the figure of hero i
    std::vector<fl::Entity*> waypoints;      // one per level, each with a LighFader
    float lightMin = 0.75f;
    float lightMax = 2.25f;
    float speed = 2.0f;

    int CurrentWaypointIndex() const { return currentWaypointIndex; }
    int NextWaypointIndex() const { return nextWaypointIndex; }
    int CurrentHero() const { return currentHero; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

private:
    void Light(int index, float intensity);

    int currentWaypointIndex = 0;
    int nextWaypointIndex = 0;
    int currentHero = 0;
};

// Marks the map camera the level selection frames; it has no behaviour of its own.
class LevelsMenuPCAdjustCamera : public fl::Component {
    FL_COMPONENT(LevelsMenuPCAdjustCamera)
};

}  // namespace frost
