/*
 * OnUpdate starts a routine whenever nextRouteAllowed is raised. The routine lowers the flag,
 * carries the entity along one curve frame by frame, then selects the next route and raises the
 * flag again, so the chain repeats without end. Progress along the curve is kept in tParam, which
 * must be back at 0 before a route begins.
 */
#include "game/world/moving_on_path.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace frost {

FL_DESCRIBE(MovingOnPath) {
    type.Field("routes", &MovingOnPath::routes)
        .Field("routeToGo", &MovingOnPath::routeToGo)
        .Field("speedModifier", &MovingOnPath::speedModifier)
        .Op("EnablePath", &MovingOnPath::EnablePath);
}

void MovingOnPath::OnStart() {
    routeToGo = 0;
    tParam = 0;
    nextRouteAllowed = true;
}

void MovingOnPath::OnUpdate() {
    if (nextRouteAllowed) StartRoutine(GoByTheRoute(routeToGo));
}

void MovingOnPath::EnablePath(int route) {
    routeToGo = route;
    tParam = 0;
    nextRouteAllowed = true;
}

bool MovingOnPath::ReadRoute(int routeNum, fl::Vec2 (&p)[4]) const {
    const std::string who = "MovingOnPath on " + GetEntity()->Name();
    if (routeNum < 0 || routeNum >= static_cast<int>(routes.size())) {
        fl::Log::Error(who + ": route " + std::to_string(routeNum) + " is out of range (" +
                       std::to_string(routes.size()) + " routes)");
        return false;
    }
    const fl::Entity* route = routes[routeNum];
    if (!route || route->Children().size() < 4) {
        fl::Log::Error(who + ": route " + std::to_string(routeNum) + " needs four control points");
        return false;
    }
    // The points are copied when the route starts, so moving the route entity afterwards does not
    // bend a run in progress.
    for (int i = 0; i < 4; ++i) p[i] = route->Children()[i]->Position().xy();
    return true;
}

fl::Routine MovingOnPath::GoByTheRoute(int routeNum) {
    // Lowered for the whole run, or OnUpdate would start another routine every frame.
    nextRouteAllowed = false;
    fl::Vec2 p[4];
    if (!ReadRoute(routeNum, p)) {
        // A broken route stops the path for good instead of failing every frame.
        SetEnabled(false);
        co_return;
    }
    while (tParam < 1) {
        // Progress depends on time, not on length: at a modifier of 0.5 any route takes two
        // seconds, so longer curves are travelled faster.
        tParam += fl::Time::DeltaTime() * speedModifier;
        const float t = tParam, u = 1 - t;  // not clamped: the last step may pass 1 a little
        // The four weights add up to 1; at t 0.5 they are 1/8, 3/8, 3/8 and 1/8.
        objectPosition = p[0] * (u * u * u) + p[1] * (3 * t * u * u) + p[2] * (3 * t * t * u) + p[3] * (t * t * t);
        GetEntity()->SetPosition({objectPosition.x, objectPosition.y, 0});
        co_await fl::EndOfFrame();
    }
    // With three routes the order is 0, 1, 2, then 0 again.
    routeToGo = routeToGo + 1 >= static_cast<int>(routes.size()) ? 0 : routeToGo + 1;
    tParam = 0;
    nextRouteAllowed = true;
}

}  // namespace frost
