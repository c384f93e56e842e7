/*
 * Turns game events into short-lived audio emitters. The event calls choose a clip id and a
 * volume, then all go through Emit(), which checks whether anything should sound, instantiates an
 * emitter template, starts it and books its removal. The manager in sm_this owns the clips and the
 * random source, so nothing plays until one has woken; volume and lightweight mode are statics
 * that outlive it.
 */
#include "presentation/script_sfx_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "presentation/sound_effects.h"
#include "screens/play_type_selection_state.h"

namespace {

// Builds the object behind both templates; they differ only in the spatial flag.
engine::GameObject& buildEmitter(engine::Engine& e, bool spatial) {
    engine::GameObject& o = e.createObject("SFX");
    auto& source = o.addComponent<engine::AudioSource>();
    source.setSpatial(spatial);
    source.setDistanceRange(scriptSFXManager::EMITTER_MIN_DISTANCE, scriptSFXManager::EMITTER_MAX_DISTANCE);
    return o;
}

}  // namespace

scriptSFXManager& scriptSFXManager::Create(engine::Engine& e) {
    if (sm_this)
        return *sm_this;
    return e.createObject("SFXManager").addComponent<scriptSFXManager>();
}

// Each name is checked on its own, so calling this again does not register a template twice.
void scriptSFXManager::RegisterEmitterTemplates(engine::Engine& e) {
    if (!e.hasTemplate(EMITTER_SINGLE))
        e.registerTemplate(EMITTER_SINGLE,
                           [](engine::Engine& en) -> engine::GameObject& { return buildEmitter(en, true); });
    if (!e.hasTemplate(EMITTER_MULTIPLAYER))
        e.registerTemplate(EMITTER_MULTIPLAYER,
                           [](engine::Engine& en) -> engine::GameObject& { return buildEmitter(en, false); });
}

void scriptSFXManager::awake() {
    if (!engine().claimLongLived(*this))
        return;
    sm_this = this;
    RegisterEmitterTemplates(engine());
    const engine::AudioDevice* device = engine().service<engine::AudioDevice>();
    // With a real device every clip is made now and marked as such. Otherwise the table starts
    // with empty clips that Clip() fills one by one.
    if (device && !device->isNull()) {
        m_sfxTable = sfx::SynthesiseAllEffects();
        m_made.assign(m_sfxTable.size(), true);
    } else {
        m_sfxTable.assign(SFX_MAX, engine::AudioClip{});
        m_made.assign(SFX_MAX, false);
    }
}

// A negative id becomes a huge index, so it fails both bounds checks like one past the end and
// gets the empty clip. That clip is static because a reference to it is returned.
const engine::AudioClip& scriptSFXManager::Clip(int id) {
    const size_t index = static_cast<size_t>(id);
    if (index < m_made.size() && !m_made[index]) {
        m_made[index] = true;
        m_sfxTable[index] = sfx::SilentEffectClip(id);
    }
    static const engine::AudioClip kNone;
    return index < m_sfxTable.size() ? m_sfxTable[index] : kNone;
}

void scriptSFXManager::onDestroy() {
    if (sm_this == this)
        sm_this = nullptr;
}

// ---------------------------------------------------------------- volumes and variants

float scriptSFXManager::BaseVolume(float volume) {
    return sm_sfxVolume * volume;
}

// Scale works as a percentage capped at 100: with sm_sfxVolume 0.5, volume 1 and scale 50 the
// result is 0.25. There is no lower cap; a negative result is dropped by Emit()'s audibility test.
float scriptSFXManager::ScaledVolume(float volume, float scale) {
    return BaseVolume(volume) * std::min(1.0f, scale / 100.0f);
}

