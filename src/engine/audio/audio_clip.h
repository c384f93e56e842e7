#pragma once
// A sound the game made: PCM samples (mono or stereo, any sample rate) behind a cheap, shared
// handle. Copies share the samples; the mixer-ready copies (one per pitch) are made on first
// play and kept with the clip. A default clip is "no clip": playing it is silence.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

namespace detail {
struct ClipData;
}

struct PcmFormat {
    int channels = 1;  // 1 (mono) or 2 (stereo, interleaved left/right)
    int sampleRate = 44100;
};

// Pitch is a playback speed factor; it is kept to steps of 0.01 so that the resampled copies
// of a clip stay few.
inline constexpr float kMinPitch = 0.25f;
inline constexpr float kMaxPitch = 4.0f;
float quantizePitch(float pitch);

// Longest clip accepted, so a wrong length cannot make the mixer copies explode.
inline constexpr double kMaxClipSeconds = 600.0;

class AudioClip {
public:
    AudioClip() = default;

    // Samples outside -1..1 are clipped and non-finite ones become silence. A buffer that
    // cannot be a clip (wrong channel count or rate, a partial frame, too long) gives an empty
    // clip whose error() says why.
    static AudioClip fromFloat(std::span<const float> interleaved, PcmFormat format, std::string name = {});
    static AudioClip fromInt16(std::span<const int16_t> interleaved, PcmFormat format, std::string name = {});

    bool empty() const;
    const std::string& error() const;
    const std::string& name() const;
    double length() const;  // seconds
    size_t frames() const;
    int channels() const;
    int sampleRate() const;

    // Same samples (copies of one clip compare equal).
    bool operator==(const AudioClip& other) const { return m_data == other.m_data; }

    // Engine-internal: the shared samples and mixer copies.
    detail::ClipData* data() const { return m_data.get(); }

private:
    explicit AudioClip(std::shared_ptr<detail::ClipData> data) : m_data(std::move(data)) {}
    static AudioClip make(std::span<const float> floats, std::span<const int16_t> ints, PcmFormat format,
                          std::string name);

    std::shared_ptr<detail::ClipData> m_data;
};

}  // namespace engine
