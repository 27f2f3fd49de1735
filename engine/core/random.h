// The seeded random sources of a run, so headless runs and replays repeat.
//
// Gameplay and decoration draw from streams of their own: how a level is dressed (floor
// items, sprite picks, debris, flickering lights) never moves an enemy, so re-dressing a
// level keeps its replays. Every scene load restarts both streams from the run's seed and
// the level's seed, so a level plays the same whether it was started by itself or reached
// through the menus.
#pragma once

#include <cstdint>
#include <random>
#include <string_view>

namespace fl {

class RandomStream {
public:
    void Seed(uint64_t seed) { engine.seed(seed); }
    // Float range includes both ends.
    float Range(float minInclusive, float maxInclusive);
    // Integer range excludes the upper end (returns min when max <= min).
    int Range(int minInclusive, int maxExclusive);
    float Value();  // 0..1 inclusive

private:
    std::mt19937_64 engine{1};
};

class Random {
public:
    // The run's seed (--seed): both streams restart from it.
    static void Seed(uint64_t seed);
    // A level's seed: both streams restart from it and the run's seed.
    static void SeedLevel(uint64_t levelSeed);
    // The seed of a level that names none: its scene name, hashed (FNV-1a).
    static uint64_t SeedOf(std::string_view sceneName);
    static uint64_t RunSeed();

    static RandomStream& Gameplay();
    static RandomStream& Decoration();

    // Gameplay draws.
    static float Range(float minInclusive, float maxInclusive) { return Gameplay().Range(minInclusive, maxInclusive); }
    static int Range(int minInclusive, int maxExclusive) { return Gameplay().Range(minInclusive, maxExclusive); }
    static float Value() { return Gameplay().Value(); }
};

}  // namespace fl
