#pragma once
// How different two sounds are, as a listener would judge it roughly: each clip becomes a
// coarse spectrogram (24 bands from 60 Hz to 10 kHz on a log scale, over 8 equal stretches of
// its length, in dB) plus its length; the distance of two clips is the root-mean-square of the
// differences of those numbers, in dB (the length counts as 20 dB per doubling).
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace sound_fingerprint {

inline constexpr int kBands = 24;
inline constexpr int kStretches = 8;
inline constexpr int kFrame = 512;

inline void fft(std::vector<std::complex<float>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const float ang = -6.2831853f / static_cast<float>(len);
        const std::complex<float> w(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> wn(1.0f, 0.0f);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

struct Fingerprint {
    std::vector<float> db;  // kStretches x kBands
    float lengthDb = 0.0f;
};

inline Fingerprint make(const std::vector<float>& samples, int rate) {
    // Band energies of each frame.
    std::vector<std::vector<float>> frames;
    std::vector<std::complex<float>> buf(kFrame);
    for (size_t start = 0; start + kFrame / 2 <= samples.size() || frames.empty(); start += kFrame / 2) {
        for (int i = 0; i < kFrame; ++i) {
            const size_t at = start + static_cast<size_t>(i);
            const float hann = 0.5f - 0.5f * std::cos(6.2831853f * static_cast<float>(i) / kFrame);
            buf[static_cast<size_t>(i)] = at < samples.size() ? samples[at] * hann : 0.0f;
        }
        fft(buf);
        std::vector<float> bands(kBands, 1e-9f);
        for (int bin = 1; bin < kFrame / 2; ++bin) {
            const float hz = static_cast<float>(bin) * static_cast<float>(rate) / kFrame;
            const float x = std::log(hz / 60.0f) / std::log(10000.0f / 60.0f);
            const int band = std::clamp(static_cast<int>(x * kBands), 0, kBands - 1);
            bands[static_cast<size_t>(band)] += std::norm(buf[static_cast<size_t>(bin)]);
        }
        frames.push_back(std::move(bands));
        if (start + kFrame / 2 > samples.size())
            break;
    }
    Fingerprint f;
    f.db.assign(kStretches * kBands, 0.0f);
    for (int s = 0; s < kStretches; ++s) {
        const size_t from = frames.size() * static_cast<size_t>(s) / kStretches;
        const size_t to = std::max(from + 1, frames.size() * static_cast<size_t>(s + 1) / kStretches);
        for (int b = 0; b < kBands; ++b) {
            float e = 0.0f;
            for (size_t k = from; k < to && k < frames.size(); ++k)
                e += frames[k][static_cast<size_t>(b)];
            const float db = 10.0f * std::log10(e / static_cast<float>(to - from));
            f.db[static_cast<size_t>(s * kBands + b)] = std::max(db, -60.0f);
        }
    }
    f.lengthDb =
        20.0f * std::log2(std::max(1.0f, static_cast<float>(samples.size())) / static_cast<float>(rate));
    return f;
}

inline float distance(const Fingerprint& a, const Fingerprint& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.db.size(); ++i)
        sum += (a.db[i] - b.db[i]) * (a.db[i] - b.db[i]);
    sum += (a.lengthDb - b.lengthDb) * (a.lengthDb - b.lengthDb);
    return static_cast<float>(std::sqrt(sum / static_cast<double>(a.db.size() + 1)));
}

}  // namespace sound_fingerprint
