#include "game/world/ground_tiles_manager.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "engine/tilemap/tilemap.h"
#include "game/units/camera_shake.h"
#include "game/units/unit_jump.h"
#include "game/units/unit_sfx.h"

namespace frost {

FL_DESCRIBE(GroundTilesManager) {
    type.Field("tilemap", &GroundTilesManager::tilemap)
        .Field("touchSFX", &GroundTilesManager::touchSFX)
        .Field("shakeSettings", &GroundTilesManager::shakeSettings)
        .Field("uSFX", &GroundTilesManager::uSFX);
}

void GroundTilesManager::OnStart() {
    if (!uSFX) uSFX = GetEntity()->GetComponent<UnitSFX>();
    if (!tilemap) tilemap = GetEntity()->GetComponent<fl::Tilemap>();
}

void GroundTilesManager::OnCollisionBegin(const fl::Collision& collision) {
    fl::Entity* hero = collision.entity;
    if (!hero || !hero->CompareTag("Player") || collision.contacts.empty()) return;
    fl::Vec2 p = collision.contacts.front().point;
    fl::Vec2 n = collision.contacts.front().normal;
    // The hero's centre is its collider's: hero templates put their pivot at the feet.
    fl::Vec3 pivot = hero->Position();
    fl::Vec2 h{pivot.x, pivot.y};
    if (collision.collider) h = collision.collider->Bounds().center;
    // Above the hero's centre and close to its centre line: the head, not the feet or a side.
    if (!(p.y > h.y && std::fabs(p.x + n.x - h.x) < 0.45f)) return;
    if (auto* jump = hero->GetComponent<UnitJump>()) jump->StopJump();
    if (shakeSettings) CameraShake::ShakeInstance(*shakeSettings);
    if (uSFX) uSFX->PlaySFX(touchSFX, true);
}

}  // namespace frost
