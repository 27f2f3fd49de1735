#include "game/units/unit_vfx.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"

namespace frost {

FL_DESCRIBE(UnitVFX) {}

void UnitVFX::SpawnVFX(const fl::Template* vfx, int dir, bool child, float xOffset, float yOffset) {
    if (!vfx) return;  // an authored effect may be left empty
    fl::Entity* unit = GetEntity();
    fl::Vec3 p = unit->Position();
    fl::Entity* fx = GetWorld()->Instantiate(*vfx, {p.x + dir * xOffset, p.y + yOffset, p.z}, {0, 0, 0});
    if (!fx) return;  // the template failed to build; the loader has logged why
    // Mirrored by scale; y and z take the template's x scale.
    float s = fx->LocalScale().x;
    fx->SetLocalScale({s * dir, s, s});
    if (child) fx->SetParent(unit, true);
}

}  // namespace frost
