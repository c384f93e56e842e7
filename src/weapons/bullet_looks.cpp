#include "weapons/bullet_looks.h"

#include <cmath>
#include <initializer_list>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace {

using engine::Color;
using engine::Vec2;

// Above the land, just above the ships.
constexpr int kBulletDrawOrder = 44;

void addConvex(engine::Mesh& mesh, std::initializer_list<Vec2> points, Color color) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (Vec2 p : points) {
        mesh.vertices.emplace_back(p.x, p.y, 0.0f);
        mesh.colors.push_back(color);
    }
    for (uint32_t i = 1; i + 1 < points.size(); ++i)
        mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i + 1});
}

// A disc, or with spikes > 0 a star with that many points reaching out to r x spikeLength.
void addDisc(engine::Mesh& mesh, Vec2 c, float r, Color inner, Color outer, int segments = 14, int spikes = 0,
             float spikeLength = 1.0f) {
    const auto centre = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.emplace_back(c.x, c.y, 0.0f);
    mesh.colors.push_back(inner);
    const int n = spikes > 0 ? spikes * 2 : segments;
    for (int k = 0; k < n; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
        const float rr = spikes > 0 && k % 2 == 0 ? r * spikeLength : r;
        mesh.vertices.emplace_back(c.x + rr * std::cos(a), c.y + rr * std::sin(a), 0.0f);
        mesh.colors.push_back(outer);
    }
    for (uint32_t k = 0; k < static_cast<uint32_t>(n); ++k)
        mesh.indices.insert(mesh.indices.end(),
                            {centre, centre + 1 + k, centre + 1 + (k + 1) % static_cast<uint32_t>(n)});
}

void addRing(engine::Mesh& mesh, float r, float width, Color color, int segments = 20) {
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (int k = 0; k < segments; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(segments);
        for (float rr : {r, r - width}) {
            mesh.vertices.emplace_back(rr * std::cos(a), rr * std::sin(a), 0.0f);
            mesh.colors.push_back(color);
        }
    }
    const auto n = static_cast<uint32_t>(segments);
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t a0 = base + 2 * k, a1 = a0 + 1;
        const uint32_t b0 = base + 2 * ((k + 1) % n), b1 = b0 + 1;
        mesh.indices.insert(mesh.indices.end(), {a0, a1, b0, b0, a1, b1});
    }
}

// A rocket body along +y: nose, hull and two fins.
void addRocket(engine::Mesh& m, float length, float width, Color hull, Color nose, Color fins) {
    const float h = length * 0.5f;
    const float w = width * 0.5f;
    addConvex(m, {{-w, -h * 0.6f}, {-w * 2.2f, -h}, {-w, -h * 0.2f}}, fins);
    addConvex(m, {{w, -h * 0.6f}, {w, -h * 0.2f}, {w * 2.2f, -h}}, fins);
    addConvex(m, {{-w, -h}, {w, -h}, {w, h * 0.5f}, {-w, h * 0.5f}}, hull);
    addConvex(m, {{-w, h * 0.5f}, {w, h * 0.5f}, {0, h}}, nose);
}

struct Trail {
    Color start;
    Color end;
    float size;
    float lifetime;
    float rate;
    float speed;
};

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
    s.maxParticles = static_cast<int>(t.rate * t.lifetime) + 4;
    s.space = engine::SimulationSpace::World;
    auto& ps = trail.addComponent<engine::ParticleSystem>(s);
    ps.material().drawOrder = kBulletDrawOrder - 1;
    ps.material().blend = engine::BlendMode::Additive;
    ps.material().color = {1, 1, 1, 1};
}

void addMesh(engine::GameObject& bullet, std::shared_ptr<engine::Mesh> mesh, bool additive) {
    mesh->recalculateBounds();
    engine::Material material;
    material.color = {1, 1, 1, 1};
    material.drawOrder = kBulletDrawOrder;
    material.lit = false;
    material.blend = additive ? engine::BlendMode::Additive : engine::BlendMode::Alpha;
    bullet.addComponent<engine::MeshRenderer>(std::move(mesh), material);
}

constexpr Color kSmoke{0.8f, 0.8f, 0.8f, 0.5f};
constexpr Color kSmokeEnd{0.3f, 0.3f, 0.3f, 0.0f};
constexpr Color kFire{1.0f, 0.6f, 0.15f, 0.9f};
constexpr Color kFireEnd{0.6f, 0.1f, 0.0f, 0.0f};

}  // namespace

