/*
 * Gives blocks a ground test, debris, sound and camera shake. TakeParts looks up the collider and
 * sound player, so it has to run before IsGrounded or PlaySFX unless both are already set. Without
 * them the ground test answers false and the sound call does nothing.
 */
#include "game/world/block.h"

#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "game/units/camera_shake.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(Block) {
    type.Field("groundLayer", &Block::groundLayer)
        .Field("groundSmallPiece", &Block::groundSmallPiece)
        .Field("groundMediumPiece", &Block::groundMediumPiece)
        .Field("groundHugePiece", &Block::groundHugePiece)
        .Field("piecesNum", &Block::piecesNum)
        .Field("shakeSettings", &Block::shakeSettings)
        .Field("destroySFX", &Block::destroySFX)
        .Field("landSFX", &Block::landSFX)
        .Field("bc", &Block::bc)
        .Field("uSFX", &Block::uSFX);
}

void Block::TakeParts() {
    if (!bc) bc = GetEntity()->GetComponent<fl::BoxCollider>();
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
}

void Block::PlaySFX(const std::string& eventName) const {
    if (uSFX) uSFX->PlaySFX(eventName, true);
}

void Block::Shake() const {
    if (shakeSettings) CameraShake::ShakeInstance(*shakeSettings);
}

void Block::SpawnProjectiles(int num) {
    fl::World& world = *GetWorld();
    fl::Vec3 at = GetEntity()->Position();
    // Each list is checked on its own, so a number outside it or an empty slot skips that size
    // alone.
    auto each = [&](const PieceList& list, int count) {
        if (num < 0 || num >= static_cast<int>(list.size()) || !list[static_cast<size_t>(num)]) return;
        for (int i = 0; i < count; ++i)
            world.Instantiate(*list[static_cast<size_t>(num)], at, {0, 0, static_cast<float>(fl::Random::Decoration().Range(30, 120))});
    };
    each(groundSmallPiece, piecesNum[0]);
    each(groundMediumPiece, piecesNum[1]);
    each(groundHugePiece, piecesNum[2]);
}

bool Block::IsGrounded() const {
    auto* physics = fl::PhysicsWorld::Of(GetWorld());
    if (!bc || !physics) return false;
    fl::Box b = bc->Bounds();
    fl::Vec2 size = b.Size();
    // Measured from centre height: a height of 1 and an edge radius of 0.05 give 0.5 + 0.05 + 0.1
    // = 0.65, so the ray ends 0.1 past the rounded bottom.
    float length = size.y / 2 + bc->EdgeRadius() + 0.1f;
    const fl::Entity* self = GetEntity();
    for (float side : {1.0f, -1.0f}) {
        fl::Vec2 from{b.center.x + side * size.x / 2, b.center.y};
        // The rays start on the block's own edge: its own colliders are not ground.
        for (const fl::RaycastHit& hit : physics->RaycastAll(from, {0, -1}, length, groundLayer)) {
            fl::Entity* e = hit.collider->GetEntity();
            // Whatever hangs under the block, or carries it as a parent, does not count as ground;
            // the loop goes on to the next hit.
            if (e != self && !e->IsDescendantOf(self) && !self->IsDescendantOf(e)) return true;
        }
    }
    return false;
}

}  // namespace frost
