// Fuzzes the pixel-art reader (.px): a file's sprites, or a LoadError naming the line.
#include "engine/render/pixel_art.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    try {
        for (const fl::SpritePtr& s : fl::PixelArt::Parse(fuzz::Text(data, size), "fuzz.px")) (void)s->name;
    } catch (const fl::LoadError&) {
    }
    return 0;
}
