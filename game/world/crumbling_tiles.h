// CrumblingTiles: shaped ground that gives way under the hero's weight (the peaks' snow
// ledges). A hero standing on one of its tiles for `delay` seconds deals that tile a blow,
// so it peels one layer (and a one-layer tile is gone); standing on, the next layer goes
// after the same time. Sits beside the DestructableAdjustableTilesManager whose tiles it
// breaks, and breaks them through it, so debris, sound and neighbours are the usual ones.
#pragma once

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/tilemap/grid.h"

namespace frost {

class DestructableAdjustableTilesManager;

class CrumblingTiles : public fl::Component {
    FL_COMPONENT(CrumblingTiles)

public:
    float delay = 0.5f;  // seconds on a tile before it loses a layer

    // The cell the hero stands on and how long it has stood there (for tests and the trace).
    bool Standing() const { return standing; }
    fl::Vec3Int StandingCell() const { return cell; }
    float StoodFor() const { return stood; }

protected:
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    // The shaped cell under the hero's feet, when it stands (not rising) on one.
    bool CellUnderHero(fl::Vec3Int& out, fl::Vec2& feet);

    DestructableAdjustableTilesManager* manager = nullptr;
    fl::EntityRef hero;
    bool standing = false;
    fl::Vec3Int cell{};
    float stood = 0;
};

}  // namespace frost
