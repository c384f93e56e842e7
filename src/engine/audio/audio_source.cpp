/*
 * Turns a component's settings into voices on the AudioDevice and remembers them as one main sound
 * plus a small ring of one-shots. start() fills a Sound, sounding() asks the device or the clock
 * whether it still runs, and halt() clears it. Volume, spatial and range changes go through
 * applyVolumes(), while pitch, loop and priority are read only when a sound starts.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {

// NaN, infinite and negative distances become 0.
float cleanDistance(float d) {
    return std::isfinite(d) && d > 0.0f ? d : 0.0f;
}

}  // namespace

// With a range of 1..500, a distance of 250.5 gives 1 - 249.5 / 499 = 0.5. Equal limits never
// reach the division: a distance above both returns 0 first.
float distanceAttenuation(float distance, float minDistance, float maxDistance) {
    if (!(distance > minDistance))
        return 1.0f;
    if (distance >= maxDistance)
        return 0.0f;
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

AudioDevice* AudioSource::device() const {
    return engine().service<AudioDevice>();
}
double AudioSource::now() const {
    return engine().clock().time;
}

void AudioSource::setVolume(float volume) {
    m_volume = clampVolume(volume);
    applyVolumes();
}

// Sounds already started keep their speed, since their end time and mixer copy were fixed in
// start().
void AudioSource::setPitch(float pitch) {
    m_pitch = quantizePitch(pitch);
}

void AudioSource::setSpatial(bool spatial) {
    m_spatial = spatial;
    applyVolumes();
}

void AudioSource::setDistanceRange(float minDistance, float maxDistance) {
    minDistance = cleanDistance(minDistance);
    maxDistance = cleanDistance(maxDistance);
    if (maxDistance < minDistance)
        std::swap(minDistance, maxDistance);
    m_minDistance = minDistance;
    m_maxDistance = maxDistance;
    applyVolumes();
}

float AudioSource::attenuation() const {
    if (!m_spatial)
        return 1.0f;
    const AudioDevice* d = device();
    const Vec2 listener = d ? d->listenerPosition() : Vec2{};
    const float distance = (transform().position().xy() - listener).magnitude();
    return distanceAttenuation(distance, m_minDistance, m_maxDistance);
}

// Callers halt the slot first, because assigning the result overwrites the old voice and it could
// no longer be stopped. viaDevice is set even if the device gives no valid voice, so a refused
// sound counts as not playing rather than running on the clock.
AudioSource::Sound AudioSource::start(const AudioClip& clip, float volumeScale, bool loop) {
    Sound s;
    s.active = true;
    s.loop = loop;
    s.volumeScale = clampVolume(volumeScale);
    s.end = now() + clip.length() / m_pitch;
    if (AudioDevice* d = device()) {
        s.viaDevice = true;
        m_appliedAttenuation = attenuation();
        s.voice = d->play(clip, {m_volume * s.volumeScale * m_appliedAttenuation, m_pitch, loop, m_priority},
                          now());
    }
    return s;
}

// The old sound is halted before the clip is checked, so play() with an empty clip stops what was
// playing.
void AudioSource::play() {
    if (!isActiveAndEnabled())
        return;
    AudioDevice* d = device();
    halt(m_main, d);
    if (m_clip.empty())
        return;  // no clip is silence
    m_main = start(m_clip, 1.0f, m_loop);
}

void AudioSource::playOneShot(const AudioClip& clip, float volumeScale) {
    if (!isActiveAndEnabled() || clip.empty())
        return;
    // Slots are reused in turn without looking for a free one: a fifth one-shot takes the first
    // one's slot and cuts it if it is still sounding.
    Sound& slot = m_oneShots[m_nextOneShot];
    m_nextOneShot = (m_nextOneShot + 1) % kOneShots;
    halt(slot, device());
    slot = start(clip, volumeScale, false);
}

// Clears the slot in every case. Passing an already ended voice does no harm, as the device
// ignores voices it does not own.
void AudioSource::halt(Sound& sound, AudioDevice* d) {
    if (sound.active && sound.viaDevice && d)
        d->stop(sound.voice);
    sound = Sound{};
}

void AudioSource::stop() {
    AudioDevice* d = device();
    halt(m_main, d);
    for (Sound& s : m_oneShots)
        halt(s, d);
}

bool AudioSource::sounding(const Sound& sound, const AudioDevice* d, double t) const {
    if (!sound.active)
        return false;
    // The device's answer wins over the clock, since it also knows when a voice was stopped or
    // lost its channel. If the device is gone, the sound is over.
    if (sound.viaDevice)
        return d && d->isPlaying(sound.voice, t);
    return sound.loop || t < sound.end;
}

bool AudioSource::isPlaying() const {
    const AudioDevice* d = device();
    const double t = now();
    if (sounding(m_main, d, t))
        return true;
    for (const Sound& s : m_oneShots)
        if (sounding(s, d, t))
            return true;
    return false;
}

// Active means started and not halted; a sound that ran to its end still counts. That is enough
// for lateUpdate(), which only needs to skip idle sources.
bool AudioSource::anyActive() const {
    if (m_main.active)
        return true;
    for (const Sound& s : m_oneShots)
        if (s.active)
            return true;
    return false;
}

// The voice volume is source volume * attenuation * one-shot scale: 0.8 * 0.5 * 0.5 = 0.2. The
// device applies the listener volume on top.
void AudioSource::applyVolumes() {
    AudioDevice* d = device();
    if (!d)
        return;
    m_appliedAttenuation = attenuation();
    const float base = m_volume * m_appliedAttenuation;
    if (m_main.active)
        d->setVolume(m_main.voice, base * m_main.volumeScale);
    for (const Sound& s : m_oneShots)
        if (s.active)
            d->setVolume(s.voice, base * s.volumeScale);
}

void AudioSource::lateUpdate() {
    // Follows the source and the listener as they move; only spatial sounds change.
    if (!m_spatial || !anyActive())
        return;
    // Small changes are not worth a round of mixer calls. With a range of 1..500 the threshold is
    // about half a unit of distance.
    if (std::fabs(attenuation() - m_appliedAttenuation) > 0.001f)
        applyVolumes();
}

}  // namespace engine
