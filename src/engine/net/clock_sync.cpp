/*
 * Keeps a ring of the last kWindow samples and rescans it on each new one, so even the best sample
 * stops counting once the eighth newer one overwrites it.
 */
#include "engine/net/clock_sync.h"

#include <algorithm>

namespace engine {

void ClockSync::reset(double offset) {
    m_offset = offset;
    m_count = 0;
    m_next = 0;
    m_bestRoundTrip = -1.0;
}

void ClockSync::addSample(double clientSent, double serverTime, double clientReceived) {
    const double roundTrip = clientReceived - clientSent;
    if (roundTrip < 0.0)
        return;  // not an answer to a ping of ours
    // Sent at 10.0, answered with 50.0, received at 10.2: offset 50.1 - 10.2 = 39.9.
    m_samples[m_next] = {serverTime + roundTrip * 0.5 - clientReceived, roundTrip};
    m_next = (m_next + 1) % kWindow;
    m_count = std::min(m_count + 1, kWindow);
    const Sample* best = &m_samples[0];
    for (size_t i = 1; i < m_count; ++i)
        if (m_samples[i].roundTrip < best->roundTrip)
            best = &m_samples[i];
    m_offset = best->offset;
    m_bestRoundTrip = best->roundTrip;
}

}  // namespace engine
