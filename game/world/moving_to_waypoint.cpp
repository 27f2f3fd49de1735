/*
 * Each physics step checks the current waypoint, handles an arrival, waits if the pause is not
 * over and otherwise moves the entity closer. An arrival fires the event, advances the index with
 * wrap-around and stamps the time from which the pause is counted. A list that is empty or lacks
 * the current waypoint disables the component.
 */
#include "game/world/moving_to_waypoint.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

namespace frost {

FL_DESCRIBE(MovingToWaypoint) {
    type.Field("OnPointReached", &MovingToWaypoint::OnPointReached)
        .Field("waypoints", &MovingToWaypoint::waypoints)
        .Field("currentWaypointIndex", &MovingToWaypoint::currentWaypointIndex)
        .Field("speed", &MovingToWaypoint::speed)
        .Field("waitTime", &MovingToWaypoint::waitTime)
        .Field("type", &MovingToWaypoint::type)
        // Templates name a component by its "type" key, so they author the motion this way.
        .Field("motionType", &MovingToWaypoint::type);
}

void MovingToWaypoint::OnPhysicsStep() {
    const int count = static_cast<int>(waypoints.size());
    if (count == 0 || currentWaypointIndex < 0 || currentWaypointIndex >= count || !waypoints[currentWaypointIndex]) {
        // An authoring error: say so once and stop moving rather than fail every step.
        if (!reported)
            fl::Log::Error("MovingToWaypoint on " + GetEntity()->Name() +
                           (count == 0 ? ": the waypoint list is empty"
                                       : ": waypoint " + std::to_string(currentWaypointIndex) + " is missing"));
        reported = true;
        SetEnabled(false);
        return;
    }
    fl::Entity* self = GetEntity();
    fl::Vec3 here = self->Position();
    fl::Vec3 target = waypoints[currentWaypointIndex]->Position();
    // The tolerance matters for T2, which covers only a share of the remaining way and might never
    // land exactly on the point.
    if ((target - here).Length() < 0.1f) {
        OnPointReached.Invoke();
        currentWaypointIndex = currentWaypointIndex + 1 >= count ? 0 : currentWaypointIndex + 1;
        waypointReachTime = fl::Time::GameTime();
    }
    // Arriving at time 5 with a waitTime of 1 holds the entity until 6. The stamp starts at 0, so
    // the same wait applies from game time zero.
    if (fl::Time::GameTime() < waypointReachTime + waitTime) return;

    // The index may have advanced since the check at the top, so the new entry is tested before
    // use. If it is null, the next step reports it.
    if (!waypoints[currentWaypointIndex]) return;
    target = waypoints[currentWaypointIndex]->Position();
    const fl::Vec3 offset = target - here;
    const float dt = fl::Time::DeltaTime();
    if (type == MotionType::T2) {
        // At speed 2 and a step of 0.02 this covers 4% of the remaining offset. The clamp prevents
        // overshooting on a long step.
        self->SetPosition(here + offset * fl::Clamp(dt * speed, 0, 1));
    } else {
        const float distance = offset.Length();
        const float step = dt * speed;
        // At speed 2 and a step of 0.02 the entity moves 0.04 units. When less than that remains
        // it lands on the target, which also keeps a zero distance out of the division.
        self->SetPosition(step >= distance || distance <= 0 ? target : here + offset * (step / distance));
    }
}

}  // namespace frost
