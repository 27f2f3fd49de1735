// DestructableMisc: a breakable object (a crate, a pot) that bursts into debris when hit.
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "game/shared/shared_types.h"
#include "game/world/debris.h"

namespace frost {

class DestructableMisc : public fl::Component, public IDamagable {
    FL_COMPONENT(DestructableMisc)

public:
    bool Hit(fl::Entity* hit) override;  // taken unless it comes from a unit standing on it

    PieceList groundSmallPiece;
    PieceList groundMediumPiece;
    PieceList groundHugePiece;
    std::array<int, 3> piecesNum{};  // x small, y medium, z large
    // Our addition: a burst sound, played through the object's own UnitSFX when on screen.
    std::string destroySFX;
};

}  // namespace frost
