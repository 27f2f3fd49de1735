// Fuzzes the Tiled level reader (.tmj) with the real templates and tilesets: any map
// either builds or is refused with a LoadError, and a refused map leaves nothing behind.
#include <cstdlib>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/tilemap/tiled_map_loader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    // Beside the shipped maps' folder layout, so "../tilesets/..." sources resolve.
    static const std::string path = [] {
        std::filesystem::create_directories(fuzz::Folder() / "tilesets");
        for (auto& f : std::filesystem::directory_iterator(std::string(FROSTLEAF_SOURCE_CONTENT) + "/tilesets"))
            std::filesystem::copy(f.path(), fuzz::Folder() / "tilesets" / f.path().filename(),
                                  std::filesystem::copy_options::overwrite_existing);
        return (fuzz::Folder() / "scenes" / "Fuzz.tmj").string();
    }();
    fuzz::WriteFile("scenes/Fuzz.tmj", fuzz::Text(data, size));
    fl::Assets::ClearCache();  // the tilesets are read again each time
    fl::World world;
    world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
    try {
        fl::TiledMapLoader::Load(world, path, "Fuzz");
    } catch (const fl::LoadError&) {
        if (world.EntityCount() != 0) std::abort();
    }
    return 0;
}
