/*
 * Plays clips and one MIDI piece through SDL_mixer, or only keeps time when no mixer is open. For
 * each sound the voice table picks the channel, and m_playing then holds that channel's samples
 * for as long as the mixer may read them. The null device runs the same table code and skips the
 * SDL calls. Volumes are stored as 0..1 and multiplied by the listener volume when they are sent
 * to the mixer.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/audio/detail/clip_data.h"
#include "engine/audio/detail/mixer_chunk.h"
#include "engine/audio/detail/resample.h"

namespace engine {

float clampVolume(float volume) {
    if (!(volume > 0.0f))
        return 0.0f;  // also NaN
    return volume > 1.0f ? 1.0f : volume;
}

// m_voices must be initialised before the two vectors, which take their size from its channel
// count. The device stays null until the mixer has opened, so each early return leaves an object
// that makes no mixer calls.
AudioDevice::AudioDevice(AudioDeviceOptions options)
    : m_voices(options.channels),
      m_voiceVolumes(static_cast<size_t>(m_voices.channelCount()), 1.0f),
      m_playing(static_cast<size_t>(m_voices.channelCount())) {
    m_musicStatus = "no music: no sound device";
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
        // Undone here and the flag cleared, or the destructor would quit the audio subsystem a
        // second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsAudioInit = false;
        return;
    }
    Mix_AllocateChannels(m_voices.channelCount());
    m_null = false;
    const char* driver = SDL_GetCurrentAudioDriver();
    m_status = std::string("audio driver ") + (driver ? driver : "?");
    openMusic(options.soundFont);
}

// Failing here leaves m_null alone: clips still sound, and only m_musicHeard stays false.
void AudioDevice::openMusic(const std::string& soundFont) {
    // With ec, a path that cannot be examined counts as missing instead of throwing.
    std::error_code ec;
    if (soundFont.empty() || !std::filesystem::is_regular_file(soundFont, ec)) {
        m_musicStatus =
            "no music: the sound font " + soundFont + " is missing (Debian package timgm6mb-soundfont)";
        std::fprintf(stderr, "cavewing: %s\n", m_musicStatus.c_str());
        return;
    }
    Mix_SetSoundFonts(soundFont.c_str());
    if ((Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0) {
        m_musicStatus = std::string("no music: the mixer has no MIDI (") + Mix_GetError() + ")";
        std::fprintf(stderr, "cavewing: %s\n", m_musicStatus.c_str());
        return;
    }
    m_musicHeard = true;
    m_musicStatus = "music through " + soundFont;
}

// Does nothing without a loaded piece, so the null device can call it. It leaves m_music and
// m_musicActive to stopMusic(), so a piece that fails to start is freed and still counted as
// playing.
void AudioDevice::freeMusic() {
    if (!m_mixMusic)
        return;
    Mix_HaltMusic();
    Mix_FreeMusic(static_cast<Mix_Music*>(m_mixMusic));
    m_mixMusic = nullptr;
}

// The timing fields are filled in before the mixer is tried, so isMusicPlaying() answers the same
// whether or not loading succeeds.
void AudioDevice::playMusic(const MusicClip& clip, float volume, bool loop, double now) {
    stopMusic();
    if (clip.empty())
        return;
    m_music = clip;
    m_musicActive = true;
    m_musicLoop = loop;
    m_musicEnd = now + clip.length();
    m_musicVolume = clampVolume(volume);
    if (!m_musicHeard)
        return;
    const auto bytes = clip.bytes();
    // SDL reads the bytes in place. The final 1 hands rw to the loader, which closes it on failure
    // too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Music* music = rw ? Mix_LoadMUSType_RW(rw, MUS_MID, 1) : nullptr;
    if (!music) {
        // Kept as playing for the bookkeeping; said once per piece that fails.
        std::fprintf(stderr, "cavewing: music %s does not play (%s)\n", clip.name().c_str(), Mix_GetError());
        return;
    }
    m_mixMusic = music;
    applyMusicVolume();
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0)
        freeMusic();
}

void AudioDevice::stopMusic() {
    freeMusic();
    m_music = MusicClip{};
    m_musicActive = false;
}

void AudioDevice::setMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    applyMusicVolume();
}

// Music at 0.5 under a listener volume of 0.5 gives 0.25 * 128 = 32 for the mixer.
void AudioDevice::applyMusicVolume() {
    if (m_mixMusic)
        Mix_VolumeMusic(static_cast<int>(std::lround(m_musicVolume * m_listenerVolume * MIX_MAX_VOLUME)));
}

// A looping piece ignores m_musicEnd. Otherwise the end is exclusive: a 10 s piece started at 5
// plays at 14.9 but not at 15.
bool AudioDevice::isMusicPlaying(double now) const {
    return m_musicActive && (m_musicLoop || now < m_musicEnd);
}

AudioDevice::~AudioDevice() {
    if (!m_null) {
        // Order matters: music and channels stop, then m_playing lets go of its chunks, and only
        // then does the mixer close.
        freeMusic();
        Mix_HaltChannel(-1);
        m_playing.clear();
        Mix_CloseAudio();
        if (m_musicHeard)
            Mix_Quit();
    }
    if (m_ownsAudioInit)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::setListenerVolume(float volume) {
    m_listenerVolume = clampVolume(volume);
    if (m_null)
        return;
    applyMusicVolume();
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
        // Made before claim(), so a refused copy returns without claiming the channel. Pitch 1.25
        // becomes key 125; lround absorbs float error that truncation would turn into the key
        // below.
        chunk = detail::mixerChunkFor(*clip.data(), static_cast<int>(std::lround(pitch * 100.0f)));
        if (!chunk)
            return {};
    }
    // The voice lasts length / pitch: a 2 s clip at pitch 0.5 holds its channel for 4 s.
    const Voice voice = m_voices.claim(channel, {now, clip.length() / pitch, params.loop, params.priority});
    m_voiceVolumes[static_cast<size_t>(channel)] = clampVolume(params.volume);
    if (!m_null) {
        // Set before the start, or the first samples would sound at the channel's previous volume.
        applyVolume(channel);
        if (Mix_PlayChannel(channel, chunk->chunk, params.loop ? -1 : 0) < 0) {
            m_voices.release(voice);
            return {};
        }
    }
    // The chunk of a sound that lost this channel is let go only now, after the mixer has switched
    // to the new one.
    m_playing[static_cast<size_t>(channel)] = std::move(chunk);
    return voice;
}

// The ownership test keeps a late stop() from halting a channel that now belongs to another sound.
// The halt comes before reset(), which may free the samples.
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
