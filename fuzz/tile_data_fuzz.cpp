// Fuzzes the shaped tiles' data records (content/data/tiles/...): the tile they name in the
// real tilesets and its height, position and direction, or a LoadError.
#include "fuzz/fuzz_support.h"
#include "game/world/adjustable_ground_tile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fuzz::ReadAsValue<frost::AdjustableGroundTile>(fuzz::Text(data, size), "tile.json");
    return 0;
}
