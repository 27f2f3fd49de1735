// Fuzzes kept runs of the ghost: a run read is written again and reads back the same.
#include <cstdlib>

#include "engine/core/registry.h"
#include "fuzz/fuzz_support.h"
#include "game/run/ghost_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    frost::GhostTrack track;
    try {
        track = frost::GhostTrack::Parse(fuzz::Text(data, size), "fuzz.ghost");
    } catch (const fl::LoadError&) {
        return 0;
    }
    frost::GhostTrack again = frost::GhostTrack::Parse(track.Format(), "rewritten");
    if (again.level != track.level || again.hero != track.hero || again.time != track.time ||
        again.frames != track.frames)
        std::abort();
    return 0;
}
