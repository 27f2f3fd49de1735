// The one seeded random source of a run, so headless runs and replays repeat.
#pragma once

#include <cstdint>

namespace fl {

class Random {
public:
    static void Seed(uint64_t seed);
    // Float range includes both ends.
    static float Range(float minInclusive, float maxInclusive);
    // Integer range excludes the upper end (returns min when max <= min).
    static int Range(int minInclusive, int maxExclusive);
    static float Value();  // 0..1 inclusive
};

}  // namespace fl
