#include "game/hazards/vertical_hit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/shared/find_interface.h"
#include "game/shared/shared_types.h"
#include "game/units/unit_jump.h"
#include "game/units/unit_main.h"
#include "game/units/unit_state.h"

namespace frost {

FL_DESCRIBE(VerticalHit) {
    type.Field("offset", &VerticalHit::offset)
        .Field("topTrigger", &VerticalHit::topTrigger)
        .Field("CollisionLayer", &VerticalHit::CollisionLayer);
}

void VerticalHit::OnStart() {
    if (!rb) rb = GetEntity()->GetComponentInParent<fl::Body>();
    if (!bc) bc = GetEntity()->GetComponentInParent<fl::BoxCollider>();
    uState = GetEntity()->GetComponentInParent<UnitState>();
    if (!rb || !bc) fl::Log::Warning("VerticalHit on " + GetEntity()->Name() + " has no body or box collider");
}

void VerticalHit::OnPhysicsStep() {
    if (!rb || !bc) return;
    const float vy = rb->Velocity().y;
    // A unit's movement writes a step of gravity into its speed even while it stands, so a
    // standing unit reads as falling: feet on the ground stomp nothing.
    const bool standing = uState && uState->CurrentGroundedState();
    const bool wanted = topTrigger ? vy > 0.01f : vy < -1.0f && !standing;
    fallSpeed = std::max(0.0f, -vy);
    if (!wanted) {
        bc->SetEnabled(false);
        return;
    }
    GetEntity()->SetLocalPosition({offset.x * static_cast<float>(side), offset.y, 0});
    side = -side;
    bc->SetEnabled(true);
}

bool VerticalHit::StompsFromAbove(const fl::Entity& unit) const {
    if (topTrigger || !Enabled() || !rb || !bc || !bc->Enabled()) return false;
    if (!CollisionLayer.Contains(unit.Layer()) || rb->Velocity().y >= 0) return false;
    const fl::BoxCollider* own = rb->GetEntity()->GetComponent<fl::BoxCollider>();
    const fl::BoxCollider* theirs = unit.GetComponent<fl::BoxCollider>();
    if (!own || !theirs || !own->Simulated() || !theirs->Simulated()) return false;
    const fl::Box a = own->Bounds(), b = theirs->Bounds();
    const float reach = a.half.x + b.half.x + own->EdgeRadius() + theirs->EdgeRadius();
    const bool over = std::fabs(a.center.x - b.center.x) < reach;
    const float feet = a.Min().y - own->EdgeRadius();
    // A contact is reported a step after the move that made it, and a fast fall can carry the
    // feet past the unit's middle within one move: feet that were over its top two moves ago,
    // at the speed the unit falls, came down on it from above all the same.
    const float fall = std::max(-rb->Velocity().y, fallSpeed) * fl::Time::FixedDeltaTime();
    return over && (feet > b.center.y || feet + 2 * fall > b.Max().y + theirs->EdgeRadius());
}

bool StompingFromAbove(const fl::Entity& stomper, const fl::Entity& unit) {
    for (const VerticalHit* feet : stomper.GetComponentsInChildren<VerticalHit>())
        if (feet->StompsFromAbove(unit)) return true;
    return false;
}

void VerticalHit::OnTriggerEnter(fl::Collider& other) {
    fl::Entity* target = other.GetEntity();
    if (!CollisionLayer.Contains(target->Layer())) return;
    // A carrier's children include its riders: the unit on it must not strike itself.
    if (GetEntity()->IsDescendantOf(target)) return;
    // A head rising into a unit that stomps it from above gives way to the stomp.
    if (topTrigger)
        if (const UnitMain* unit = GetEntity()->GetComponentInParent<UnitMain>())
            if (StompingFromAbove(*target, *unit->GetEntity())) return;
    auto* damagable = FindOnEntityOrChildren<IDamagable>(target);
    if (!damagable) return;
    const bool taken = damagable->Hit(GetEntity());
    UnitJump* jump = GetEntity()->GetComponentInParent<UnitJump>();
    if (!jump) return;
    if (topTrigger && taken) jump->StopJump();
    if (!topTrigger) jump->OnJumpHit();
}

}  // namespace frost
