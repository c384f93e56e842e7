#pragma once
// The mixing channels as bookkeeping only (no mixer calls): which channel plays what, until
// when, and which one gives way when all are busy. The real and the null device share it, so
// both keep the same voices and the null device stays a faithful stand-in.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A claim on one channel; it goes stale once the channel is stopped or given to another sound.
struct Voice {
    int channel = -1;
    uint32_t generation = 0;
    bool valid() const { return channel >= 0; }
};

struct VoiceRequest {
    double now = 0.0;
    double duration = 0.0;  // seconds of sound (ignored when looping)
    bool loop = false;
    int priority = 0;  // higher is more important
};

class VoiceTable {
public:
    explicit VoiceTable(int channels);

    int channelCount() const { return static_cast<int>(m_slots.size()); }
    // A free channel, or else the least important busy one (the oldest among equals) if it
    // does not outrank the request; -1 when every busy channel does.
    int pickChannel(double now, int priority) const;
    Voice claim(int channel, const VoiceRequest& request);
    bool owns(Voice voice) const;
    bool isLive(Voice voice, double now) const;
    // Ends the claim (no-op for a stale voice).
    void release(Voice voice);
    void releaseAll();
    int busyCount(double now) const;

private:
    struct Slot {
        uint32_t generation = 0;
        bool claimed = false;
        bool loop = false;
        int priority = 0;
        double start = 0.0;
        double end = 0.0;
    };
    bool busy(const Slot& slot, double now) const { return slot.claimed && (slot.loop || now < slot.end); }

    std::vector<Slot> m_slots;
};

}  // namespace engine
