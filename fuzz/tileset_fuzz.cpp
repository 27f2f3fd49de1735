// Fuzzes the tileset reader (.tsj): a tileset is read or refused with a LoadError.
#include "engine/tilemap/tile.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    try {
        fl::Json j = fl::Assets::ParseJsonText(fuzz::Text(data, size), "fuzz.tsj");
        auto set = fl::Tileset::FromJson(j, "fuzz.tsj", "fuzz.tsj");
        for (auto& [id, tile] : set->tiles) (void)tile->CollisionBoxes(0xFF);
    } catch (const fl::LoadError&) {
    }
    return 0;
}
