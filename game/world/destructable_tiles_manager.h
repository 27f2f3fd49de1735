// DestructableTilesManager: a tilemap whose tiles simply vanish under a blow, with debris
// and a sound. Every blow throws its debris, even on a cell already empty.
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "game/shared/shared_types.h"
#include "game/world/debris.h"

namespace fl {
class Tilemap;
}

namespace frost {

class UnitSFX;

class DestructableTilesManager : public fl::Component, public IDamagable {
    FL_COMPONENT(DestructableTilesManager)

public:
    bool Hit(fl::Entity* hit) override;  // always taken

    fl::Tilemap* tilemap = nullptr;
    std::string destroySFX;
    PieceList groundSmallPiece;
    PieceList groundMediumPiece;
    PieceList groundHugePiece;
    std::array<int, 3> piecesNum{};  // x small, y medium, z large
    UnitSFX* uSFX = nullptr;

protected:
    void OnStart() override;
};

}  // namespace frost
