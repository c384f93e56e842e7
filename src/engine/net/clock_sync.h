#pragma once
// A client's estimate of the server clock. Each ping answer gives one sample: the server's
// time and the round trip it took; the server time is taken as half the round trip before the
// answer arrived. The sample with the shortest round trip among the recent ones is the least
// disturbed by queueing, so that one sets the offset.
#include <array>
#include <cstddef>

namespace engine {

class ClockSync {
public:
    // Starts from a first guess (the server time in the welcome, latency unknown).
    void reset(double offset);
    void addSample(double clientSent, double serverTime, double clientReceived);
    double offset() const { return m_offset; }
    // The round trip of the sample in use, or a negative value before the first sample.
    double roundTrip() const { return m_bestRoundTrip; }
    size_t sampleCount() const { return m_count; }

private:
    struct Sample {
        double offset = 0.0;
        double roundTrip = 0.0;
    };
    static constexpr size_t kWindow = 8;
    std::array<Sample, kWindow> m_samples{};
    size_t m_count = 0;
    size_t m_next = 0;
    double m_offset = 0.0;
    double m_bestRoundTrip = -1.0;
};

}  // namespace engine
