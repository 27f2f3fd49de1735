// BeeFrost: UnitFrost for units that fly along a path. Freezing also stops the path
// follower; thawing sends the unit back to a waypoint first, and EnablePath (wired by
// designers, for example to the waypoint mover's point-reached event) resumes its route.
#pragma once

#include "game/combat/unit_frost.h"

namespace frost {

class BeeFrost : public UnitFrost {
    FL_COMPONENT(BeeFrost)

public:
    bool Frost(fl::Entity* source) override;
    void Defrost() override;
    void EnablePath();

    int routeToRestore = 0;

private:
    fl::Component* Mover(const char* typeName) const;
};

}  // namespace frost
