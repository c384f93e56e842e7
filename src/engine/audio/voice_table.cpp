/*
 * Keeps one slot per channel and decides who may use it. A caller asks pickChannel for a channel,
 * then passes it to claim, which returns the voice to test and release later. Time comes from the
 * caller, so a sound that has run out frees its channel with no call at all.
 */
#include "engine/audio/voice_table.h"

namespace engine {

// At least one slot, because pickChannel indexes its victim after the loop.
VoiceTable::VoiceTable(int channels) : m_slots(static_cast<std::size_t>(channels > 0 ? channels : 1)) {}

int VoiceTable::pickChannel(double now, int priority) const {
    int victim = -1;
    for (int i = 0; i < channelCount(); ++i) {
        const Slot& s = m_slots[static_cast<std::size_t>(i)];
        if (!busy(s, now))
            return i;
        if (victim < 0)
            victim = i;
        const Slot& v = m_slots[static_cast<std::size_t>(victim)];
        // With priorities 2, 1, 1 and starts 0, 5, 3 the victim moves from 0 to 1 to 2. A request
        // of priority 1 then gets channel 2, one of priority 0 gets -1.
        if (s.priority < v.priority || (s.priority == v.priority && s.start < v.start))
            victim = i;
    }
    return m_slots[static_cast<std::size_t>(victim)].priority <= priority ? victim : -1;
}

Voice VoiceTable::claim(int channel, const VoiceRequest& request) {
    if (channel < 0 || channel >= channelCount())
        return {};
    Slot& s = m_slots[static_cast<std::size_t>(channel)];
    // A new number makes voices from earlier claims on this channel fail owns().
    ++s.generation;
    s.claimed = true;
    s.loop = request.loop;
    s.priority = request.priority;
    s.start = request.now;
    s.end = request.now + request.duration;
    return {channel, s.generation};
}

bool VoiceTable::owns(Voice voice) const {
    if (voice.channel < 0 || voice.channel >= channelCount())
        return false;
    const Slot& s = m_slots[static_cast<std::size_t>(voice.channel)];
    return s.claimed && s.generation == voice.generation;
}

bool VoiceTable::isLive(Voice voice, double now) const {
    return owns(voice) && busy(m_slots[static_cast<std::size_t>(voice.channel)], now);
}

void VoiceTable::release(Voice voice) {
    if (owns(voice))
        m_slots[static_cast<std::size_t>(voice.channel)].claimed = false;
}

void VoiceTable::releaseAll() {
    for (Slot& s : m_slots)
        s.claimed = false;
}

int VoiceTable::busyCount(double now) const {
    int n = 0;
    for (const Slot& s : m_slots)
        n += busy(s, now) ? 1 : 0;
    return n;
}

}  // namespace engine
