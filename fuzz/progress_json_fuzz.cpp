// Fuzzes the JSON reader of the level assets: bad text is refused with the target
// unchanged; accepted text, written again, reads back to the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/progress/level_json.h"

namespace {

template <class T>
void Check(const std::string& text, frost::UNKNOWNMEMBERS unknown) {
    T levels;
    const T untouched = levels;
    try {
        frost::OverwriteFromJsonText(text, levels, "fuzz", unknown);
    } catch (const fl::LoadError&) {
        if (!(levels == untouched)) std::abort();
        return;
    }
    T again;
    frost::OverwriteFromJsonText(frost::ToJsonText(levels), again, "rewrite", frost::UNKNOWNMEMBERS::REJECT);
    if (!(again == levels)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Check<frost::LevelsPC>(text, frost::UNKNOWNMEMBERS::IGNORE);
    Check<frost::LevelsPC>(text, frost::UNKNOWNMEMBERS::REJECT);
    Check<frost::LevelsMobile>(text, frost::UNKNOWNMEMBERS::IGNORE);
    Check<frost::LevelsMobile>(text, frost::UNKNOWNMEMBERS::REJECT);  // the handheld levels file, as the game reads it
    return 0;
}