int scriptSFXManager::CollisionID(float speed) {
    // Written as a negated >= so that NaN also gives no sound. Each band includes its lower bound:
    // exactly 100 is already SFX_COLLISION_2.
    if (!(speed >= 10.0f))
        return SFX_NONE;
    if (speed < 100.0f)
        return SFX_COLLISION_1;
    if (speed < 200.0f)
        return SFX_COLLISION_2;
    if (speed < 300.0f)
        return SFX_COLLISION_3;
    if (speed < 400.0f)
        return SFX_COLLISION_4;
    return SFX_COLLISION_5;
}

int scriptSFXManager::ThreeWay(float r, int below333, int below666, int otherwise) {
    return r < 0.333f ? below333 : (r < 0.666f ? below666 : otherwise);
}

// Unlike ThreeWay(), splits at 0.33 and 0.66, and the middle id comes second in both.
int scriptSFXManager::ThreeWayEven(float r, int below33, int between, int from66) {
    return r < 0.33f ? below33 : (r >= 0.66f ? from66 : between);
}

int scriptSFXManager::ExplosionID(float size, float r) {
    if (!(size >= 5.0f))
        return SFX_NONE;
    const int first =
        size < 35.0f ? SFX_EXPLOSION_SMALL_1 : (size < 70.0f ? SFX_EXPLOSION_MEDIUM_1 : SFX_EXPLOSION_BIG_1);
    // Relies on the three variants of each size having consecutive ids. Size 50 with r 0.5 gives
    // SFX_EXPLOSION_MEDIUM_1 + 1.
    return ThreeWayEven(r, first, first + 1, first + 2);
}

float scriptSFXManager::Random01() {
    return sm_this ? sm_this->m_random.value() : 0.5f;
}

// ---------------------------------------------------------------- playing

engine::AudioSource* scriptSFXManager::Emit(int id, const Placement& where, bool loops, float volume,
                                            float pitch) {
    // The volume test is negated so that NaN is refused as well.
    if (!sm_this || sm_lightweightMode || !isValid(id) || !(volume >= MIN_AUDIBLE_VOLUME))
        return nullptr;
    const engine::AudioClip& clip = sm_this->Clip(id);
    if (clip.empty())
        return nullptr;  // an id without a clip plays silence
    engine::Engine& e = sm_this->engine();
    // Decided for each sound as it starts, so a change in the player count affects only later
    // ones.
    const bool split = PlayTypeSelectionState::sm_localPlayerCount >= 2;
    engine::GameObject* o =
        e.instantiate(split ? EMITTER_MULTIPLAYER : EMITTER_SINGLE,
                      where.parent ? where.parent->transform().position() : where.point, 0.0f, where.parent);
    if (!o)
        return nullptr;
    o->setName("SFX = " + std::to_string(id));
    // A zero local position puts the emitter on its parent, and it then moves along with it.
    if (where.parent)
        o->transform().setLocalPosition({});
    auto* source = o->getComponent<engine::AudioSource>();
    // Without a source the new object would stay behind silently, so it is removed.
    if (!source) {
        e.destroy(o);
        return nullptr;
    }
    source->setClip(clip);
    source->setVolume(volume);
    source->setPitch(pitch);
    source->setLoop(loops);
    source->play();
    // A one-shot goes once its clip has run at the source's pitch, plus a small margin: 0.9 s at
    // pitch 1.5 leaves after 0.65 s. A loop has no end time, so the returned source is the
    // caller's means of stopping it.
    if (!loops)
        e.destroy(o, static_cast<float>(clip.length() / source->pitch()) + 0.05f);
    return source;
}

engine::AudioSource* scriptSFXManager::Play(int id, engine::GameObject* emitter, bool loops, float volume,
                                            float pitch) {
    // A null parent means "use the point" in Emit(), so without this check the sound would play at
    // the origin.
    if (!emitter)
        return nullptr;
    return Emit(id, {emitter, {}}, loops, BaseVolume(volume), pitch);
}

engine::AudioSource* scriptSFXManager::Play(int id, float x, float y, float z, bool loops, float volume,
                                            float pitch) {
    return Emit(id, {nullptr, {x, y, z}}, loops, BaseVolume(volume), pitch);
}

