#pragma once
// The sound effects: numbered clips played as short-lived emitters, attached to a moving object
// or at a point. Long-lived: the first manager stays, later copies destroy themselves. Every
// call is static and returns the playing source, or nullptr when nothing was played (no
// manager, an id without a clip, too quiet, or the lightweight mode); callers go on without it.
#include <string>
#include <vector>

#include "common/identifiers/sound_effect_ids.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

class scriptSFXManager : public engine::Component, public SoundEffectIds {
public:
    static inline float sm_sfxVolume = 0.5f;
    static inline scriptSFXManager* sm_this = nullptr;
    // Set by the lobby's lightweight (headless host) mode: no sound at all.
    static inline bool sm_lightweightMode = false;

    // The two emitter templates: a lone player hears effects fade with distance from the
    // camera; split screen has several cameras, so its effects are not placed.
    static constexpr const char* EMITTER_SINGLE = "SFXEmitterSinglePlayer";
    static constexpr const char* EMITTER_MULTIPLAYER = "SFXEmitterLocalMultiplayer";
    static constexpr float EMITTER_MIN_DISTANCE = 1600.0f;  // a camera's half height
    static constexpr float EMITTER_MAX_DISTANCE = 6000.0f;
    static constexpr float MIN_AUDIBLE_VOLUME = 0.01f;

    // Clips by id (57). With a sound device the synthesiser makes them all when the manager
    // wakes; the null device (headless runs, servers) only keeps time, so it gets silence of
    // the same lengths, made when first played. Tests may swap clips.
    std::vector<engine::AudioClip> m_sfxTable;

    static engine::AudioSource* Play(int id, engine::GameObject* emitter, bool loops, float volume = 1.0f,
                                     float pitch = 1.0f);
    static engine::AudioSource* Play(int id, float x, float y, float z, bool loops, float volume = 1.0f,
                                     float pitch = 1.0f);
    static engine::AudioSource* PlayCollision(float speed, float x, float y, float z, float volume = 1.0f,
                                              float pitch = 1.0f);
    static engine::AudioSource* PlayBounce(float speed, float x, float y, float z, float volume = 1.0f,
                                           float pitch = 1.0f);
    static engine::AudioSource* PlayWaterSplash(float speed, float x, float y, float z, float volume = 1.0f,
                                                float pitch = 1.0f);
    static engine::AudioSource* PlayMachineGunHit(float size, float x, float y, float z, float volume = 1.0f,
                                                  float pitch = 1.0f);
    static engine::AudioSource* PlayExplosion(float size, float x, float y, float z, float volume = 1.0f,
                                              float pitch = 1.0f);
    static engine::AudioSource* PlayImpulseExplosion(float size, float x, float y, float z,
                                                     float volume = 1.0f, float pitch = 1.0f);
    static engine::AudioSource* PlayRicochet(float x, float y, float z, float volume = 1.0f,
                                             float pitch = 1.0f);
    static engine::AudioSource* PlayBalloonPop(float x, float y, float z, float volume = 1.0f,
                                               float pitch = 1.0f);
    static void SetVolume(float v);

    // --- the choices behind the calls above (r is the random draw in 0..1), for the tests
    // The base volume: sm_sfxVolume x volume, scaled by min(1, scale / 100) when scaled.
    static float BaseVolume(float volume);
    static float ScaledVolume(float volume, float scale);
    static int CollisionID(float speed);          // SFX_NONE below speed 10
    static int ExplosionID(float size, float r);  // SFX_NONE below size 5
    static int ThreeWay(float r, int below333, int below666, int otherwise);
    static int ThreeWayEven(float r, int below33, int between, int from66);

    // Makes the manager on its own long-lived object (once per process; later calls return the first).
    // A draw in 0..1 for choosing between variants. Sounds are local to each device, so they
    // draw from a source of their own and never shift the match's shared random sequence.
    static float Random01();

    static scriptSFXManager& Create(engine::Engine& e);
    static void RegisterEmitterTemplates(engine::Engine& e);

protected:
    void awake() override;
    void onDestroy() override;

private:
    struct Placement {
        engine::GameObject* parent = nullptr;
        engine::Vec3 point;
    };
    static engine::AudioSource* Emit(int id, const Placement& where, bool loops, float volume, float pitch);
    const engine::AudioClip& Clip(int id);

    std::vector<bool> m_made;
    engine::Random m_random{0x5EEDF00Dull};
};
