// Fuzzes the handheld level packs (the level pages' "levelsPack" list): each pack's title
// and the levels asset it names, loaded from the real content, or a LoadError.
#include "fuzz/fuzz_support.h"
#include "game/progress/level_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fuzz::ReadAsValue<std::vector<frost::LevelPack>>(fuzz::Text(data, size), "levelsPack.json");
    return 0;
}
