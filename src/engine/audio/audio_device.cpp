#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/audio/detail/clip_data.h"
#include "engine/audio/detail/mixer_chunk.h"
#include "engine/audio/detail/resample.h"

namespace engine {

float clampVolume(float volume) {
    if (!(volume > 0.0f))
        return 0.0f;  // also NaN
    return volume > 1.0f ? 1.0f : volume;
}

AudioDevice::AudioDevice(AudioDeviceOptions options)
    : m_voices(options.channels),
      m_voiceVolumes(static_cast<size_t>(m_voices.channelCount()), 1.0f),
      m_playing(static_cast<size_t>(m_voices.channelCount())) {
    if (options.forceNull) {
        m_status = "silent: asked for no sound";
        return;
    }
    // The mixer is one per process; a second device would fight the first over its channels.
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        m_status = "silent: the mixer is already open";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_status = std::string("silent: no audio (") + SDL_GetError() + ")";
        return;
    }
    m_ownsAudioInit = true;
    // No format changes allowed: SDL converts to the card, and every clip copy stays valid.
    if (Mix_OpenAudioDevice(detail::kMixerRate, AUDIO_S16SYS, detail::kMixerChannels, 1024, nullptr, 0) !=
        0) {
        m_status = std::string("silent: the mixer did not open (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsAudioInit = false;
        return;
    }
    Mix_AllocateChannels(m_voices.channelCount());
    m_null = false;
    const char* driver = SDL_GetCurrentAudioDriver();
    m_status = std::string("audio driver ") + (driver ? driver : "?");
}

AudioDevice::~AudioDevice() {
    if (!m_null) {
        Mix_HaltChannel(-1);
        m_playing.clear();
        Mix_CloseAudio();
    }
    if (m_ownsAudioInit)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::setListenerVolume(float volume) {
    m_listenerVolume = clampVolume(volume);
    if (m_null)
        return;
    for (int ch = 0; ch < channelCount(); ++ch)
        applyVolume(ch);
}

void AudioDevice::applyVolume(int channel) {
    const float v = m_voiceVolumes[static_cast<size_t>(channel)] * m_listenerVolume;
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

Voice AudioDevice::play(const AudioClip& clip, const PlayParams& params, double now) {
    if (clip.empty())
        return {};
    const float pitch = quantizePitch(params.pitch);
    const int channel = m_voices.pickChannel(now, params.priority);
    if (channel < 0)
        return {};

    std::shared_ptr<detail::MixerChunk> chunk;
    if (!m_null) {
        chunk = detail::mixerChunkFor(*clip.data(), static_cast<int>(std::lround(pitch * 100.0f)));
        if (!chunk)
            return {};
    }
    const Voice voice = m_voices.claim(channel, {now, clip.length() / pitch, params.loop, params.priority});
    m_voiceVolumes[static_cast<size_t>(channel)] = clampVolume(params.volume);
    if (!m_null) {
        applyVolume(channel);
        if (Mix_PlayChannel(channel, chunk->chunk, params.loop ? -1 : 0) < 0) {
            m_voices.release(voice);
            return {};
        }
    }
    m_playing[static_cast<size_t>(channel)] = std::move(chunk);
    return voice;
}

void AudioDevice::stop(Voice voice) {
    if (!m_voices.owns(voice))
        return;
    if (!m_null)
        Mix_HaltChannel(voice.channel);
    m_voices.release(voice);
    m_playing[static_cast<size_t>(voice.channel)].reset();
}

void AudioDevice::stopAll() {
    if (!m_null)
        Mix_HaltChannel(-1);
    m_voices.releaseAll();
    for (auto& p : m_playing)
        p.reset();
}

void AudioDevice::setVolume(Voice voice, float volume) {
    if (!m_voices.owns(voice))
        return;
    m_voiceVolumes[static_cast<size_t>(voice.channel)] = clampVolume(volume);
    if (!m_null)
        applyVolume(voice.channel);
}

}  // namespace engine
