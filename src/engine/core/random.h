#pragma once
// The shared random source. One per engine, seedable, so a seeded run repeats exactly.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { setSeed(seed); }

    void setSeed(uint64_t seed);
    uint32_t nextU32();
    // 0..1 inclusive of both ends, as the engine the game was written for.
    float value();
    // Integer in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    // Float in [min, max].
    float range(float min, float max);
    // A point uniformly inside the unit circle.
    Vec2 insideUnitCircle();

private:
    uint64_t m_state[2] = {};
};

}  // namespace engine
