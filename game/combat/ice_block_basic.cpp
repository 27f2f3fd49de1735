/*
 * Looks for something to freeze on each update and is destroyed on success, or becomes a frozen
 * block when Frost is called on it. Left alone, LifeRoutine fires the Defrost trigger, and
 * AE_Defrost and AE_Destroy break the chunk and remove it. Once freezed is set, the probing ends
 * and the life timer is stopped; from then on the ice spawned around the chunk decides, calling
 * Defrost on its parent when it thaws or breaks.
 */
#include "game/combat/ice_block_basic.h"

#include "engine/anim/animator.h"
#include "engine/core/entity.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider.h"
#include "engine/render/sprite_renderer.h"
#include "game/combat/freeze_tally.h"
#include "game/combat/ice_block.h"
#include "game/units/blow_direction.h"

namespace frost {

FL_DESCRIBE(IceBlockBasic) {
    using M = IceBlockBasic;
    type.Base<Block>()
        .Field("lifeTime", &M::lifeTime)
        .Field("frostBlock", &M::frostBlock)
        .Field("ice", &M::ice)
        .Field("freezeTime", &M::freezeTime)
        .Field("CollisionFallFrostLayer", &M::CollisionFallFrostLayer)
        .Field("CollisionFrostLayer", &M::CollisionFrostLayer)
        .Field("freezeBlocSize", &M::freezeBlocSize)
        .Field("freezeBlocOffsetBottom", &M::freezeBlocOffsetBottom)
        .Field("freezeBlocOffsetTop", &M::freezeBlocOffsetTop)
        .Field("spawnSFX", &M::spawnSFX)
        .Field("freezeSFX", &M::freezeSFX)
        .Op("AE_Frost", &M::AE_Frost)
        .Op("AE_Defrost", &M::AE_Defrost)
        .Op("AE_Destroy", &M::AE_Destroy);
}

void IceBlockBasic::OnStart() {
    TakeParts();
    StartRoutine(LifeRoutine());
}

fl::Routine IceBlockBasic::LifeRoutine() {
    co_await fl::WaitSeconds(lifeTime);
    SetTrigger("Defrost");
}

void IceBlockBasic::SetTrigger(const char* name) {
    if (auto* animator = GetEntity()->GetComponent<fl::Animator>()) animator->SetTrigger(name);
}

// Freezes the first freezable thing in the probe box; its own colliders do not count.
bool IceBlockBasic::FreezeIn(fl::Vec2 offset, fl::LayerMask mask) {
    auto* physics = fl::PhysicsWorld::Of(GetWorld());
    if (!physics) return false;
    fl::Entity* self = GetEntity();
    fl::Vec2 center = self->Position().xy() + offset;
    for (fl::Collider* c : physics->OverlapBox(center, freezeBlocSize, 0, mask)) {
        fl::Entity* owner = c->GetEntity();
        if (owner == self || owner->IsDescendantOf(self)) continue;
        auto* frostable = owner->GetComponentInChildren<IFrostable>();
        // A thing that refuses does not end the search; the next overlap is tried.
        if (frostable && frostable->Frost(self)) return true;
    }
    return false;
}

void IceBlockBasic::OnUpdate() {
    if (freezed) return;
    // The second probe runs only when the first froze nothing, so one chunk freezes at most one
    // thing.
    if (!FreezeIn(freezeBlocOffsetBottom, CollisionFallFrostLayer) && !FreezeIn(freezeBlocOffsetTop, CollisionFrostLayer))
        return;
    // Used up by what it froze.
    PlaySFX(freezeSFX);
    GetWorld()->Destroy(GetEntity());
}

bool IceBlockBasic::Frost(fl::Entity* /*source*/) {
    // Already frozen still counts as success, so a snowball that strikes it is used up, but no
    // second ice block is spawned or counted.
    if (freezed) return true;
    SetTrigger("Frost");
    freezed = true;
    // Ends LifeRoutine, which would otherwise fire the thaw trigger inside the ice. It has to come
    // before FrostRoutine starts, or it would stop that one too.
    StopAllRoutines();
    StartRoutine(FrostRoutine());
    if (auto* body = GetEntity()->GetComponent<fl::Body>()) body->SetMaterial(ice);
    if (bc) {
        bc->SetMaterial(ice);
        // The solid shape passes from the polygon to the box, and the box is switched on before
        // EncaseInIce measures its bounds.
        bc->SetEnabled(true);
    }
    if (auto* polygon = GetEntity()->GetComponent<fl::PolygonCollider>()) {
        polygon->SetMaterial(ice);
        polygon->SetEnabled(false);
    }
    EncaseInIce(*GetEntity(), bc, frostBlock.get(), freezeTime);
    ++FreezeTally::Current().chunksFrozen;
    return true;
}

// The chunk stays drawn for 0.2 seconds and then only its sprite is hidden; the entity lives on as
// the parent of the ice.
fl::Routine IceBlockBasic::FrostRoutine() {
    co_await fl::WaitSeconds(0.2f);
    PlaySFX(freezeSFX);
    if (auto* sr = GetEntity()->GetComponent<fl::SpriteRenderer>()) sr->SetEnabled(false);
}

void IceBlockBasic::Defrost() { StartRoutine(DestroyRoutine()); }

fl::Routine IceBlockBasic::DestroyRoutine() {
    co_await fl::WaitSeconds(0.2f);
    GetWorld()->Destroy(GetEntity());
}

bool IceBlockBasic::Hit(fl::Entity* source) {
    if (IsBlowFromAbove(source, bc)) return false;  // stood on, not struck
    PlaySFX(destroySFX);
    Shake();
    SpawnProjectiles(0);
    GetWorld()->Destroy(GetEntity());
    return true;
}

// Plays the spawn sound; freezeSFX is played by OnUpdate and FrostRoutine instead.
void IceBlockBasic::AE_Frost() { PlaySFX(spawnSFX); }

// Throws the pieces but leaves the entity in place; AE_Destroy removes it.
void IceBlockBasic::AE_Defrost() {
    PlaySFX(destroySFX);
    Shake();
    SpawnProjectiles(0);
}

void IceBlockBasic::AE_Destroy() { GetWorld()->Destroy(GetEntity()); }

}  // namespace frost
