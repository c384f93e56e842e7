#pragma once
// The cave generator's own random source: small, fast, and reproducible from a seed, so a
// generation needs nothing shared and a test can replay one.
#include <cstdint>

class GeneratorRandom {
public:
    explicit GeneratorRandom(uint64_t seed);

    // A uniform int in [a, b); a when the range is empty.
    int Next(int a, int b);

    // A seed from the high-resolution clock, different for calls in quick succession.
    static uint64_t ClockSeed();
    // The seed of attempt `attempt` of a generation seeded with `seed`: well spread, so that
    // neighbouring attempts do not start alike.
    static uint64_t AttemptSeed(uint64_t seed, uint64_t attempt);

private:
    uint64_t nextRaw();
    uint64_t m_state[2];
};
