#include "game/units/blow_direction.h"

#include "engine/core/entity.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game/units/unit_state.h"

namespace frost {

bool IsBlowFromAbove(const fl::Entity* hitter, const fl::BoxCollider* box) {
    if (!hitter || !box) return false;
    // Projectiles and shells fly on their own bodies and may strike from any side.
    if (hitter->GetComponent<fl::Body>()) return false;
    const fl::Body* carrier = hitter->GetComponentInParent<fl::Body>();
    if (!carrier) return false;
    const fl::Entity* unit = carrier->GetEntity();
    // A falling block's own feet still smash what it lands on.
    if (!unit->GetComponent<UnitState>()) return false;
    if (unit == box->GetEntity() || box->GetEntity()->IsDescendantOf(unit)) return false;
    float feet = unit->Position().y;
    if (const auto* own = unit->GetComponent<fl::BoxCollider>()) {
        fl::Box b = own->Bounds();
        feet = b.center.y - b.half.y - own->EdgeRadius();
    }
    return feet > box->Bounds().center.y;
}

}  // namespace frost
