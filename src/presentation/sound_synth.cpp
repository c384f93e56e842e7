/*
 * Mixes tones and filtered noise, sample by sample, into one mono buffer whose length is set at
 * construction. The generators (tone, noise and, through noise, bursts) add to what is already
 * there, so parts may overlap, and whatever would run past the buffer's end is dropped. The
 * shaping calls (drive, normalize, softEdges, makeLoop) rewrite the buffer in place, so they act
 * only on parts mixed in before them. Noise and bursts draw from one shared random state, so
 * adding, removing or reordering such calls changes the noise of those that follow.
 */
#include "presentation/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {
constexpr float kTwoPi = 6.28318530718f;

size_t frameAt(float seconds) {
    return static_cast<size_t>(std::max(0.0f, seconds) * kSampleRate);
}

float wave(Wave w, float phase) {  // phase 0..1
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square:
            return phase < 0.5f ? 0.8f : -0.8f;
        case Wave::Saw:
            return 2.0f * phase - 1.0f;
        case Wave::Triangle:
            return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    }
    return 0.0f;
}

// Moves by equal ratios in equal times, as pitch is heard: 400 to 100 Hz is at 200 Hz for t = 0.5,
// not 250. An end at or below zero has no such ratio, so the path is then a straight line.
float sweep(float from, float to, float t) {  // exponential, t in 0..1
    if (from <= 0.0f || to <= 0.0f)
        return from + (to - from) * t;
    return from * std::pow(to / from, t);
}

// The fraction of the remaining distance a one-pole low-pass moves towards its input per sample.
// The clamp keeps it above 0 and below 1.
float onePoleCoefficient(float cutoff) {
    const float c = std::clamp(cutoff, 20.0f, 0.45f * kSampleRate);
    return 1.0f - std::exp(-kTwoPi * c / kSampleRate);
}
}  // namespace

float Envelope::at(float t, float length) const {
    if (t < 0.0f || t >= length)
        return 0.0f;
    // t is at least 0 here, so an attack of 0 skips this branch and is never divided by.
    if (t < attack)
        return t / attack;
    const float fallStart = std::min(length, attack + hold);
    if (t < fallStart)
        return 1.0f;
    const float span = std::max(1e-4f, length - fallStart);
    const float x = (t - fallStart) / span;  // 0..1
    if (decay <= 0.0f)
        return 1.0f - x;
    // Exponential, pulled down to exactly 0 at the end.
    const float floor = std::exp(-decay);
    // With decay 4 the floor is about 0.018, so halfway down the fall (x = 0.5) the level is
    // (0.135 - 0.018) / 0.982, about 0.12.
    return std::max(0.0f, (std::exp(-decay * x) - floor) / (1.0f - floor));
}

// The + 1 gives seed 0 a non-zero state; from state 0 the shifts and xors in random() would yield
// 0 for ever.
Synth::Synth(float seconds, uint32_t seed) : m_samples(frameAt(seconds)), m_state(seed * 2654435761u + 1u) {}

