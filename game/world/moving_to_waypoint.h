// MovingToWaypoint: moves its entity from waypoint to waypoint in a loop, waiting at each
// one and telling the scene when it arrives.
#pragma once

#include <vector>

#include "engine/core/registry.h"

namespace frost {

class MovingToWaypoint : public fl::Component {
    FL_COMPONENT(MovingToWaypoint)
public:
    // T1: constant speed; T2: eased, a share of the remaining offset per step.
    enum class MotionType { T1 = 0, T2 = 1 };

    fl::BoundEvent OnPointReached;
    std::vector<fl::Entity*> waypoints;
    int currentWaypointIndex = 0;
    float speed = 2;
    float waitTime = 1;
    MotionType type = MotionType::T1;
    float waypointReachTime = 0;

    void SetWaypoints(std::vector<fl::Entity*> points) { waypoints = std::move(points); }
    void SetSpeed(float value) { speed = value; }

protected:
    void OnPhysicsStep() override;

private:
    bool reported = false;  // the authoring error is logged once
};

}  // namespace frost

template <>
struct fl::EnumNames<frost::MovingToWaypoint::MotionType> {
    static std::vector<std::pair<const char*, int>> Get() { return {{"T1", 0}, {"T2", 1}}; }
};