void BulletLooks::Build(engine::Engine& e, engine::GameObject& bullet, BulletLook look) {
    auto m = std::make_shared<engine::Mesh>();
    bool additive = false;
    switch (look) {
        case BulletLook::None:
            return;
        case BulletLook::Shot:
            // A bright yellow tracer.
            addConvex(*m, {{-2.5f, -9}, {2.5f, -9}, {2.5f, 6}, {0, 10}, {-2.5f, 6}}, {1.0f, 0.95f, 0.45f, 1});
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
            addDisc(*m, {0, 9}, 2.5f, {1, 1, 1, 1}, {1, 0.3f, 0.3f, 1}, 8);
            addTrail(e, bullet, {kSmoke, kSmokeEnd, 10, 0.9f, 50, 20}, 14);
            break;
        case BulletLook::Ball:
            addDisc(*m, {-3, 3}, 14, {1.0f, 0.6f, 0.9f, 1}, {0.75f, 0.1f, 0.55f, 1}, 18);
            break;
        case BulletLook::Flame:
            addDisc(*m, {0, 0}, 16, {1.0f, 0.95f, 0.55f, 1.0f}, {1.0f, 0.4f, 0.05f, 0.7f}, 10, 6, 1.5f);
            addDisc(*m, {0, 0}, 7, {1.0f, 1.0f, 0.9f, 1.0f}, {1.0f, 0.8f, 0.3f, 0.8f}, 8);
            additive = true;
            break;
        case BulletLook::ClusterBomb:
            addDisc(*m, {0, 0}, 13, {0.45f, 0.45f, 0.5f, 1}, {0.15f, 0.15f, 0.18f, 1}, 16);
            addConvex(*m, {{-13, -2}, {13, -2}, {13, 2}, {-13, 2}}, {1.0f, 0.75f, 0.1f, 1});
            addConvex(*m, {{-2, -13}, {2, -13}, {2, 13}, {-2, 13}}, {1.0f, 0.75f, 0.1f, 1});
            break;
        case BulletLook::Fragment:
            addDisc(*m, {0, 0}, 5, {1.0f, 0.9f, 0.5f, 1}, {1.0f, 0.45f, 0.1f, 1}, 8);
            addTrail(e, bullet, {kFire, kFireEnd, 6, 0.25f, 40, 10}, 0);
            additive = true;
            break;
        case BulletLook::Mine:
            addDisc(*m, {0, 0}, 12, {0.55f, 0.55f, 0.6f, 1}, {0.25f, 0.25f, 0.3f, 1}, 16, 8, 1.5f);
            addDisc(*m, {0, 0}, 5, {1.0f, 0.3f, 0.2f, 1}, {0.8f, 0.0f, 0.0f, 1}, 10);
            break;
        case BulletLook::Impulse:
            addRing(*m, 16, 5, {0.35f, 0.75f, 1.0f, 0.95f});
            addDisc(*m, {0, 0}, 7, {0.9f, 0.97f, 1.0f, 1}, {0.3f, 0.6f, 1.0f, 0.4f}, 12);
            addTrail(e, bullet, {{0.4f, 0.7f, 1.0f, 0.6f}, {0.1f, 0.2f, 1.0f, 0.0f}, 12, 0.4f, 40, 5}, 0);
            additive = true;
            break;
        case BulletLook::Fireball:
            addDisc(*m, {0, 0}, 18, {1.0f, 0.95f, 0.5f, 1}, {0.95f, 0.25f, 0.0f, 0.9f}, 18);
            addTrail(e, bullet, {kFire, kFireEnd, 18, 0.5f, 50, 20}, 0);
            additive = true;
            break;
        case BulletLook::TurretShot:
            addConvex(*m, {{-3, -8}, {3, -8}, {3, 5}, {0, 9}, {-3, 5}}, {0.5f, 1.0f, 0.35f, 1});
            additive = true;
            break;
        case BulletLook::TurretRocket:
            addRocket(*m, 24, 7, {0.55f, 0.6f, 0.45f, 1}, {0.6f, 1.0f, 0.3f, 1}, {0.3f, 0.35f, 0.25f, 1});
            addTrail(e, bullet, {kFire, kSmokeEnd, 9, 0.5f, 50, 30}, 12);
            break;
    }
    addMesh(bullet, std::move(m), additive);
}
