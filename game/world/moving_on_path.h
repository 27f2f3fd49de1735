// MovingOnPath: moves its entity along a chain of routes, each a cubic Bezier curve whose
// control points are the first four children of the route entity.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace frost {

class MovingOnPath : public fl::Component {
    FL_COMPONENT(MovingOnPath)
public:
    std::vector<fl::Entity*> routes;
    int routeToGo = 0;
    float tParam = 0;
    fl::Vec2 objectPosition;
    float speedModifier = 0.5f;
    bool nextRouteAllowed = false;

    // The route begins on the next frame; a running route is not stopped.
    void EnablePath(int route);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    fl::Routine GoByTheRoute(int routeNum);
    // The route's four control points, or false (logged) when the route cannot be run.
    bool ReadRoute(int routeNum, fl::Vec2 (&p)[4]) const;
};

}  // namespace frost
