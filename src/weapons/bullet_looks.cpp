/*
 * Gives a projectile object its appearance: one flat mesh around the object's origin and, for some
 * kinds, a child object that emits a particle trail. Build picks shapes and colours for the
 * requested look, gathers the shapes in a single mesh and, as its last step, hands that mesh to a
 * renderer. Trails are attached earlier, while the chosen case runs, and draw one order below the
 * mesh. Nothing is kept between calls: each one makes a new mesh, so changing one projectile's
 * mesh leaves the others alone.
 */
#include "weapons/bullet_looks.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/particle_system.h"

namespace {

using engine::appendConvex;
using engine::appendDisc;
using engine::appendRect;
using engine::appendRing;
using engine::appendStar;
using engine::Color;
using engine::Vec2;

// Above the land, just above the ships.
constexpr int kBulletDrawOrder = 44;

// A rocket body along +y: nose, hull and two fins.
void addRocket(engine::Mesh& m, float length, float width, Color hull, Color nose, Color fins) {
    // Works in half sizes around the origin. For the 34 by 8 rocket h is 17 and w is 4: the hull
    // runs from y -17 to 8.5, the nose tapers from there to its tip at 17, and the fins reach out
    // to x 8.8 at the tail.
    const float h = length * 0.5f;
    const float w = width * 0.5f;
    appendConvex(m, {{-w, -h * 0.6f}, {-w * 2.2f, -h}, {-w, -h * 0.2f}}, fins);
    appendConvex(m, {{w, -h * 0.6f}, {w, -h * 0.2f}, {w * 2.2f, -h}}, fins);
    appendRect(m, -w, -h, w, h * 0.5f, hull);
    appendConvex(m, {{-w, h * 0.5f}, {w, h * 0.5f}, {0, h}}, nose);
}

// Filled by position in Build, so the order of the four floats matters: swapping two of them would
// still compile and quietly change the effect.
struct Trail {
    Color start;
    Color end;
    float size;
    float lifetime;
    float rate;
    float speed;
};

// The trail sits the given distance back from the projectile's centre. The big rocket passes 18
// while its tail is at -17, so particles start one unit clear of the hull; the round looks with a
// trail pass 0.
void addTrail(engine::Engine& e, engine::GameObject& bullet, const Trail& t, float behind) {
    engine::GameObject& trail = e.createObject("Trail", &bullet);
    trail.transform().setLocalPosition({0.0f, -behind, 0.0f});
    engine::ParticleSettings s;
    s.emissionRate = t.rate;
    s.looping = true;
    s.startLifetime = t.lifetime;
    s.startSpeed = t.speed;
    s.startSize = t.size;
    s.startColor = t.start;
    s.endColor = t.end;
    s.fadeOverLifetime = true;
    s.endSizeFactor = 2.0f;
    s.variation = 0.4f;
    s.spreadAngle = 40.0f;
    s.gravity = {0.0f, 0.0f};
    // Room for the steady state, rate times lifetime, plus a few spare: the big rocket's 60 per
    // second living 0.6 s gives 36 + 4 = 40. A cap below the steady state would starve the emitter
    // and leave gaps.
    s.maxParticles = static_cast<int>(t.rate * t.lifetime) + 4;
    // World space leaves particles where they were emitted. In local space they would be carried
    // along with the projectile and no trail would stretch out behind it.
    s.space = engine::SimulationSpace::World;
    auto& ps = trail.addComponent<engine::ParticleSystem>(s);
    ps.material().drawOrder = kBulletDrawOrder - 1;
    ps.material().blend = engine::BlendMode::Additive;
    ps.material().color = {1, 1, 1, 1};
}

void addMesh(engine::GameObject& bullet, std::shared_ptr<engine::Mesh> mesh, bool additive) {
    // Bounds come from the vertices present now, so this has to follow the last append.
    mesh->recalculateBounds();
    bullet.addComponent<engine::MeshRenderer>(
        std::move(mesh), engine::Material::unlit(kBulletDrawOrder, additive ? engine::BlendMode::Additive
                                                                            : engine::BlendMode::Alpha));
}

constexpr Color kSmoke{0.8f, 0.8f, 0.8f, 0.5f};
constexpr Color kSmokeEnd{0.3f, 0.3f, 0.3f, 0.0f};
constexpr Color kFire{1.0f, 0.6f, 0.15f, 0.9f};
constexpr Color kFireEnd{0.6f, 0.1f, 0.0f, 0.0f};
constexpr Color kImpulseRing{0.35f, 0.75f, 1.0f, 0.95f};

}  // namespace

