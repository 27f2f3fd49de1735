/*
 * Adds path handling to UnitFrost by switching two sibling components, MovingOnPath and
 * MovingToWaypoint. Freezing disables the first, thawing enables the second, and EnablePath swaps
 * back to the route.
 */
#include "game/combat/bee_frost.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace frost {

FL_DESCRIBE(BeeFrost) {
    type.Base<UnitFrost>().Field("routeToRestore", &BeeFrost::routeToRestore).Op("EnablePath", &BeeFrost::EnablePath);
}

// The path movers are found by type name, so a unit without one simply skips that step.
fl::Component* BeeFrost::Mover(const char* typeName) const {
    for (auto& c : GetEntity()->Components())
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}

bool BeeFrost::Frost(fl::Entity* source) {
    // The base runs first and its answer is returned unchanged; the path follower is stopped
    // whichever answer it gives.
    bool frozen = UnitFrost::Frost(source);
    if (fl::Component* path = Mover("MovingOnPath")) {
        path->StopAllRoutines();
        path->SetEnabled(false);
    }
    return frozen;
}

void BeeFrost::Defrost() {
    UnitFrost::Defrost();
    // MovingOnPath stays disabled here, so the route resumes only through EnablePath.
    if (fl::Component* waypoint = Mover("MovingToWaypoint")) waypoint->SetEnabled(true);
}

void BeeFrost::EnablePath() {
    if (fl::Component* path = Mover("MovingOnPath")) {
        path->SetEnabled(true);
        // Called by name because only the base Component type is known here; routeToRestore is
        // passed as the argument.
        if (!fl::Registry::CallOp(*path, "EnablePath", routeToRestore))
            fl::Log::Warning("BeeFrost on " + GetEntity()->Name() + ": MovingOnPath has no EnablePath");
    }
    // Turned off even when the unit has no MovingOnPath, so the waypoint mover does not keep
    // running beside the route.
    if (fl::Component* waypoint = Mover("MovingToWaypoint")) waypoint->SetEnabled(false);
}

}  // namespace frost
