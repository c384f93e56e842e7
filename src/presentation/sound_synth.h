#pragma once
// A small synthesiser for the game's sound effects: a buffer of mono samples that tones, noise
// and envelopes are mixed into. Deterministic: the same calls with the same seed give the same
// samples on every machine.
#include <cstdint>
#include <vector>

namespace sfx {

inline constexpr int kSampleRate = 22050;

enum class Wave { Sine, Square, Saw, Triangle };

// Amplitude over a sound's life: a linear rise, a hold, then an exponential fall to silence at
// the end of its length (decay = how many e-foldings the fall takes; 0 is a linear fade).
struct Envelope {
    float attack = 0.005f;
    float hold = 0.0f;
    float decay = 4.0f;
    float at(float t, float length) const;
};

struct ToneSpec {
    Wave wave = Wave::Sine;
    float start = 0.0f;    // seconds into the buffer
    float length = 0.5f;   // seconds
    float freq0 = 440.0f;  // Hz at the start...
    float freq1 = 440.0f;  // ...sweeping exponentially to this at the end
    float amp = 0.5f;
    Envelope env;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency
    float tremoloHz = 0.0f;
    float tremoloDepth = 0.0f;  // 0..1
};

struct NoiseSpec {
    float start = 0.0f;
    float length = 0.5f;
    float cutoff0 = 4000.0f;  // low-pass corner, Hz, sweeping to...
    float cutoff1 = 4000.0f;
    float highpass = 0.0f;  // Hz; 0 keeps the lows
    float amp = 0.5f;
    Envelope env;
    float tremoloHz = 0.0f;
    float tremoloDepth = 0.0f;
    float resonance = 0.0f;  // 0..0.95: a ringing peak at the corner
};

class Synth {
public:
    Synth(float seconds, uint32_t seed);

    void tone(const ToneSpec& part);
    void noise(const NoiseSpec& part);
    // Short bursts of noise at a steady rate (gunfire, sputter); gaps jitter by jitter (0..1).
    void bursts(float start, float length, float rate, float burstLength, float cutoff, float amp,
                float jitter);
    // Soft saturation: louder parts squashed, never past full scale.
    void drive(float amount);
    // Scales the loudest sample to peak (0..1).
    void normalize(float peak);
    // Makes the buffer loop without a click: the last fade seconds are blended into the start
    // and cut off, so the end runs on into the beginning.
    void makeLoop(float fade);
    // Fades the first and last few milliseconds so a one-shot starts and stops cleanly.
    void softEdges(float seconds = 0.002f);

    std::vector<float>& samples() { return m_samples; }
    float random();  // 0..1

private:
    std::vector<float> m_samples;
    uint32_t m_state;
};

}  // namespace sfx
