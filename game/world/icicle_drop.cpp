#include "game/world/icicle_drop.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "game/units/unit_sfx.h"
#include "game/world/destructable_adjustable_tiles_manager.h"
#include "game/world/ground_block.h"

namespace frost {

FL_DESCRIBE(IcicleDrop) {
    type.Field("CollisionLayer", &IcicleDrop::CollisionLayer)
        .Field("dropDelay", &IcicleDrop::dropDelay)
        .Field("fallGravity", &IcicleDrop::fallGravity)
        .Field("crackSFX", &IcicleDrop::crackSFX)
        .Field("tip", &IcicleDrop::tip)
        .Field("sensor", &IcicleDrop::sensor);
}

void IcicleDrop::OnStart() {
    rb = GetEntity()->GetComponent<fl::Body>();
    block = GetEntity()->GetComponent<GroundBlock>();
    uSFX = GetEntity()->GetComponent<UnitSFX>();
    if (!rb) fl::Log::Warning("No Body component found on " + GetEntity()->Name());
    if (!block) fl::Log::Warning("No GroundBlock component found on " + GetEntity()->Name());
    if (tip) tip->SetActive(false);
}

void IcicleDrop::OnTriggerEnter(fl::Collider& other) {
    if (dropped || !CollisionLayer.Contains(other.BodyEntity()->Layer())) return;
    dropped = true;
    StartRoutine(Drop());
}

fl::Routine IcicleDrop::Drop() {
    if (uSFX) uSFX->PlaySFX(crackSFX, true);
    co_await fl::WaitSeconds(dropDelay);
    if (sensor) sensor->SetActive(false);
    if (tip) tip->SetActive(true);
    if (rb) {
        rb->SetBodyType(fl::BODYTYPE::DYNAMIC);
        rb->SetGravityScale(fallGravity);
    }
    falling = true;
}

void IcicleDrop::OnUpdate() {
    if (!falling || landed || !block || !block->GroundTouched()) return;
    landed = true;
    if (tip) tip->SetActive(false);
    StrikeGround();
}

// The weight of the landing is a blow to the breakable ground right under it (nothing
// happens on solid ground). The icicle is the striker, not struck: whatever else stands on
// the tile takes the blow as usual.
void IcicleDrop::StrikeGround() {
    fl::World* world = GetWorld();
    fl::Entity* holder = world->FindByName("Destructable");
    auto* manager = holder ? holder->GetComponentInChildren<DestructableAdjustableTilesManager>() : nullptr;
    if (!manager) return;
    fl::Vec3 p = GetEntity()->Position();
    fl::Entity* blow = world->CreateEntity("Hit");
    blow->SetPosition({p.x, p.y - 0.6f, 0});
    if (block) block->SetBraced(true);  // the ledge's probes find the icicle standing on it
    manager->Hit(blow);
    if (block) block->SetBraced(false);
    world->Destroy(blow);
}

}  // namespace frost