float Synth::random() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(m_state & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

void Synth::tone(const ToneSpec& s) {
    const size_t begin = frameAt(s.start);
    // A start beyond the buffer makes begin larger than end, and the loop does not run.
    const size_t end = std::min(m_samples.size(), begin + frameAt(s.length));
    float phase = 0.0f;
    for (size_t i = begin; i < end; ++i) {
        const float t = static_cast<float>(i - begin) / kSampleRate;
        float f = sweep(s.freq0, s.freq1, t / s.length);
        if (s.vibratoHz > 0.0f)
            f *= 1.0f + s.vibratoDepth * std::sin(kTwoPi * s.vibratoHz * t);
        // Phase is summed step by step instead of taken as f * t, so a sweep or vibrato bends the
        // pitch without a jump in the wave. Only the fraction is kept, as wave() expects 0..1.
        phase += f / kSampleRate;
        phase -= std::floor(phase);
        float a = s.amp * s.env.at(t, s.length);
        if (s.tremoloHz > 0.0f)
            a *= 1.0f - s.tremoloDepth * 0.5f * (1.0f - std::cos(kTwoPi * s.tremoloHz * t));
        m_samples[i] += a * wave(s.wave, phase);
    }
}

void Synth::noise(const NoiseSpec& s) {
    const size_t begin = frameAt(s.start);
    const size_t end = std::min(m_samples.size(), begin + frameAt(s.length));
    float low = 0.0f, band = 0.0f, high = 0.0f;
    const float hp = s.highpass > 0.0f ? onePoleCoefficient(s.highpass) : 0.0f;
    for (size_t i = begin; i < end; ++i) {
        const float t = static_cast<float>(i - begin) / kSampleRate;
        const float white = 2.0f * random() - 1.0f;
        // A state-variable filter: low-pass with an optional resonant peak.
        const float f = std::min(0.9f, 2.0f * std::sin(3.14159265f *
                                                       std::clamp(sweep(s.cutoff0, s.cutoff1, t / s.length),
                                                                  20.0f, 0.2f * kSampleRate) /
                                                       kSampleRate));
        // Less damping lets the band state ring longer: resonance 0.9 leaves q at 0.1. The two
        // states carry over from sample to sample, so low has to be updated before highPart, and
        // highPart before band.
        const float q = 1.0f - s.resonance;
        low += f * band;
        const float highPart = white - low - q * band;
        band += f * highPart;
        float out = low;
        if (hp > 0.0f) {
            // high follows the slow part of the signal; taking it away leaves what lies above the
            // highpass corner.
            high += hp * (out - high);
            out -= high;
        }
        float a = s.amp * s.env.at(t, s.length);
        if (s.tremoloHz > 0.0f)
            a *= 1.0f - s.tremoloDepth * 0.5f * (1.0f - std::cos(kTwoPi * s.tremoloHz * t));
        m_samples[i] += a * out;
    }
}

void Synth::bursts(float start, float length, float rate, float burstLength, float cutoff, float amp,
                   float jitter) {
    const float period = 1.0f / rate;
    // Rate 10 over 0.5 s gives five bursts, at 0, 0.1, 0.2, 0.3 and 0.4 s; the small margin stops
    // rounding from adding a sixth. The rate must be positive, since it sets the step of this
    // loop.
    for (float t = start; t < start + length - 1e-4f; t += period) {
        // Full jitter moves a burst by at most 0.15 of a period either way.
        const float at = t + jitter * period * 0.3f * (random() - 0.5f);
        NoiseSpec n;
        n.start = std::max(start, at);
        n.length = burstLength;
        n.cutoff0 = cutoff * 1.5f;
        n.cutoff1 = cutoff * 0.5f;
        n.amp = amp * (1.0f - jitter * 0.5f * random());
        n.env = {0.001f, 0.0f, 5.0f};
        noise(n);
    }
}

void Synth::drive(float amount) {
    // Dividing by tanh(amount) keeps an input of 1 at 1 while quieter ones rise: with amount 2,
    // 0.5 becomes about 0.79. An amount of 0 would divide by zero.
    const float norm = std::tanh(amount);
    for (float& x : m_samples)
        x = std::tanh(amount * x) / norm;
}

void Synth::normalize(float peak) {
    float loudest = 0.0f;
    for (float x : m_samples)
        loudest = std::max(loudest, std::fabs(x));
    // A silent buffer has no peak to scale, and near silence would be blown up into noise.
    if (loudest <= 1e-6f)
        return;
    const float g = peak / loudest;
    for (float& x : m_samples)
        x *= g;
}

void Synth::makeLoop(float fade) {
    // At most half the buffer, so that the tail being read never overlaps the head being written.
    const size_t n = std::min(frameAt(fade), m_samples.size() / 2);
    if (n == 0)
        return;
    // Sample 0 becomes exactly the old sample at keep, the one that followed the last sample left
    // after the cut, so the jump back continues the wave. A 1 s buffer with a 0.1 s fade shrinks
    // from 22050 to 19845 samples.
    const size_t keep = m_samples.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(n);
        // Equal-power blend keeps the level steady through the seam.
        m_samples[i] =
            m_samples[i] * std::sin(w * 1.5707963f) + m_samples[keep + i] * std::cos(w * 1.5707963f);
    }
    m_samples.resize(keep);
}

void Synth::softEdges(float seconds) {
    // The default 0.002 s is 44 samples. The outermost sample at each end becomes 0, which on a
    // looping buffer would be heard as a dip at the seam.
    const size_t n = std::min(frameAt(seconds), m_samples.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(n);
        m_samples[i] *= w;
        m_samples[m_samples.size() - 1 - i] *= w;
    }
}

}  // namespace sfx
