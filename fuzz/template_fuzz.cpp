// Fuzzes entity templates: read, then built into a world (every component type the game
// registers can be named), or refused with a LoadError.
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fl::World world;
    world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
    try {
        fl::Json j = fl::Assets::ParseJsonText(fuzz::Text(data, size), "Fuzz.json");
        auto t = fl::Template::FromJson("Fuzz", j, "Fuzz.json");
        fl::Entity* e = t->Build(world, nullptr);
        world.CreateAndEnable(e);
        world.Frame(1.0f / 60);
    } catch (const fl::LoadError&) {
    }
    return 0;
}
