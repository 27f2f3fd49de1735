#include "game/world/debris.h"

#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

namespace frost {

fl::Entity* ThrowPiece(fl::World& world, const PieceList& pieces, fl::Vec3 at) {
    if (pieces.empty()) return nullptr;
    const auto& piece = pieces[static_cast<size_t>(fl::Random::Decoration().Range(0, static_cast<int>(pieces.size())))];
    if (!piece) return nullptr;  // an authored gap in the list
    // Between 30 and 119 degrees every piece leaves upwards, to either side.
    float angle = static_cast<float>(fl::Random::Decoration().Range(30, 120));
    return world.Instantiate(*piece, at, {0, 0, angle});
}

void ThrowPieces(fl::World& world, const PieceList& pieces, int count, fl::Vec3 at) {
    for (int i = 0; i < count; ++i) ThrowPiece(world, pieces, at);
}

}  // namespace frost
