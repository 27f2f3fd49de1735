#include "game/world/crumbling_tiles.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/tilemap/tilemap.h"
#include "game/world/destructable_adjustable_tiles_manager.h"

namespace frost {

FL_DESCRIBE(CrumblingTiles) { type.Field("delay", &CrumblingTiles::delay); }

void CrumblingTiles::OnStart() {
    manager = GetEntity()->GetComponent<DestructableAdjustableTilesManager>();
    if (!manager) fl::Log::Warning("No DestructableAdjustableTilesManager component found on " + GetEntity()->Name());
}

bool CrumblingTiles::CellUnderHero(fl::Vec3Int& out, fl::Vec2& feet) {
    if (!hero) hero = GetWorld()->FindWithTag("Player");
    fl::Entity* h = hero.Get();
    if (!h || !h->ActiveInHierarchy()) return false;
    auto* body = h->GetComponent<fl::Body>();
    auto* box = h->GetComponent<fl::BoxCollider>();
    if (!body || !box || body->Velocity().y > 0.5f) return false;
    fl::Box b = box->Bounds();
    float bottom = b.Min().y - box->EdgeRadius() - 0.05f;
    // The middle of the feet first, then either edge: a hero on the lip of a ledge stands on it too.
    for (float dx : {0.0f, -0.45f, 0.45f}) {
        fl::Vec2 p{b.center.x + dx * b.Size().x, bottom};
        fl::Vec3Int c = manager->tilemap ? manager->tilemap->WorldToCell({p.x, p.y, 0})
                                         : fl::Vec3Int{static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), 0};
        const AdjustableGroundTile* shape = manager->GetTileData(c);
        if (!shape) continue;
        // The tile's ground must be right under the feet, not a band further down the cell.
        float top = shape->position == TILEPOSITION::HIGH ? c.y + 1.0f
                                                          : c.y + (shape->height == TILEHEIGHT::SINGLE ? 5.0f
                                                                   : shape->height == TILEHEIGHT::DOUBLE ? 10.0f : 16.0f) / 16.0f;
        if (std::fabs(bottom + 0.05f - top) > 0.15f) continue;
        out = c;
        feet = p;
        return true;
    }
    return false;
}

void CrumblingTiles::OnPhysicsStep() {
    if (!manager) return;
    fl::Vec3Int c;
    fl::Vec2 feet;
    if (!CellUnderHero(c, feet)) {
        standing = false;
        stood = 0;
        return;
    }
    if (!standing || c.x != cell.x || c.y != cell.y) {
        standing = true;
        cell = c;
        stood = 0;
    }
    stood += fl::Time::FixedDeltaTime();
    if (stood < delay) return;
    stood = 0;
    // The blow comes from the middle of the tile's ground, so the manager finds the tile.
    fl::World* world = GetWorld();
    fl::Entity* blow = world->CreateEntity("Hit");
    blow->SetPosition({c.x + 0.5f, feet.y, 0});
    manager->Hit(blow);
    world->Destroy(blow);
}

}  // namespace frost
