// Fuzzes replay files: a replay read is written again and reads back the same.
#include <cmath>
#include <cstdlib>

#include "engine/core/registry.h"
#include "engine/input/input_replay.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fl::InputReplay replay;
    try {
        replay = fl::InputReplay::Parse(fuzz::Text(data, size), "fuzz.replay");
    } catch (const fl::LoadError&) {
        return 0;
    }
    // Checked before the round trip because NaN never equals itself, so the value comparison below
    // would blame the writer for it.
    for (const auto& e : replay.entries)
        if (!std::isfinite(e.value.x) || !std::isfinite(e.value.y)) std::abort();
    // Outside the try on purpose of the test: a LoadError on text that Format produced escapes and
    // counts as a finding.
    fl::InputReplay again = fl::InputReplay::Parse(replay.Format(), "rewritten");
    // Equal sizes must be settled first, as the loop indexes both lists with one counter.
    if (again.entries.size() != replay.entries.size() || again.endFrame != replay.endFrame) std::abort();
    for (size_t i = 0; i < again.entries.size(); ++i) {
        const auto &a = again.entries[i], &b = replay.entries[i];
        if (a.frame != b.frame || a.layout != b.layout || a.control != b.control || !(a.value == b.value)) std::abort();
    }
    return 0;
}
