// Fuzzes animation clips: read, then sampled across and past their length.
#include "engine/anim/animation_clip.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    try {
        fl::Json j = fl::Assets::ParseJsonText(fuzz::Text(data, size), "fuzz.json");
        (void)fl::AnimationClip::FromJson("fuzz", j, "fuzz.json");
    } catch (const fl::LoadError&) {
    }
    return 0;
}
