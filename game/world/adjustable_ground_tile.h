// The shape of a breakable ground tile: how many layers it shows, which half of its cell
// its ground lies in, and which of its neighbours it joins. Blows peel layers off; the
// shapes are described by AdjustableGroundTile data assets.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/registry.h"
#include "engine/tilemap/tile.h"

namespace frost {

enum class TILEHEIGHT : int32_t { SINGLE = 1, DOUBLE = 2, TRIPLE = 3 };
enum class TILEPOSITION : int32_t { HIGH = 0, LOW = 1 };
enum class TILEDIRECTION : int32_t { SEPARATETILE = 0, LEFTTILE = 1, MIDTILE = 2, RIGHTTILE = 3 };

// One shape of a tile set (content/data/NAME.json): the tile the tilemap draws for it.
struct AdjustableGroundTile {
    FL_RECORD(AdjustableGroundTile)

    fl::TilePtr tile;
    TILEHEIGHT height = TILEHEIGHT::SINGLE;
    TILEPOSITION position = TILEPOSITION::HIGH;
    TILEDIRECTION direction = TILEDIRECTION::SEPARATETILE;
};

}  // namespace frost

template <>
struct fl::EnumNames<frost::TILEHEIGHT> {
    static std::vector<std::pair<const char*, int>> Get() { return {{"SINGLE", 1}, {"DOUBLE", 2}, {"TRIPLE", 3}}; }
};
template <>
struct fl::EnumNames<frost::TILEPOSITION> {
    static std::vector<std::pair<const char*, int>> Get() { return {{"HIGH", 0}, {"LOW", 1}}; }
};
template <>
struct fl::EnumNames<frost::TILEDIRECTION> {
    static std::vector<std::pair<const char*, int>> Get() {
        return {{"SEPARATETILE", 0}, {"LEFTTILE", 1}, {"MIDTILE", 2}, {"RIGHTTILE", 3}};
    }
};
