// Fuzzes the sprite-atlas reader (a JSON list of rectangles on a PNG): the shipped images
// lie beside the fuzzed file, so the shipped atlases are the seeds.
#include "engine/render/sprite.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const bool images = [] {
        std::filesystem::create_directories(fuzz::Folder() / "sprites");
        for (auto& f : std::filesystem::directory_iterator(std::string(FROSTLEAF_SOURCE_CONTENT) + "/sprites"))
            if (f.path().extension() == ".png")
                std::filesystem::copy(f.path(), fuzz::Folder() / "sprites" / f.path().filename(),
                                      std::filesystem::copy_options::overwrite_existing);
        return true;
    }();
    (void)images;
    const std::string path = fuzz::WriteFile("sprites/fuzz.json", fuzz::Text(data, size));
    try {
        for (const fl::SpritePtr& s : fl::Sprites::LoadAtlas(path)) (void)s->rect;
    } catch (const fl::LoadError&) {
    }
    return 0;
}
