// Fuzzes the build list (build.json) and the project settings (project.json: layer
// names and the modules' sections), both read from a content folder of their own.
#include "engine/core/layers.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    std::string text = fuzz::Text(data, size);
    fl::World world;
    {
        fuzz::WriteFile("content/build.json", text);
        fl::Assets::SetContentRoot((fuzz::Folder() / "content").string());
        world.Scenes().LoadBuildList();
        const auto& names = world.Scenes().BuildList();
        for (size_t i = 0; i < names.size() && i < 64; ++i) (void)world.Scenes().CanLoad(names[i]);
        fl::Assets::SetContentRoot(FROSTLEAF_SOURCE_CONTENT);
    }
    try {
        fl::Json settings = fl::Assets::ParseJsonText(text, "project.json");
        fl::ProjectSettings::Set(settings);
        if (settings.is_object() && settings.contains("physics"))
            (void)fl::PhysicsSettings::FromJson(settings["physics"], "project.json");
    } catch (const fl::LoadError&) {
    }
    fl::Layers::ResetToDefaults();
    return 0;
}
