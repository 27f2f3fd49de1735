// Fuzzes the sound bank: events, buses and the synthesis parameters of every sound,
// synthesised at a low rate so each input stays quick.
#include "engine/audio/event_bank.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    try {
        fl::Json j = fl::Assets::ParseJsonText(fuzz::Text(data, size), "bank.json");
        (void)fl::EventBank::FromJson(j, "bank.json", 4000);
    } catch (const fl::LoadError&) {
    }
    return 0;
}
