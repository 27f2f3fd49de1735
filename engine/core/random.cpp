/*
 * Draws all its values from one shared 64-bit Mersenne Twister that starts at seed 1, so the same
 * seed and the same order of calls repeat the same values.
 */
#include "engine/core/random.h"

#include <random>

namespace fl {
namespace {

std::mt19937_64& Engine() {
    static std::mt19937_64 engine(1);
    return engine;
}

// 24 random bits mapped onto [0, 1] so both ends can come out.
float Unit() { return static_cast<float>(Engine()() >> 40) / static_cast<float>((1u << 24) - 1); }

}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

float Random::Value() { return Unit(); }

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Unit();
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns before drawing, so an empty range does not advance the engine, and the modulus below
    // is never zero.
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return minInclusive + static_cast<int>(Engine()() % span);
}

}  // namespace fl