engine::AudioSource* scriptSFXManager::PlayCollision(float speed, float x, float y, float z, float volume,
                                                     float pitch) {
    const int id = CollisionID(speed);
    if (id == SFX_NONE)
        return nullptr;
    // Full volume is reached at speed 400; speed 200 gives half of the base volume.
    return Emit(id, {nullptr, {x, y, z}}, false, ScaledVolume(volume, speed * 0.25f), pitch);
}

// There is no lower speed limit here, but slow bounces fall under MIN_AUDIBLE_VOLUME: at the
// default volumes that is below a speed of about 8.
engine::AudioSource* scriptSFXManager::PlayBounce(float speed, float x, float y, float z, float volume,
                                                  float pitch) {
    const int id = ThreeWay(Random01(), SFX_BOING_2, SFX_BOING_3, SFX_BOING_1);
    return Emit(id, {nullptr, {x, y, z}}, false, ScaledVolume(volume, speed * 0.25f), pitch);
}

engine::AudioSource* scriptSFXManager::PlayWaterSplash(float speed, float x, float y, float z, float volume,
                                                       float pitch) {
    const int id = ThreeWay(Random01(), SFX_WATER_SPLASH_2, SFX_WATER_SPLASH_3, SFX_WATER_SPLASH_1);
    return Emit(id, {nullptr, {x, y, z}}, false, ScaledVolume(volume, speed * 0.25f), pitch);
}

engine::AudioSource* scriptSFXManager::PlayRicochet(float x, float y, float z, float volume, float pitch) {
    const int id = ThreeWay(Random01(), SFX_RICOCHET_2, SFX_RICOCHET_3, SFX_RICOCHET_1);
    // Scale 100 makes the factor 1, so this equals the base volume.
    return Emit(id, {nullptr, {x, y, z}}, false, ScaledVolume(volume, 100.0f), pitch);
}

engine::AudioSource* scriptSFXManager::PlayMachineGunHit(float size, float x, float y, float z, float volume,
                                                         float pitch) {
    const int id = ThreeWay(Random01(), SFX_MACHINE_GUN_HIT_2, SFX_MACHINE_GUN_HIT_3, SFX_MACHINE_GUN_HIT_1);
    return Emit(id, {nullptr, {x, y, z}}, false, ScaledVolume(volume, size), pitch);
}

engine::AudioSource* scriptSFXManager::PlayExplosion(float size, float x, float y, float z, float volume,
                                                     float pitch) {
    // The draw happens before the size check, so an explosion too small to sound still uses one
    // up.
    const int id = ExplosionID(size, Random01());
    if (id == SFX_NONE)
        return nullptr;
    return Emit(id, {nullptr, {x, y, z}}, false, ScaledVolume(volume, size), pitch);
}

// No size is refused by id; only the scaled volume can silence a small one.
engine::AudioSource* scriptSFXManager::PlayImpulseExplosion(float size, float x, float y, float z,
                                                            float volume, float pitch) {
    const int id =
        ThreeWayEven(Random01(), SFX_IMPULSE_EXPLOSION_1, SFX_IMPULSE_EXPLOSION_2, SFX_IMPULSE_EXPLOSION_3);
    return Emit(id, {nullptr, {x, y, z}}, false, ScaledVolume(volume, size), pitch);
}

engine::AudioSource* scriptSFXManager::PlayBalloonPop(float x, float y, float z, float volume, float pitch) {
    const int id = ThreeWayEven(Random01(), SFX_BALLOON_POP_1, SFX_BALLOON_POP_2, SFX_BALLOON_POP_3);
    return Emit(id, {nullptr, {x, y, z}}, false, BaseVolume(volume), pitch);
}

// Stored without clamping and read when a sound starts; emitters already playing keep the volume
// they were given.
void scriptSFXManager::SetVolume(float v) {
    // The interface toolkit has no click sound yet; when it gets one, its volume follows here.
    sm_sfxVolume = v;
}
