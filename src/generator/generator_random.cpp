#include "generator/generator_random.h"

#include <atomic>
#include <chrono>

namespace {

uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

GeneratorRandom::GeneratorRandom(uint64_t seed) {
    m_state[0] = splitMix(seed);
    m_state[1] = splitMix(seed);
    if (m_state[0] == 0 && m_state[1] == 0) {
        m_state[0] = 1;  // the all-zero state would only ever give zeros
    }
}

// xorshift128+: plenty for digging caves, and a handful of instructions per draw.
uint64_t GeneratorRandom::nextRaw() {
    uint64_t s1 = m_state[0];
    const uint64_t s0 = m_state[1];
    m_state[0] = s0;
    s1 ^= s1 << 23;
    m_state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return m_state[1] + s0;
}

int GeneratorRandom::Next(int a, int b) {
    if (b <= a) {
        return a;
    }
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    // Multiply-shift maps the high bits onto the range without the bias of a plain modulo
    // worth mentioning for ranges this small.
    const uint64_t r = nextRaw() >> 32;
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>((r * range) >> 32));
}

uint64_t GeneratorRandom::ClockSeed() {
    // Two generations started in the same clock tick must still differ.
    static std::atomic<uint64_t> counter{0};
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    uint64_t x = static_cast<uint64_t>(now) ^ (counter.fetch_add(1, std::memory_order_relaxed) << 48);
    return splitMix(x);
}

uint64_t GeneratorRandom::AttemptSeed(uint64_t seed, uint64_t attempt) {
    uint64_t x = seed ^ (attempt * 0xD1B54A32D192ED03ull);
    return splitMix(x);
}
