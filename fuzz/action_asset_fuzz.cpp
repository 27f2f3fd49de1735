// Fuzzes input action assets (maps, actions, bindings, composites, interactions).
#include "engine/input/input_actions.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    try {
        auto asset = fl::InputActionAsset::FromJson(fuzz::Text(data, size), "fuzz.json");
    } catch (const fl::LoadError&) {
    }
    return 0;
}
