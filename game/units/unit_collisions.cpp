#include "game/units/unit_collisions.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/physics/box_collider.h"
#include "game/units/unit_main.h"
#include "game/units/unit_movement.h"
#include "game/units/unit_state.h"

namespace frost {

using fl::Vec2;

FL_DESCRIBE(UnitCollisions) {
    type.Field("CollisionLayer", &UnitCollisions::CollisionLayer)
        .Field("PlatformLayer", &UnitCollisions::PlatformLayer)
        .Field("StairsLayer", &UnitCollisions::StairsLayer)
        .Field("BlockLayer", &UnitCollisions::BlockLayer)
        .Field("slopeLimit", &UnitCollisions::slopeLimit)
        .Field("bounce", &UnitCollisions::bounce);
}

namespace {
const Vec2 kDown{0, -1};
}

void UnitCollisions::OnStart() {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
}

// The world's physics module never changes, so it is looked up once it is there.
fl::PhysicsWorld* UnitCollisions::Physics() {
    if (!physics) physics = fl::PhysicsWorld::Of(GetWorld());
    return physics;
}

bool UnitCollisions::Measure(Frame& f, bool needsFacing) {
    if (!uMain) uMain = GetEntity()->GetComponent<UnitMain>();
    if (!uMain || !uMain->bc || !Physics()) return false;
    if (needsFacing && !uMain->uMovement) return false;
    fl::Box bounds = uMain->bc->Bounds();
    f.c = bounds.center;
    f.w = bounds.half.x * 2;
    f.h = bounds.half.y * 2;
    f.r = uMain->bc->EdgeRadius();
    f.d = needsFacing ? static_cast<float>(static_cast<int>(uMain->uMovement->CurrentDirection())) : 1.0f;
    return true;
}

// The height a slope at the limit gains over the distance `bounce`.
float UnitCollisions::Rise() const { return bounce / std::tan((90.0f - slopeLimit) * fl::kDegToRad); }

bool UnitCollisions::BoxHits(Vec2 center, Vec2 size, fl::LayerMask mask) {
    // A strip squeezed to nothing (a unit lower than the slope rise) holds no wall.
    if (size.x <= 0 || size.y <= 0) return false;
    return Physics()->OverlapsBox(center, size, 0, mask);
}

bool UnitCollisions::IsGrounded() {
    Frame f;
    if (!Measure(f, true)) return false;
    const fl::LayerMask ground = CollisionLayer | PlatformLayer;
    const uint64_t epoch = physics->QueryEpoch(ground);
    GroundAnswer& g = ground_;
    const ProbeKey key = KeyOf(f, epoch, CollisionLayer, PlatformLayer);
    if (g.valid && g.key == key) {
        direction = static_cast<int>(f.d);
        if (g.setPlatform) platform = g.platform;
        if (g.grounded && uMain->uState) {
            uMain->uState->SetOnPlatform(PlatformLayer.Contains(platform->Layer()));
            uMain->uState->SetSurfaceMaterial(platform->Tag());
        }
        return g.grounded;
    }
    fl::Entity* before = platform;
    platform = nullptr;
    const bool grounded = ProbeGround(f);
    g = {true, key, grounded, platform != nullptr, platform};
    if (!platform) platform = before;
    return grounded;
}

bool UnitCollisions::ProbeGround(const Frame& f) {
    direction = static_cast<int>(f.d);
    const fl::LayerMask ground = CollisionLayer | PlatformLayer;
    const float footY = f.c.y - (f.h / 2 + f.r);
    // Front foot first, then the back foot; both at the bottom corners of the collider.
    for (float side : {1.0f, -1.0f}) {
        Vec2 origin{f.c.x + side * direction * f.w / 2, footY};
        Physics()->RaycastAll(origin, kDown, bounce / 2, ground, hits);
        for (const fl::RaycastHit& hit : hits) {
            platform = hit.entity;
            if (MayPassThrough(hit) && direction != 0 && PlatformOverlap(f)) continue;  // inside it, passing up through
            if (uMain->uState) {
                uMain->uState->SetOnPlatform(PlatformLayer.Contains(platform->Layer()));
                uMain->uState->SetSurfaceMaterial(platform->Tag());
            }
            return true;
        }
    }
    return false;
}

// Only a collider on a platform layer can hold the unit passing up through `hit.entity`.
// One with no body reports its own entity, so when the hit collider has no body either
// and its entity is off those layers, no such collider can report it.
bool UnitCollisions::MayPassThrough(const fl::RaycastHit& hit) const {
    return hit.body || PlatformLayer.Contains(hit.entity->Layer());
}

bool UnitCollisions::IsPlatformOverlap() {
    Frame f;
    if (direction == 0 || !Measure(f, false)) return false;
    return PlatformOverlap(f);
}

bool UnitCollisions::PlatformOverlap(const Frame& f) {
    // Along the lower edge of the collider proper, from the front across its full width.
    Vec2 origin{f.c.x + direction * (f.w / 2 + f.r), f.c.y - f.h / 2};
    fl::RaycastHit hit = Physics()->Raycast(origin, Vec2{static_cast<float>(-direction), 0}, f.W(), PlatformLayer);
    return hit && hit.entity == platform;
}

bool UnitCollisions::IsTouchingPlatform(fl::Entity* p) {
    Frame f;
    if (!Measure(f, false)) return false;
    const float length = f.h / 2 + f.r + bounce;
    for (float side : {1.0f, -1.0f}) {
        Vec2 origin{f.c.x + side * (f.w / 2 + f.r), f.c.y};
        Physics()->RaycastAll(origin, kDown, length, PlatformLayer, hits);
        for (const fl::RaycastHit& hit : hits)
            if (hit.entity == p) return true;
    }
    return false;
}

// A strip across the front edge, above what a walkable slope rises to. Walking asks for
// walls and blocks in it every step, and the run animation asks again before the next one:
// while neither the unit's bounds nor the layers changed, the last answer holds.
const UnitCollisions::FrontAnswer& UnitCollisions::FrontHits() {
    FrontAnswer& a = front_;
    Frame f;
    if (!Measure(f, true)) {
        a = {};
        return a;
    }
    const fl::LayerMask both = CollisionLayer | BlockLayer;
    const uint64_t epoch = physics->QueryEpoch(both);
    const ProbeKey key = KeyOf(f, epoch, CollisionLayer, BlockLayer, slopeLimit);
    if (a.valid && a.key == key) return a;
    const float rise = Rise();
    const Vec2 center{f.c.x + f.d * f.W() / 2, f.c.y + rise / 2}, size{1.5f * bounce, f.H() - rise};
    bool wall = false, block = false;
    // Mostly the strip is clear: one query over both layers says so.
    if (BoxHits(center, size, both)) {
        wall = BoxHits(center, size, CollisionLayer);
        block = !wall || BoxHits(center, size, BlockLayer);  // something was there, and it was no wall
    }
    a = {true, key, wall, block};
    return a;
}

bool UnitCollisions::WallInFrontX() { return FrontHits().wall; }

bool UnitCollisions::BlockInFrontX() { return FrontHits().block; }

void UnitCollisions::WallAndBlockInFrontX(bool& wall, bool& block) {
    const FrontAnswer& a = FrontHits();
    wall = a.wall;
    block = a.block;
}

bool UnitCollisions::WallInBackX() {
    Frame f;
    if (!Measure(f, true)) return false;
    float rise = Rise();
    return BoxHits({f.c.x - f.d * f.W() / 2, f.c.y + rise / 2}, {1.5f * bounce, f.H() - rise / 2}, CollisionLayer);
}

bool UnitCollisions::CliffInFrontX() { return CliffAt(1); }

bool UnitCollisions::CliffInBackX() { return CliffAt(-1); }

// Patrols ask every frame; on a frame without a step the unit and the ground are where
// they were, so the last answer on that side holds.
bool UnitCollisions::CliffAt(float side) {
    Frame f;
    if (!Measure(f, true)) return true;
    const fl::LayerMask ground = CollisionLayer | PlatformLayer;
    const uint64_t epoch = physics->QueryEpoch(ground);
    CliffAnswer& a = cliff_[side > 0 ? 0 : 1];
    const ProbeKey key = KeyOf(f, epoch, ground);
    if (a.valid && a.key == key) return a.cliff;
    Vec2 origin{f.c.x + side * f.d * (f.w + f.r + bounce / 2), f.c.y - f.h / 2};
    const bool cliff = !Physics()->Raycast(origin, kDown, 0.5f, ground);
    a = {true, key, cliff};
    return cliff;
}

bool UnitCollisions::PlatformInBackX() {
    Frame f;
    if (!Measure(f, true)) return false;
    return BoxHits({f.c.x - f.d * (f.W() / 2 + bounce / 2), f.c.y + f.H() / 2}, {2 * bounce, 8 * bounce},
                   PlatformLayer | CollisionLayer);
}

// A strip over the head, as wide as the collider's core.
fl::RaycastHit UnitCollisions::TopHit(fl::LayerMask mask) {
    Frame f;
    if (!Measure(f, false) || f.w <= 0) return {};
    return Physics()->BoxCast({f.c.x, f.c.y + f.H() / 2}, {f.w, 2 * bounce}, 0, kDown, 0, mask);
}

fl::RaycastHit UnitCollisions::StairOnTop() { return TopHit(StairsLayer); }

fl::RaycastHit UnitCollisions::WallOnTop() { return TopHit(CollisionLayer); }

bool UnitCollisions::WallForSlideInFront() {
    Frame f;
    if (!Measure(f, true)) return false;
    const float x = f.c.x + f.d * (f.W() / 2 + bounce / 2);
    const Vec2 size{2 * bounce, 2 * bounce};
    if (!BoxHits({x, f.c.y + f.H() / 2}, size, CollisionLayer)) return false;
    return BoxHits({x, f.c.y - f.H() / 2}, size, CollisionLayer);
}

bool UnitCollisions::IsWallBetweenTarget(fl::Entity* target) {
    if (!target || !Physics()) return false;
    Vec2 from = GetEntity()->Position().xy();
    Vec2 to = target->Position().xy();
    float distance = (to - from).Length();
    if (distance <= 0) return false;  // nothing fits between two things at one spot
    Physics()->RaycastAll(from, to - from, distance, CollisionLayer, hits);
    for (const fl::RaycastHit& hit : hits)
        if (hit.entity != target) return true;
    return false;
}

}  // namespace frost
