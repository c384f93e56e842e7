/*
 * Builds audio clips from interleaved float or 16-bit samples and answers questions about them.
 * Both factories go through make(), which checks the format first and then stores every sample as
 * a float. A rejected format still yields a clip, with the reason in error(). The getters also
 * work on a clip that has no data.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>

#include "engine/audio/detail/clip_data.h"

namespace engine {

namespace {

// Returned by reference when a clip has no data, so it must outlive the call.
const std::string kEmpty;

float cleanSample(float s) {
    if (!std::isfinite(s))
        return 0.0f;
    return s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
}

// Returns an empty string when the format is usable. The channel and rate checks come first
// because the later steps divide by both values. For example, 96000 stereo samples at 48000 Hz are
// 48000 frames, or 1 second.
std::string checkFormat(size_t sampleCount, PcmFormat format) {
    if (format.channels != 1 && format.channels != 2)
        return "audio clip: " + std::to_string(format.channels) + " channels (only mono or stereo)";
    if (format.sampleRate < 1000 || format.sampleRate > 384000)
        return "audio clip: sample rate " + std::to_string(format.sampleRate) + " Hz is out of range";
    if (sampleCount % static_cast<size_t>(format.channels) != 0)
        return "audio clip: " + std::to_string(sampleCount) + " samples do not make whole stereo frames";
    const size_t frames = sampleCount / static_cast<size_t>(format.channels);
    const double seconds = static_cast<double>(frames) / format.sampleRate;
    if (seconds > kMaxClipSeconds)
        return "audio clip: " + std::to_string(seconds) + " s is longer than the limit";
    return {};
}

}  // namespace

// Clamps the pitch, then rounds it to hundredths, so 1.234 gives 1.23; NaN and infinity give 1.
float quantizePitch(float pitch) {
    if (!std::isfinite(pitch))
        return 1.0f;
    const float clamped = pitch < kMinPitch ? kMinPitch : (pitch > kMaxPitch ? kMaxPitch : pitch);
    return std::round(clamped * 100.0f) / 100.0f;
}

// At most one span holds samples. If both are empty the count is 0, which passes the format check
// and gives an empty clip without an error.
AudioClip AudioClip::make(std::span<const float> floats, std::span<const int16_t> ints, PcmFormat format,
                          std::string name) {
    auto data = std::make_shared<detail::ClipData>();
    data->name = std::move(name);
    const size_t count = floats.empty() ? ints.size() : floats.size();
    data->error = checkFormat(count, format);
    if (!data->error.empty())
        return AudioClip(std::move(data));
    data->channels = format.channels;
    data->sampleRate = format.sampleRate;
    data->frames = count / static_cast<size_t>(format.channels);
    data->samples.resize(count);
    // Dividing by 32768 maps -32768 to exactly -1 and keeps 32767 just below 1, so only floats
    // need cleaning.
    for (size_t i = 0; i < count; ++i)
        data->samples[i] = floats.empty() ? static_cast<float>(ints[i]) / 32768.0f : cleanSample(floats[i]);
    return AudioClip(std::move(data));
}

AudioClip AudioClip::fromFloat(std::span<const float> interleaved, PcmFormat format, std::string name) {
    return make(interleaved, {}, format, std::move(name));
}

AudioClip AudioClip::fromInt16(std::span<const int16_t> interleaved, PcmFormat format, std::string name) {
    if (interleaved.empty())
        return make(std::span<const float>{}, {}, format, std::move(name));
    return make({}, interleaved, format, std::move(name));
}

bool AudioClip::empty() const {
    return !m_data || m_data->frames == 0;
}
const std::string& AudioClip::error() const {
    return m_data ? m_data->error : kEmpty;
}
const std::string& AudioClip::name() const {
    return m_data ? m_data->name : kEmpty;
}
size_t AudioClip::frames() const {
    return m_data ? m_data->frames : 0;
}
int AudioClip::channels() const {
    return m_data ? m_data->channels : 0;
}
int AudioClip::sampleRate() const {
    return m_data ? m_data->sampleRate : 0;
}

double AudioClip::length() const {
    // Also covers missing data, which the division below would dereference.
    if (empty())
        return 0.0;
    return static_cast<double>(m_data->frames) / m_data->sampleRate;
}

}  // namespace engine
