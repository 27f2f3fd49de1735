// Fuzzes JSON scenes (content/scenes/NAME.json): loaded into a world with the real
// templates, or refused, and a refused scene leaves nothing behind.
#include <cstdlib>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/platform/data_folder.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    // A content folder of our own: the shipped folders linked in, our scene beside theirs.
    static const bool content = [] {
        const std::filesystem::path root = fuzz::Folder() / "content";
        std::filesystem::create_directories(root / "scenes");
        for (auto& f : std::filesystem::directory_iterator(FROSTLEAF_SOURCE_CONTENT))
            if (f.path().filename() != "scenes") std::filesystem::create_symlink(f.path(), root / f.path().filename());
        fl::Assets::SetContentRoot(root.string());
        fl::DataFolder::SetPath((fuzz::Folder() / "data").string());  // menus read and save preferences
        return true;
    }();
    (void)content;
    fuzz::WriteFile("content/scenes/Fuzz.json", fuzz::Text(data, size));
    fl::World world;
    world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
    if (!world.Scenes().LoadSceneNow("Fuzz") && world.EntityCount() != 0) std::abort();
    return 0;
}