void BulletLooks::Build(engine::Engine& e, engine::GameObject& bullet, BulletLook look) {
    auto m = std::make_shared<engine::Mesh>();
    bool additive = false;
    switch (look) {
        case BulletLook::None:
            // Leaves before addMesh, so the object gets neither renderer nor trail.
            return;
        case BulletLook::Shot:
            // A bright yellow tracer.
            appendConvex(*m, {{-2.5f, -9}, {2.5f, -9}, {2.5f, 6}, {0, 10}, {-2.5f, 6}},
                         {1.0f, 0.95f, 0.45f, 1});
            additive = true;
            break;
        case BulletLook::Rocket:
            addRocket(*m, 34, 8, {0.85f, 0.85f, 0.9f, 1}, {0.9f, 0.15f, 0.1f, 1}, {0.5f, 0.5f, 0.55f, 1});
            addTrail(e, bullet, {kFire, kSmokeEnd, 12, 0.6f, 60, 40}, 18);
            break;
        case BulletLook::MiniRocket:
            addRocket(*m, 18, 5, {0.95f, 0.8f, 0.3f, 1}, {1.0f, 0.4f, 0.1f, 1}, {0.6f, 0.45f, 0.2f, 1});
            addTrail(e, bullet, {kFire, kFireEnd, 7, 0.3f, 50, 30}, 10);
            break;
        case BulletLook::Seeker:
            addRocket(*m, 26, 7, {0.3f, 0.8f, 0.35f, 1}, {1.0f, 0.2f, 0.2f, 1}, {0.15f, 0.45f, 0.2f, 1});
            // The disc spans y 6.5 to 11.5, which puts it on the nose: with length 26 the nose
            // runs from 6.5 to 13.
            appendDisc(*m, {0, 9}, 2.5f, {1, 1, 1, 1}, {1, 0.3f, 0.3f, 1}, 8);
            addTrail(e, bullet, {kSmoke, kSmokeEnd, 10, 0.9f, 50, 20}, 14);
            break;
        case BulletLook::Ball:
            appendDisc(*m, {-3, 3}, 14, {1.0f, 0.6f, 0.9f, 1}, {0.75f, 0.1f, 0.55f, 1}, 18);
            break;
        case BulletLook::Flame:
            appendStar(*m, {0, 0}, 6, 24, 16, {1.0f, 0.95f, 0.55f, 1.0f}, {1.0f, 0.4f, 0.05f, 0.7f});
            appendDisc(*m, {0, 0}, 7, {1.0f, 1.0f, 0.9f, 1.0f}, {1.0f, 0.8f, 0.3f, 0.8f}, 8);
            additive = true;
            break;
        case BulletLook::ClusterBomb:
            appendDisc(*m, {0, 0}, 13, {0.45f, 0.45f, 0.5f, 1}, {0.15f, 0.15f, 0.18f, 1}, 16);
            appendRect(*m, -13, -2, 13, 2, {1.0f, 0.75f, 0.1f, 1});
            appendRect(*m, -2, -13, 2, 13, {1.0f, 0.75f, 0.1f, 1});
            break;
        case BulletLook::Fragment:
            appendDisc(*m, {0, 0}, 5, {1.0f, 0.9f, 0.5f, 1}, {1.0f, 0.45f, 0.1f, 1}, 8);
            addTrail(e, bullet, {kFire, kFireEnd, 6, 0.25f, 40, 10}, 0);
            additive = true;
            break;
        case BulletLook::Mine:
            appendStar(*m, {0, 0}, 8, 18, 12, {0.55f, 0.55f, 0.6f, 1}, {0.25f, 0.25f, 0.3f, 1});
            appendDisc(*m, {0, 0}, 5, {1.0f, 0.3f, 0.2f, 1}, {0.8f, 0.0f, 0.0f, 1}, 10);
            break;
        case BulletLook::Impulse:
            appendRing(*m, {0, 0}, 16, 11, kImpulseRing, kImpulseRing, 20);
            appendDisc(*m, {0, 0}, 7, {0.9f, 0.97f, 1.0f, 1}, {0.3f, 0.6f, 1.0f, 0.4f}, 12);
            addTrail(e, bullet, {{0.4f, 0.7f, 1.0f, 0.6f}, {0.1f, 0.2f, 1.0f, 0.0f}, 12, 0.4f, 40, 5}, 0);
            additive = true;
            break;
        case BulletLook::Fireball:
            appendDisc(*m, {0, 0}, 18, {1.0f, 0.95f, 0.5f, 1}, {0.95f, 0.25f, 0.0f, 0.9f}, 18);
            addTrail(e, bullet, {kFire, kFireEnd, 18, 0.5f, 50, 20}, 0);
            additive = true;
            break;
        case BulletLook::TurretShot:
            appendConvex(*m, {{-3, -8}, {3, -8}, {3, 5}, {0, 9}, {-3, 5}}, {0.5f, 1.0f, 0.35f, 1});
            additive = true;
            break;
        case BulletLook::TurretRocket:
            addRocket(*m, 24, 7, {0.55f, 0.6f, 0.45f, 1}, {0.6f, 1.0f, 0.3f, 1}, {0.3f, 0.35f, 0.25f, 1});
            addTrail(e, bullet, {kFire, kSmokeEnd, 9, 0.5f, 50, 30}, 12);
            break;
    }
    // The flag sets one blend mode for the whole mesh; trails are additive whatever it says.
    addMesh(bullet, std::move(m), additive);
}
