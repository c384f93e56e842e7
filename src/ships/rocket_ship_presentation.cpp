// How a ship looks and sounds on every peer: the thrust particles at its tail, the flame, and
// its seven sound loops. The owner works from its own state and publishes five flags; the
// other peers show the ship from those flags alone.
#include <cmath>

#include "common/identifiers/sound_effect_ids.h"
#include "common/identifiers/weapons.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "presentation/script_sfx_manager.h"
#include "screens/play_type_selection_state.h"
#include "ships/script_rocket_ship.h"

namespace {

constexpr float kRadToDeg = 57.29578f;

// Keeps one loop playing or silent; makes it, attached to the ship, the first time it plays.
void runLoop(engine::AudioSource*& loop, bool on, int id, engine::GameObject& ship) {
    if (on) {
        if (!loop) {
            loop = scriptSFXManager::Play(id, &ship, true);
            return;
        }
        if (!loop->isPlaying())
            loop->play();
    } else if (loop && loop->isPlaying()) {
        loop->stop();
    }
}

// The start colour of the thrust particles by state (a tint over the system's own colours).
engine::Color particleTint(bool warp, bool camouflage, bool owner, bool localMatch) {
    if (warp)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    if (!camouflage)
        return {1.0f, 1.0f, 1.0f, 1.0f};
    return {1.0f, 1.0f, 1.0f, owner && !localMatch ? 0.3f : 0.05f};
}

}  // namespace

void scriptRocketShip::ROVOD_RunSFXAndParticles(float dt) {
    const bool owner = m_isMine;
    int flags = owner ? 0 : m_replicatedFlags;
    const bool hasFuel = owner ? m_fuel > 0.0f : (flags & FLAG_NO_FUEL) == 0;
    const bool warp = hasSpecial(GunIds::GUN_WARP);
    const bool camouflage = hasSpecial(GunIds::GUN_CAMOUFLAGE);
    const bool localMatch = PlayTypeSelectionState::IsLocalMatch();
    engine::GameObject& self = gameObject();

    m_thrustShown = (!warp || owner) && (m_thrustParticlesTimer > 0.0f || (flags & FLAG_THRUST));
    if (m_thrustShown) {
        if (!camouflage)
            SetVisualizationRoll(m_visualizationRoll + THRUST_ROLL_SPEED * dt);
        flags |= FLAG_THRUST;
        runLoop(m_sfxThrustNoFuel, !hasFuel, SoundEffectIds::SFX_THRUST_NO_FUEL, self);
        runLoop(m_sfxThrust, hasFuel, SoundEffectIds::SFX_THRUST, self);
    } else {
        runLoop(m_sfxThrust, false, SoundEffectIds::SFX_THRUST, self);
        runLoop(m_sfxThrustNoFuel, false, SoundEffectIds::SFX_THRUST_NO_FUEL, self);
    }

    // Both systems sit at the tail, pointing out of it.
    const float theta = Rotation() * engine::kDegToRad;
    const engine::Vec3 p = Position();
    const float reach = kRadToDeg * MULTIPLIER_PS_DISTANCE[static_cast<size_t>(Index(m_type))];
    const engine::Vec3 tail{p.x + std::sin(theta) * reach, p.y - std::cos(theta) * reach, p.z};
    // Other peers hold the timer a little past each record that said "thrust" (see the state
    // sync), so it runs down everywhere.
    const bool timerRuns = m_thrustParticlesTimer > 0.0f;
    if (timerRuns)
        m_thrustParticlesTimer -= dt;
    bool emits = owner ? timerRuns : !warp && (flags & FLAG_THRUST);
    if (warp && localMatch)
        emits = false;
    engine::ParticleSystem* used = hasFuel ? m_thrustParticles : m_thrustParticlesNoFuel;
    engine::ParticleSystem* unused = hasFuel ? m_thrustParticlesNoFuel : m_thrustParticles;
    for (engine::ParticleSystem* system : {m_thrustParticles, m_thrustParticlesNoFuel})
        if (system) {
            system->transform().setPosition(tail);
            system->transform().setRotation(Rotation() + 180.0f);
        }
    if (unused && unused->isPlaying())
        unused->stop();
    if (used) {
        const engine::Color tint = particleTint(warp, camouflage, owner, localMatch);
        engine::Color& c = used->material().color;
        c = tint;
        if (emits && !used->isPlaying())
            used->play();
        else if (!emits && used->isPlaying())
            used->stop();
    }

    const bool heal = m_landed || hasSpecial(GunIds::GUN_HEAL) || (flags & FLAG_HEAL);
    runLoop(m_sfxHeal, heal, SoundEffectIds::SFX_HEAL, self);
    if (heal)
        flags |= FLAG_HEAL;

    if (owner) {
        for (int gun : m_gunButtonStates) {
            if (gun == GunIds::GUN_MACHINE_GUN)
                flags |= FLAG_MACHINE_GUN;
            if (gun == GunIds::GUN_FLAMER)
                flags |= FLAG_FLAMER;
        }
        if (m_fuel <= 0.0f)
            flags |= FLAG_NO_FUEL;
    }
    // Kept on every peer; only the owner's value is sent.
    m_flags = flags;
    runLoop(m_sfxMachineGun, flags & FLAG_MACHINE_GUN, SoundEffectIds::SFX_FIRE_MACHINE_GUN, self);
    runLoop(m_sfxFlamer, flags & FLAG_FLAMER, SoundEffectIds::SFX_FIRE_FLAMER, self);

    runLoop(m_sfxWarningHealth, owner && m_health / m_healthMax < WARNING_PCT_HEALTH,
            SoundEffectIds::SFX_WARNING_HEALTH_LOW, self);
    runLoop(m_sfxWarningFuel, owner && m_fuel / m_fuelMax < WARNING_PCT_FUEL,
            SoundEffectIds::SFX_WARNING_FUEL_LOW, self);
}

void scriptRocketShip::SetVisualizationRoll(float degrees) {
    m_visualizationRoll = std::fmod(degrees, 360.0f);
    engine::GameObject* visualization = m_flame ? m_flame->parent() : nullptr;
    if (!visualization)
        return;
    // Seen edge on, a rolled hull still shows some of its thickness.
    const float width = 0.35f + 0.65f * std::fabs(std::cos(m_visualizationRoll * engine::kDegToRad));
    const engine::Vec3 scale = visualization->transform().localScale();
    visualization->transform().setLocalScale({scale.y * width, scale.y, scale.z});
}

void scriptRocketShip::ROVOD_StopAllLoops() {
    for (engine::AudioSource* loop : {m_sfxThrust, m_sfxThrustNoFuel, m_sfxHeal, m_sfxMachineGun, m_sfxFlamer,
                                      m_sfxWarningHealth, m_sfxWarningFuel})
        if (loop)
            loop->stop();
    for (engine::ParticleSystem* system : {m_thrustParticles, m_thrustParticlesNoFuel})
        if (system)
            system->stop();
}
