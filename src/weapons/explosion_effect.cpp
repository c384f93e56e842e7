/*
 * Builds the short-lived picture of a blast and animates it. Spawn assembles a root object with a
 * flash mesh, a light and a scriptExplosionFlash, hangs a one-shot particle burst below it and
 * schedules the root's removal. From then on update() drives flash and light from its own age
 * counter, using the radius Spawn stored in m_radius.
 */
#include "weapons/explosion_effect.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/identifiers/scene_tags.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/particle_system.h"

namespace {

constexpr int kFlashDrawOrder = 46;

// Built at radius 1, so the object's scale alone sets the size in world units; update() relies on
// this when it scales by m_radius.
std::shared_ptr<engine::Mesh> flashMesh(engine::Color inner, engine::Color outer, bool ring) {
    auto m = std::make_shared<engine::Mesh>();
    // The blast's ragged edge reads as fire rather than a plate.
    if (ring)
        engine::appendRing(*m, {0.0f, 0.0f}, 1.0f, 0.8f, outer, inner, 24);
    else
        engine::appendStar(*m, {0.0f, 0.0f}, 12, 1.0f, 0.78f, inner, outer);
    m->recalculateBounds();
    return m;
}

}  // namespace

void scriptExplosionFlash::update() {
    m_age += engine().clock().deltaTime;
    if (auto* light = gameObject().getComponent<engine::Light>(); light && light->enabled()) {
        const float fade = 1.0f - std::clamp(m_age / LIGHT_S, 0.0f, 1.0f);
        // Squaring makes the light drop fast and then trail off: at 0.25 s, half of LIGHT_S, fade
        // is 0.5 and the intensity 1.2 * 0.25 = 0.3.
        light->setIntensity(LIGHT_INTENSITY * fade * fade);
        if (fade <= 0.0f)
            light->setEnabled(false);
    }
    auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
    if (!renderer)
        return;
    const float t = std::clamp(m_age / FLASH_S, 0.0f, 1.0f);
    // Swells from 0.55 to 1.1 times the radius, fastest at the start. With radius 30 the scale is
    // 16.5 at t = 0, 24.75 at t = 0.25 and 33 at t = 1.
    const float s = m_radius * (0.55f + 0.55f * std::sqrt(t));
    transform().setLocalScale({s, s, 1.0f});
    renderer->material().color.a = 1.0f - t;
    if (t >= 1.0f)
        renderer->setEnabled(false);
}

engine::GameObject* ExplosionEffect::Spawn(engine::Engine& e, engine::Vec3 position, float radius,
                                           bool impulseOnly) {
    // The negated comparison also catches NaN, which would slip past a test for radius <= 0;
    // infinity passes it and is stopped by isfinite.
    if (!(radius > 0.0f) || !std::isfinite(radius))
        return nullptr;
    engine::GameObject& root = e.createObject("Explosion");
    root.setTag(std::string(SceneTags::TAG_EFFECT));
    root.transform().setPosition({position.x, position.y, position.z});

    const engine::Material flash = engine::Material::unlit(kFlashDrawOrder, engine::BlendMode::Additive);
    if (impulseOnly)
        root.addComponent<engine::MeshRenderer>(
            flashMesh({0.3f, 0.6f, 1.0f, 0.0f}, {0.75f, 0.9f, 1.0f, 1.0f}, true), flash);
    else
        root.addComponent<engine::MeshRenderer>(
            flashMesh({1.0f, 1.0f, 0.9f, 1.0f}, {1.0f, 0.55f, 0.1f, 0.9f}, false), flash);
    auto& light = root.addComponent<engine::Light>();
    light.setColor(impulseOnly ? engine::Color{0.45f, 0.7f, 1.0f, 1.0f}
                               : engine::Color{1.0f, 0.7f, 0.35f, 1.0f});
    light.setRange(radius * scriptExplosionFlash::LIGHT_RANGE);
    light.setIntensity(scriptExplosionFlash::LIGHT_INTENSITY);
    auto& fade = root.addComponent<scriptExplosionFlash>();
    fade.m_radius = radius;
    // The size update() computes at age 0, so the flash has its proper size even before the first
    // update.
    root.transform().setLocalScale({radius * 0.55f, radius * 0.55f, 1.0f});

    // Debris and sparks: more and faster for a bigger blast.
    engine::GameObject& debris = e.createObject("Debris", &root);
    engine::ParticleSettings s;
    s.emissionRate = 0.0f;
    // Radius 30 gives 12 particles; the floor of 6 holds below radius 15 and the cap of 60 from
    // 150 on.
    s.burstCount = std::clamp(static_cast<int>(radius * 0.4f), 6, 60);
    s.looping = false;
    s.duration = 0.1f;
    s.startLifetime = 0.9f;
    s.startSpeed = radius * 3.0f;
    s.startSize = std::clamp(radius * 0.12f, 3.0f, 14.0f);
    s.startColor =
        impulseOnly ? engine::Color{0.6f, 0.85f, 1.0f, 1.0f} : engine::Color{1.0f, 0.75f, 0.3f, 1.0f};
    s.endColor =
        impulseOnly ? engine::Color{0.1f, 0.3f, 1.0f, 0.0f} : engine::Color{0.35f, 0.25f, 0.2f, 0.0f};
    s.fadeOverLifetime = true;
    s.endSizeFactor = 0.5f;
    s.variation = 0.7f;
    s.spreadAngle = 360.0f;
    s.gravity = {0.0f, impulseOnly ? 0.0f : -radius * 4.0f};
    s.gravityModifier = 1.0f;
    s.maxParticles = s.burstCount;
    s.space = engine::SimulationSpace::World;
    auto& ps = debris.addComponent<engine::ParticleSystem>(s);
    ps.material().color = {1, 1, 1, 1};
    ps.material().drawOrder = kFlashDrawOrder + 1;
    ps.material().blend = engine::BlendMode::Additive;
    // Later than the ends of the flash (0.35 s) and the light (0.5 s), because the debris has a
    // base lifetime of 0.9 s.
    e.destroy(&root, scriptExplosionFlash::LIFETIME_S);
    return &root;
}
