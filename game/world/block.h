// Block: the base of the loose blocks that fall, land and break into debris (the ground
// block, the ice blocks). It owns the debris, one template per tile library number, and
// the ground test.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/registry.h"
#include "game/world/debris.h"

namespace fl {
class BoxCollider;
}

namespace frost {

struct CameraShakeSettings;
class UnitSFX;

class Block : public fl::Component {
    FL_COMPONENT(Block)

public:
    // Throws the debris of library number `num`: each size only when its template is set.
    void SpawnProjectiles(int num);
    // A short ray down from each bottom corner at centre height, on `groundLayer`.
    bool IsGrounded() const;

    fl::LayerMask groundLayer;
    PieceList groundSmallPiece;   // by library number
    PieceList groundMediumPiece;  // by library number
    PieceList groundHugePiece;    // by library number
    std::array<int, 3> piecesNum{};
    std::shared_ptr<CameraShakeSettings> shakeSettings;
    std::string destroySFX;
    std::string landSFX;
    fl::BoxCollider* bc = nullptr;
    UnitSFX* uSFX = nullptr;

protected:
    // Finds the collider and sound player when not authored.
    void TakeParts();
    void PlaySFX(const std::string& eventName) const;  // only when on screen
    void Shake() const;
};

}  // namespace frost
