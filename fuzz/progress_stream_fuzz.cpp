// Fuzzes the progress file reader: any bytes must be refused with a reason or decode to a
// text that survives our own writer; decoded text goes on to the JSON reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/progress/level_json.h"
#include "game/progress/string_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string text, error;
    if (!frost::StringStream::Decode(bytes, text, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::string again;
    if (!frost::StringStream::Decode(frost::StringStream::Encode(text), again, error) || again != text) std::abort();
    frost::LevelsPC levels;
    try {
        frost::OverwriteFromJsonText(text, levels, "fuzz");
    } catch (const fl::LoadError&) {
    }
    return 0;
}
