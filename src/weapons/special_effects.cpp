/*
 * Assembles the glowing effects of the special weapons from additive discs, strips and particles.
 * The public functions start from effectObject, which names, tags and places a new object, and
 * then add what they need. The two electrifier effects carry a scriptEffectFade and schedule their
 * own removal, while the megathrust and heal effects are returned without an end, so the caller
 * must destroy them.
 */
#include "weapons/special_effects.h"

#include <algorithm>
#include <memory>
#include <string>

#include "common/identifiers/scene_tags.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics_scene/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/particle_system.h"

namespace {

constexpr int kEffectDrawOrder = 43;

engine::Material additive(int drawOrder = kEffectDrawOrder) {
    return engine::Material::unlit(drawOrder, engine::BlendMode::Additive);
}

std::shared_ptr<engine::Mesh> glow(float r, engine::Color inner, engine::Color outer) {
    auto m = std::make_shared<engine::Mesh>();
    engine::appendDisc(*m, {0.0f, 0.0f}, r, inner, outer, 20);
    m->recalculateBounds();
    return m;
}

engine::GameObject& effectObject(engine::Engine& e, const char* name, engine::Vec3 at) {
    engine::GameObject& o = e.createObject(name);
    o.setTag(std::string(SceneTags::TAG_EFFECT));
    o.transform().setPosition(at);
    return o;
}

}  // namespace

void scriptEffectFade::update() {
    m_age += engine().clock().deltaTime;
    // The floor of 0.001 prevents a division by zero for a zero lifetime. At 0.15 s of a 0.3 s
    // life alpha is 0.5. This only fades; removal is scheduled by whoever creates the effect.
    const float a = std::clamp(1.0f - m_age / std::max(m_lifeS, 0.001f), 0.0f, 1.0f);
    if (auto* renderer = gameObject().getComponent<engine::MeshRenderer>())
        renderer->material().color.a = a;
}

engine::GameObject& SpecialEffects::Megathrust(engine::Engine& e, engine::Vec3 at) {
    engine::GameObject& o = effectObject(e, "Megathrust Effect", at);
    // The outer colour has zero alpha, so the glow melts into the background without a visible
    // rim.
    o.addComponent<engine::MeshRenderer>(glow(70.0f, {1.0f, 0.85f, 0.4f, 0.8f}, {1.0f, 0.3f, 0.0f, 0.0f}),
                                         additive(39));
    engine::ParticleSettings s;
    // About 80 * 0.6 = 48 particles are alive at the base lifetime, which leaves room under the
    // limit of 60.
    s.emissionRate = 80.0f;
    s.startLifetime = 0.6f;
    s.startSpeed = 15.0f;
    s.startSize = 26.0f;
    s.startColor = {1.0f, 0.65f, 0.2f, 0.8f};
    s.endColor = {0.8f, 0.1f, 0.0f, 0.0f};
    s.fadeOverLifetime = true;
    s.endSizeFactor = 0.3f;
    s.variation = 0.5f;
    s.spreadAngle = 360.0f;
    s.shapeRadius = 25.0f;
    s.gravity = {0.0f, 0.0f};
    s.maxParticles = 60;
    auto& ps = o.addComponent<engine::ParticleSystem>(s);
    ps.material() = additive(38);
    return o;
}

engine::GameObject& SpecialEffects::Heal(engine::Engine& e, engine::Vec3 at) {
    engine::GameObject& o = effectObject(e, "Heal Effect", at);
    // Replaces the effect tag: ROVOD_CollidedWith in scriptBullet recognises this tag and lets
    // projectiles pass through the zone.
    o.setTag(std::string(SceneTags::TAG_HEAL));
    engine::CircleDef zone;
    zone.radius = HEAL_RADIUS;
    zone.isTrigger = true;
    o.addComponent<engine::SphereCollider>(zone);
    // The disc uses the same radius as the trigger, so the visible edge is the real one; the rim
    // is more opaque than the middle to mark it.
    o.addComponent<engine::MeshRenderer>(
        glow(HEAL_RADIUS, {0.2f, 1.0f, 0.4f, 0.05f}, {0.3f, 1.0f, 0.5f, 0.35f}), additive(30));
    engine::ParticleSettings s;
    s.emissionRate = 25.0f;
    s.startLifetime = 1.2f;
    s.startSpeed = 40.0f;
    s.startSize = 10.0f;
    s.startColor = {0.5f, 1.0f, 0.6f, 0.9f};
    s.endColor = {0.2f, 1.0f, 0.4f, 0.0f};
    s.fadeOverLifetime = true;
    s.spreadAngle = 60.0f;
    s.shapeRadius = HEAL_RADIUS * 0.8f;
    s.gravity = {0.0f, 0.0f};
    s.maxParticles = 40;
    auto& ps = o.addComponent<engine::ParticleSystem>(s);
    ps.material() = additive(31);
    return o;
}

engine::GameObject& SpecialEffects::ElectrifierZap(engine::Engine& e, engine::Vec3 from, engine::Vec3 to) {
    engine::GameObject& o = effectObject(e, "Electrifier Zap", from);
    const engine::Vec2 d = to.xy() - from.xy();
    const float length = d.magnitude();
    // When both ends coincide, an arbitrary direction avoids dividing by zero.
    const engine::Vec2 along = length > 0.0f ? d / length : engine::Vec2{1.0f, 0.0f};
    const engine::Vec2 side{-along.y, along.x};
    // A zig-zag strip: each joint is pushed sideways by a seeded amount.
    auto m = std::make_shared<engine::Mesh>();
    // Counts segments, one per 30 units: a length of 300 gives 10 segments with 11 points, 45 is
    // raised to 2, and 900 is held at 24.
    const int joints = std::clamp(static_cast<int>(length / 30.0f), 2, 24);
    const engine::Color core{0.85f, 0.95f, 1.0f, 1.0f};
    for (int k = 0; k <= joints; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(joints);
        // The first and last points get no push, so the bolt starts and ends exactly on its two
        // targets.
        const float jag = (k == 0 || k == joints) ? 0.0f : e.random().range(-18.0f, 18.0f);
        const engine::Vec2 p = d * t + side * jag;
        // Two vertices per point, 3 units to either side, make a strip 6 wide. They are relative
        // to the start, where the object sits, and the index call below depends on this pairing.
        for (float w : {-3.0f, 3.0f}) {
            const engine::Vec2 q = p + side * w;
            m->vertices.emplace_back(q.x, q.y, 0.0f);
            m->colors.push_back(core);
        }
    }
    engine::appendQuadStripIndices(*m, 0, joints + 1, false);
    m->recalculateBounds();
    o.addComponent<engine::MeshRenderer>(std::move(m), additive(47));
    o.addComponent<scriptEffectFade>().m_lifeS = 0.3f;
    // Slightly longer than the 0.3 s fade, so the bolt is already invisible when it is removed.
    e.destroy(&o, 0.35f);
    return o;
}

engine::GameObject& SpecialEffects::ElectrifierHit(engine::Engine& e, engine::Vec3 at) {
    engine::GameObject& o = effectObject(e, "Electrifier Hit", at);
    o.addComponent<engine::MeshRenderer>(glow(45.0f, {0.9f, 0.97f, 1.0f, 1.0f}, {0.3f, 0.5f, 1.0f, 0.0f}),
                                         additive(47));
    o.addComponent<scriptEffectFade>().m_lifeS = 0.4f;
    e.destroy(&o, 0.45f);
    return o;
}
