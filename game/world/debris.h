// Debris: pieces of ground, wood or ice thrown when something breaks. Each piece is a
// template carrying GroundProjectile, which flies off along the angle it was turned by.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace fl {
class Entity;
class Template;
class World;
}  // namespace fl

namespace frost {

using PieceList = std::vector<std::shared_ptr<fl::Template>>;

// A piece chosen uniformly from `pieces`, turned about the view axis by 30..119 whole
// degrees; null when the list is empty.
fl::Entity* ThrowPiece(fl::World& world, const PieceList& pieces, fl::Vec3 at);
void ThrowPieces(fl::World& world, const PieceList& pieces, int count, fl::Vec3 at);

}  // namespace frost
