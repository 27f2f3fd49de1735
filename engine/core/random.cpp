/*
 * Draws repeatable random numbers from two separate engines, one for gameplay and one for
 * decoration. Seed stores the run's seed and restarts both; SeedLevel combines that stored seed
 * with the level's, so Seed has to come first for a level to depend on the run.
 */
#include "engine/core/random.h"

namespace fl {
namespace {

uint64_t runSeed = 1;

// splitmix64: neighbouring seeds give unrelated streams.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

constexpr uint64_t kGameplay = 1, kDecoration = 2;

}  // namespace

// 24 random bits mapped onto [0, 1] so both ends can come out.
float RandomStream::Value() { return static_cast<float>(engine() >> 40) / static_cast<float>((1u << 24) - 1); }

float RandomStream::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    // An empty range returns early, which also keeps the modulo below from dividing by zero.
    // Range(3, 7) has span 4, so remainders 0 to 3 give 3 to 6.
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return minInclusive + static_cast<int>(engine() % span);
}

RandomStream& Random::Gameplay() {
    static RandomStream stream;
    return stream;
}

RandomStream& Random::Decoration() {
    static RandomStream stream;
    return stream;
}

void Random::Seed(uint64_t seed) {
    runSeed = seed;
    Gameplay().Seed(seed);
    Decoration().Seed(Mix(seed ^ kDecoration));
}

void Random::SeedLevel(uint64_t levelSeed) {
    const uint64_t base = Mix(runSeed) ^ Mix(levelSeed);
    // The differing constants give the two streams different seeds from one base.
    Gameplay().Seed(Mix(base ^ kGameplay));
    Decoration().Seed(Mix(base ^ kDecoration));
}

uint64_t Random::SeedOf(std::string_view sceneName) {
    uint64_t h = 0xcbf29ce484222325ull;
    // Unsigned, so bytes above 127 are not sign-extended into the hash.
    for (unsigned char c : sceneName) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t Random::RunSeed() { return runSeed; }

}  // namespace fl
