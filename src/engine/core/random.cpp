/*
 * Expands one seed into two state words and derives every other kind of draw from nextU32. Each
 * draw advances the state, so a repeatable run needs the same calls in the same order.
 */
#include "engine/core/random.h"

#include <cmath>

namespace engine {

namespace {
uint64_t splitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::setSeed(uint64_t seed) {
    // splitMix64 advances the local seed through its reference, so the second word differs from
    // the first and the state cannot be all zero, where the generator would stick.
    m_state[0] = splitMix64(seed);
    m_state[1] = splitMix64(seed);
}

// xoroshiro128+: small, fast and good enough for gameplay randomness.
uint32_t Random::nextU32() {
    const uint64_t s0 = m_state[0];
    uint64_t s1 = m_state[1];
    const uint64_t result = s0 + s1;
    s1 ^= s0;
    m_state[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    m_state[1] = (s1 << 37) | (s1 >> 27);
    return static_cast<uint32_t>(result >> 32);
}

float Random::value() {
    return static_cast<float>(nextU32() / 4294967295.0);
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    // Widened first, since the difference of two ints can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Scales the draw without a division: for range(0, 10), a draw of 2^31 gives 5.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(nextU32()) * span) >> 32));
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

Vec2 Random::insideUnitCircle() {
    const float angle = range(0.0f, 2.0f * kPi);
    // The square root evens out the density, as area grows with the radius squared.
    const float radius = std::sqrt(value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

}  // namespace engine
