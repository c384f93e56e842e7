#include "world/level_object_looks.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "common/identifiers/base_types.h"
#include "common/identifiers/physics_object_types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "world/script_editor_physics_object.h"

namespace {

using engine::Color;
using engine::Vec2;
using T = PhysicsObjectTypeIds;
constexpr float kTau = 6.2831853f;

Color shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Small drawing helpers: every shape is convex, filled as a fan.
struct Shapes {
    engine::Mesh& m;

    void convex(std::initializer_list<Vec2> points, Color color) { convex(std::vector<Vec2>(points), color); }
    void convex(const std::vector<Vec2>& points, Color color) {
        const auto base = static_cast<uint32_t>(m.vertices.size());
        for (Vec2 p : points) {
            m.vertices.emplace_back(p.x, p.y, 0.0f);
            m.colors.push_back(color);
        }
        for (uint32_t i = 1; i + 1 < points.size(); ++i)
            m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
    }
    // A filled ellipse, or a pie slice of it from angle `from` to `to` (written straight into
    // the mesh, so redrawing a look allocates nothing once the mesh has grown).
    void ellipse(Vec2 c, float rx, float ry, Color color, int segments = 20, float from = 0.0f,
                 float to = kTau) {
        const bool whole = to - from >= kTau - 1e-4f;
        const auto base = static_cast<uint32_t>(m.vertices.size());
        if (!whole) {
            m.vertices.emplace_back(c.x, c.y, 0.0f);
            m.colors.push_back(color);
        }
        const int n = whole ? segments : segments + 1;
        for (int k = 0; k < n; ++k) {
            const float a = from + (to - from) * static_cast<float>(k) / static_cast<float>(segments);
            m.vertices.emplace_back(c.x + rx * std::cos(a), c.y + ry * std::sin(a), 0.0f);
            m.colors.push_back(color);
        }
        const auto count = static_cast<uint32_t>(m.vertices.size()) - base;
        for (uint32_t i = 1; i + 1 < count; ++i)
            m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
    }
    void circle(Vec2 c, float r, Color color, int segments = 20) { ellipse(c, r, r, color, segments); }
    void rect(float x0, float y0, float x1, float y1, Color color) {
        convex({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color);
    }
    // A band of width w from a to b.
    void line(Vec2 a, Vec2 b, float w, Color color) {
        const Vec2 d = (b - a).normalized();
        const Vec2 n{-d.y * w * 0.5f, d.x * w * 0.5f};
        convex({a + n, a - n, b - n, b + n}, color);
    }
    void ring(Vec2 c, float r0, float r1, Color color, int segments = 32) {
        for (int k = 0; k < segments; ++k) {
            const float a0 = kTau * static_cast<float>(k) / static_cast<float>(segments);
            const float a1 = kTau * static_cast<float>(k + 1) / static_cast<float>(segments);
            convex({{c.x + r0 * std::cos(a0), c.y + r0 * std::sin(a0)},
                    {c.x + r1 * std::cos(a0), c.y + r1 * std::sin(a0)},
                    {c.x + r1 * std::cos(a1), c.y + r1 * std::sin(a1)},
                    {c.x + r0 * std::cos(a1), c.y + r0 * std::sin(a1)}},
                   color);
        }
    }
    // Spikes around a centre: triangles from the inner radius out to the outer one.
    void spikes(Vec2 c, float inner, float outer, int count, float width, Color color, float turn = 0.0f) {
        for (int k = 0; k < count; ++k) {
            const float a = turn + kTau * static_cast<float>(k) / static_cast<float>(count);
            const Vec2 d{std::cos(a), std::sin(a)};
            const Vec2 n{-d.y, d.x};
            convex({c + d * inner + n * width, c + d * outer, c + d * inner - n * width}, color);
        }
    }
};

std::shared_ptr<engine::Mesh> finish(std::shared_ptr<engine::Mesh> mesh) {
    mesh->recalculateBounds();
    return mesh;
}

// A lumpy outline: a circle whose radius wanders by a fixed pattern.
std::vector<Vec2> lumpy(float r, int n, uint32_t seed) {
    std::vector<Vec2> pts;
    for (int k = 0; k < n; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const float j = 0.82f + 0.18f * static_cast<float>(seed >> 8) / 16777216.0f;
        const float a = kTau * static_cast<float>(k) / static_cast<float>(n);
        pts.push_back({r * j * std::cos(a), r * j * std::sin(a)});
    }
    return pts;
}

void rock(Shapes& s, bool breakable) {
    const Color body = breakable ? Color{0.78f, 0.68f, 0.56f} : Color{0.55f, 0.6f, 0.7f};
    s.convex(lumpy(0.5f, 11, breakable ? 7u : 3u), shade(body, 0.7f));
    s.convex(lumpy(0.42f, 11, breakable ? 7u : 3u), body);
    s.convex({{-0.3f, 0.15f}, {-0.05f, 0.35f}, {0.2f, 0.3f}, {-0.1f, 0.1f}}, shade(body, 1.2f));
    if (breakable) {
        const Color crack = shade(body, 0.35f);
        s.line({-0.05f, 0.45f}, {0.05f, 0.1f}, 0.04f, crack);
        s.line({0.05f, 0.1f}, {-0.12f, -0.15f}, 0.04f, crack);
        s.line({-0.12f, -0.15f}, {0.1f, -0.42f}, 0.035f, crack);
        s.line({0.05f, 0.1f}, {0.38f, -0.05f}, 0.03f, crack);
    } else {
        // Bolted iron bands: this one does not break.
        const Color band{0.32f, 0.34f, 0.4f};
        s.rect(-0.42f, -0.07f, 0.42f, 0.07f, band);
        for (float x : {-0.3f, 0.0f, 0.3f})
            s.circle({x, 0.0f}, 0.035f, {0.8f, 0.82f, 0.85f}, 8);
    }
}

void cactus(Shapes& s) {
    const Color green{0.25f, 0.65f, 0.3f};
    const Color dark = shade(green, 0.7f);
    s.rect(-0.3f, -0.5f, 0.3f, -0.38f, {0.75f, 0.45f, 0.25f});
    s.rect(-0.1f, -0.38f, 0.1f, 0.38f, green);
    s.circle({0.0f, 0.38f}, 0.1f, green, 12);
    s.rect(-0.32f, -0.05f, -0.1f, 0.05f, green);
    s.rect(-0.32f, -0.05f, -0.22f, 0.25f, green);
    s.circle({-0.27f, 0.25f}, 0.05f, green, 10);
    s.rect(0.1f, 0.05f, 0.3f, 0.15f, green);
    s.rect(0.2f, 0.05f, 0.3f, 0.32f, green);
    s.circle({0.25f, 0.32f}, 0.05f, green, 10);
    s.line({0.0f, -0.35f}, {0.0f, 0.42f}, 0.02f, dark);
    s.circle({0.0f, 0.5f}, 0.04f, {1.0f, 0.4f, 0.7f}, 8);
}

void mushroom(Shapes& s) {
    s.convex({{-0.1f, -0.5f}, {0.1f, -0.5f}, {0.08f, 0.05f}, {-0.08f, 0.05f}}, {0.93f, 0.88f, 0.75f});
    s.ellipse({0.0f, 0.05f}, 0.45f, 0.4f, {0.85f, 0.12f, 0.1f}, 20, 0.0f, kTau * 0.5f);
    for (Vec2 p : {Vec2{-0.25f, 0.15f}, Vec2{0.05f, 0.3f}, Vec2{0.25f, 0.12f}, Vec2{-0.05f, 0.12f}})
        s.circle(p, 0.06f, {1.0f, 1.0f, 0.95f}, 10);
}

void vase(Shapes& s) {
    const Color clay{0.8f, 0.45f, 0.25f};
    s.ellipse({0.0f, -0.1f}, 0.32f, 0.36f, clay, 24);
    s.rect(-0.12f, 0.2f, 0.12f, 0.42f, clay);
    s.rect(-0.18f, 0.42f, 0.18f, 0.48f, shade(clay, 0.85f));
    s.rect(-0.3f, -0.12f, 0.3f, -0.02f, {0.2f, 0.15f, 0.1f});
    s.ring({-0.24f, 0.22f}, 0.06f, 0.1f, shade(clay, 0.8f), 12);
    s.ring({0.24f, 0.22f}, 0.06f, 0.1f, shade(clay, 0.8f), 12);
}

void alien(Shapes& s) {
    const Color skin{0.45f, 0.85f, 0.35f};
    s.line({-0.12f, 0.3f}, {-0.22f, 0.48f}, 0.04f, skin);
    s.line({0.12f, 0.3f}, {0.22f, 0.48f}, 0.04f, skin);
    s.circle({-0.22f, 0.48f}, 0.05f, {1.0f, 0.9f, 0.2f}, 8);
    s.circle({0.22f, 0.48f}, 0.05f, {1.0f, 0.9f, 0.2f}, 8);
    s.ellipse({0.0f, -0.05f}, 0.36f, 0.42f, skin, 24);
    s.ellipse({-0.14f, 0.05f}, 0.1f, 0.15f, {0.05f, 0.05f, 0.08f}, 14);
    s.ellipse({0.14f, 0.05f}, 0.1f, 0.15f, {0.05f, 0.05f, 0.08f}, 14);
    s.rect(-0.1f, -0.25f, 0.1f, -0.21f, shade(skin, 0.5f));
}

void balloon(Shapes& s) {
    const Color red{0.95f, 0.2f, 0.3f};
    s.line({0.0f, -0.3f}, {0.05f, -0.5f}, 0.015f, {0.9f, 0.9f, 0.9f});
    s.convex({{-0.05f, -0.33f}, {0.05f, -0.33f}, {0.0f, -0.26f}}, shade(red, 0.8f));
    s.ellipse({0.0f, 0.05f}, 0.3f, 0.34f, red, 24);
    s.ellipse({-0.1f, 0.18f}, 0.06f, 0.1f, {1.0f, 0.75f, 0.8f}, 10);
}

void barrel(Shapes& s) {
    const Color red{0.8f, 0.12f, 0.08f};
    s.rect(-0.3f, -0.45f, 0.3f, 0.45f, red);
    s.rect(-0.3f, -0.45f, -0.22f, 0.45f, shade(red, 0.75f));
    s.rect(0.22f, -0.45f, 0.3f, 0.45f, shade(red, 0.75f));
    for (float y : {-0.45f, -0.2f, 0.17f, 0.42f})
        s.rect(-0.32f, y, 0.32f, y + 0.05f, {0.35f, 0.33f, 0.32f});
    s.ellipse({0.0f, 0.47f}, 0.3f, 0.05f, shade(red, 1.2f), 16);
    // The warning sign: a yellow triangle with a black mark.
    s.convex({{-0.14f, -0.1f}, {0.14f, -0.1f}, {0.0f, 0.13f}}, {1.0f, 0.85f, 0.1f});
    s.rect(-0.015f, -0.04f, 0.015f, 0.06f, {0.05f, 0.05f, 0.05f});
    s.rect(-0.015f, -0.08f, 0.015f, -0.055f, {0.05f, 0.05f, 0.05f});
}

void gasTank(Shapes& s) {
    const Color body{0.85f, 0.85f, 0.2f};
    s.rect(-0.2f, -0.38f, 0.2f, 0.3f, body);
    s.ellipse({0.0f, 0.3f}, 0.2f, 0.12f, body, 16, 0.0f, kTau * 0.5f);
    s.ellipse({0.0f, -0.38f}, 0.2f, 0.1f, body, 16, kTau * 0.5f, kTau);
    s.rect(-0.2f, -0.38f, -0.13f, 0.3f, shade(body, 0.78f));
    s.rect(-0.05f, 0.4f, 0.05f, 0.48f, {0.5f, 0.5f, 0.55f});
    s.rect(-0.12f, 0.46f, 0.12f, 0.5f, {0.5f, 0.5f, 0.55f});
    // A red diamond: flammable.
    s.convex({{0.0f, -0.2f}, {0.12f, -0.05f}, {0.0f, 0.1f}, {-0.12f, -0.05f}}, {0.9f, 0.15f, 0.1f});
    s.circle({0.0f, -0.05f}, 0.035f, {1.0f, 0.9f, 0.3f}, 8);
}

void star(Shapes& s) {
    s.circle({0.0f, 0.0f}, 0.5f, {1.0f, 0.6f, 0.1f, 0.25f}, 28);
    s.spikes({0.0f, 0.0f}, 0.15f, 0.5f, 10, 0.09f, {1.0f, 0.75f, 0.1f});
    s.spikes({0.0f, 0.0f}, 0.12f, 0.36f, 10, 0.07f, {1.0f, 0.45f, 0.05f}, kTau / 20.0f);
    s.circle({0.0f, 0.0f}, 0.2f, {1.0f, 0.95f, 0.6f}, 20);
}

void fireballEmitter(Shapes& s) {
    const Color metal{0.35f, 0.33f, 0.36f};
    s.ellipse({0.0f, -0.3f}, 0.45f, 0.2f, shade(metal, 0.8f), 20, 0.0f, kTau * 0.5f);
    s.rect(-0.45f, -0.5f, 0.45f, -0.3f, shade(metal, 0.8f));
    s.convex({{-0.2f, -0.3f}, {0.2f, -0.3f}, {0.16f, 0.42f}, {-0.16f, 0.42f}}, metal);
    s.rect(-0.22f, 0.36f, 0.22f, 0.46f, shade(metal, 1.3f));
    s.ellipse({0.0f, 0.46f}, 0.14f, 0.05f, {1.0f, 0.5f, 0.05f}, 12);
    s.line({0.0f, -0.25f}, {0.0f, 0.3f}, 0.06f, {0.9f, 0.35f, 0.05f});
}

void gravityField(Shapes& s) {
    for (int k = 0; k < 5; ++k) {
        const float r = 0.1f + 0.09f * static_cast<float>(k);
        s.ring({0.0f, 0.0f}, r, r + 0.02f, {0.55f, 0.35f, 1.0f, 0.45f - 0.07f * static_cast<float>(k)}, 40);
    }
    s.circle({0.0f, 0.0f}, 0.5f, {0.35f, 0.2f, 0.8f, 0.12f}, 40);
    // Arrows pointing in.
    for (int k = 0; k < 8; ++k) {
        const float a = kTau * static_cast<float>(k) / 8.0f;
        const Vec2 d{std::cos(a), std::sin(a)};
        const Vec2 n{-d.y, d.x};
        s.convex({d * 0.3f, d * 0.4f + n * 0.04f, d * 0.4f - n * 0.04f}, {0.8f, 0.7f, 1.0f, 0.6f});
    }
    s.circle({0.0f, 0.0f}, 0.05f, {0.9f, 0.85f, 1.0f, 0.9f}, 12);
}

void mine(Shapes& s) {
    s.spikes({0.0f, 0.0f}, 0.25f, 0.5f, 8, 0.06f, {0.45f, 0.45f, 0.48f});
    s.circle({0.0f, 0.0f}, 0.32f, {0.2f, 0.2f, 0.22f}, 20);
    s.circle({0.0f, 0.0f}, 0.1f, {1.0f, 0.15f, 0.1f}, 12);
    s.circle({-0.03f, 0.03f}, 0.04f, {1.0f, 0.7f, 0.6f}, 8);
}

void turretBase(Shapes& s, bool rocket) {
    const Color metal = rocket ? Color{0.45f, 0.5f, 0.42f} : Color{0.5f, 0.52f, 0.58f};
    s.rect(-1.6f, -1.0f, 1.6f, -0.6f, shade(metal, 0.6f));
    s.ellipse({0.0f, -0.6f}, 1.35f, 1.4f, metal, 24, 0.0f, kTau * 0.5f);
    for (float x : {-1.2f, -0.4f, 0.4f, 1.2f})
        s.circle({x, -0.8f}, 0.1f, shade(metal, 1.3f), 8);
    s.rect(-1.6f, -1.0f, 1.6f, -0.92f, {0.95f, 0.8f, 0.1f});
}

void ufo(Shapes& s) {
    const Color hull{0.72f, 0.75f, 0.8f};
    s.ellipse({0.0f, 0.35f}, 0.9f, 0.9f, {0.55f, 0.85f, 1.0f, 0.85f}, 24, 0.0f, kTau * 0.5f);
    s.ellipse({-0.25f, 0.75f}, 0.18f, 0.12f, {0.9f, 1.0f, 1.0f, 0.9f}, 10);
    s.ellipse({0.0f, 0.0f}, 2.3f, 0.55f, hull, 32);
    s.ellipse({0.0f, 0.12f}, 2.1f, 0.3f, shade(hull, 1.15f), 28);
    s.ellipse({0.0f, -0.35f}, 1.1f, 0.3f, shade(hull, 0.6f), 20);
    s.ellipse({0.0f, -0.55f}, 0.5f, 0.12f, {0.5f, 1.0f, 0.6f, 0.9f}, 14);
}

}  // namespace

float LevelObjectLooks::ColliderRadius(int type) {
    switch (type) {
        case T::TYPE_CACTUS:
        case T::TYPE_MUSHROOM:
        case T::TYPE_VASE:
        case T::TYPE_ALIEN:
            return 0.45f;
        case T::TYPE_BALLOON:
            return 0.33f;
        case T::TYPE_GAS_TANK:
            return 0.42f;
        case T::TYPE_STAR:
            return 0.42f;
        case T::TYPE_MINE:
            return 0.4f;
        case T::TYPE_TURRET_GUN:
        case T::TYPE_TURRET_ROCKET:
            return 1.4f;
        case T::TYPE_UFO:
            return 2.2f;
        default:
            return 0.5f;
    }
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::ObjectMesh(int type) {
    auto mesh = std::make_shared<engine::Mesh>();
    Shapes s{*mesh};
    switch (type) {
        case T::TYPE_ROCK_BREAKABLE:
            rock(s, true);
            break;
        case T::TYPE_ROCK_UNBREAKABLE:
            rock(s, false);
            break;
        case T::TYPE_CACTUS:
            cactus(s);
            break;
        case T::TYPE_MUSHROOM:
            mushroom(s);
            break;
        case T::TYPE_VASE:
            vase(s);
            break;
        case T::TYPE_ALIEN:
            alien(s);
            break;
        case T::TYPE_BALLOON:
            balloon(s);
            break;
        case T::TYPE_EXPLODING_BARREL:
            barrel(s);
            break;
        case T::TYPE_GAS_TANK:
            gasTank(s);
            break;
        case T::TYPE_STAR:
            star(s);
            break;
        case T::TYPE_FIREBALL_EMITTER:
            fireballEmitter(s);
            break;
        case T::TYPE_GRAVITY_FIELD:
            gravityField(s);
            break;
        case T::TYPE_MINE:
            mine(s);
            break;
        case T::TYPE_TURRET_GUN:
            turretBase(s, false);
            break;
        case T::TYPE_TURRET_ROCKET:
            turretBase(s, true);
            break;
        case T::TYPE_UFO:
            ufo(s);
            break;
        default:
            s.circle({0.0f, 0.0f}, 0.5f, {1.0f, 0.0f, 1.0f});
            break;
    }
    return finish(mesh);
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::TurretHeadMesh(int type) {
    auto mesh = std::make_shared<engine::Mesh>();
    Shapes s{*mesh};
    if (type == T::TYPE_TURRET_ROCKET) {
        const Color olive{0.4f, 0.46f, 0.3f};
        s.rect(-0.75f, -0.6f, 0.75f, 0.6f, olive);
        s.rect(-0.55f, 0.0f, -0.15f, 2.4f, shade(olive, 0.75f));
        s.rect(0.15f, 0.0f, 0.55f, 2.4f, shade(olive, 0.75f));
        s.circle({-0.35f, 2.4f}, 0.16f, {0.9f, 0.2f, 0.1f}, 10);
        s.circle({0.35f, 2.4f}, 0.16f, {0.9f, 0.2f, 0.1f}, 10);
        s.rect(-0.75f, -0.15f, 0.75f, 0.0f, {0.95f, 0.8f, 0.1f});
    } else {
        const Color steel{0.42f, 0.45f, 0.52f};
        s.rect(-0.22f, 0.3f, -0.07f, 3.3f, shade(steel, 0.7f));
        s.rect(0.07f, 0.3f, 0.22f, 3.3f, shade(steel, 0.7f));
        s.rect(-0.3f, 3.1f, 0.3f, 3.35f, shade(steel, 0.5f));
        s.circle({0.0f, 0.0f}, TURRET_HEAD_RADIUS, steel, 24);
        s.circle({0.0f, 0.0f}, 0.45f, shade(steel, 1.3f), 16);
        s.circle({0.0f, 0.0f}, 0.18f, {0.9f, 0.2f, 0.15f}, 10);
    }
    return finish(mesh);
}

std::shared_ptr<engine::Texture> LevelObjectLooks::ObjectTexture(int type) {
    if (type == T::TYPE_ROCK_BREAKABLE)
        return engine::Texture::generate(64, 64, engine::textures::rock(11, {1, 1, 1}, {0.6f, 0.58f, 0.55f}));
    if (type == T::TYPE_ROCK_UNBREAKABLE)
        return engine::Texture::generate(64, 64, engine::textures::rock(5, {1, 1, 1}, {0.5f, 0.52f, 0.6f}));
    return nullptr;
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::PadMesh(int baseType) {
    auto mesh = std::make_shared<engine::Mesh>();
    Shapes s{*mesh};
    const bool shop = baseType == BaseTypeIds::TYPE_REPAIR_SHOP;
    const Color deck = shop ? Color{0.35f, 0.42f, 0.4f} : Color{0.4f, 0.4f, 0.45f};
    s.rect(-0.5f, -10.0f, 0.5f, 10.0f, deck);
    s.rect(-0.5f, 6.0f, 0.5f, 10.0f, shade(deck, 1.35f));
    // Warning stripes at the ends, landing lights along the deck.
    const Color stripe = shop ? Color{0.2f, 0.85f, 0.35f} : Color{0.95f, 0.8f, 0.1f};
    for (int k = 0; k < 3; ++k) {
        const float x = 0.06f * static_cast<float>(k);
        s.convex({{-0.5f + x, -10.0f}, {-0.47f + x, -10.0f}, {-0.45f + x, 6.0f}, {-0.48f + x, 6.0f}}, stripe);
        s.convex({{0.47f - x, -10.0f}, {0.5f - x, -10.0f}, {0.48f - x, 6.0f}, {0.45f - x, 6.0f}}, stripe);
    }
    for (int k = 0; k < 7; ++k) {
        const float x = -0.3f + 0.1f * static_cast<float>(k);
        s.rect(x - 0.008f, 7.0f, x + 0.008f, 9.5f, shop ? Color{0.6f, 1.0f, 0.6f} : Color{1.0f, 0.95f, 0.6f});
    }
    return finish(mesh);
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::BuildingMesh(int baseType) {
    auto mesh = std::make_shared<engine::Mesh>();
    Shapes s{*mesh};
    const Color window{0.7f, 0.9f, 1.0f};
    if (baseType == BaseTypeIds::TYPE_REPAIR_SHOP) {
        // A garage with a wrench sign.
        const Color wall{0.55f, 0.5f, 0.42f};
        s.rect(-60.0f, -40.0f, 60.0f, 20.0f, wall);
        s.convex({{-66.0f, 20.0f}, {66.0f, 20.0f}, {50.0f, 36.0f}, {-50.0f, 36.0f}}, shade(wall, 0.7f));
        s.rect(-40.0f, -40.0f, 10.0f, 5.0f, {0.25f, 0.25f, 0.28f});
        for (float y = -35.0f; y < 5.0f; y += 8.0f)
            s.rect(-40.0f, y, 10.0f, y + 1.5f, {0.35f, 0.35f, 0.38f});
        s.rect(22.0f, -10.0f, 48.0f, 8.0f, window);
        s.circle({35.0f, 52.0f}, 13.0f, {0.2f, 0.75f, 0.3f}, 20);
        s.line({28.0f, 45.0f}, {42.0f, 59.0f}, 5.0f, {0.95f, 0.95f, 0.95f});
        s.circle({42.0f, 59.0f}, 4.0f, {0.95f, 0.95f, 0.95f}, 10);
        s.circle({28.0f, 45.0f}, 4.0f, {0.95f, 0.95f, 0.95f}, 10);
    } else {
        // A control tower beside a fuel tank.
        const Color wall{0.62f, 0.64f, 0.7f};
        s.rect(-15.0f, -40.0f, 15.0f, 40.0f, wall);
        s.convex({{-28.0f, 40.0f}, {28.0f, 40.0f}, {24.0f, 62.0f}, {-24.0f, 62.0f}}, shade(wall, 0.8f));
        s.rect(-22.0f, 46.0f, 22.0f, 57.0f, window);
        s.rect(-2.0f, 62.0f, 2.0f, 80.0f, {0.3f, 0.3f, 0.3f});
        s.circle({0.0f, 82.0f}, 4.0f, {1.0f, 0.2f, 0.15f}, 10);
        for (float y : {-25.0f, -5.0f, 15.0f})
            s.rect(-8.0f, y, 8.0f, y + 8.0f, window);
        const Color tank{0.85f, 0.3f, 0.2f};
        s.rect(25.0f, -40.0f, 65.0f, 0.0f, tank);
        s.ellipse({45.0f, 0.0f}, 20.0f, 10.0f, shade(tank, 1.2f), 16, 0.0f, kTau * 0.5f);
        s.rect(25.0f, -25.0f, 65.0f, -20.0f, {0.95f, 0.95f, 0.95f});
    }
    // Drawn small, shown half as big again, standing on the same ground line.
    for (engine::Vec3& v : mesh->vertices)
        v = {v.x * 1.5f, -40.0f + (v.y + 40.0f) * 1.5f, 0.0f};
    return finish(mesh);
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::SpawnPointMesh(int spawnType) {
    auto mesh = std::make_shared<engine::Mesh>();
    Shapes s{*mesh};
    const Color c = spawnType == 1 ? Color{0.6f, 1.0f, 0.6f, 0.5f} : Color{0.4f, 0.8f, 1.0f, 0.5f};
    s.ring({0.0f, 0.0f}, 34.0f, 40.0f, c, 32);
    s.line({-12.0f, 0.0f}, {12.0f, 0.0f}, 4.0f, c);
    s.line({0.0f, -12.0f}, {0.0f, 12.0f}, 4.0f, c);
    return finish(mesh);
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::DecorationQuad() {
    return engine::Mesh::makeQuad(1.0f, 1.0f);
}

engine::GameObject* LevelObjectLooks::Build(engine::GameObject& object, int type) {
    engine::Material material;
    material.drawOrder = DRAW_ORDER_OBJECT;
    material.lit = false;
    material.texture = ObjectTexture(type);
    if (type == T::TYPE_GRAVITY_FIELD) {
        material.blend = engine::BlendMode::Additive;
        material.drawOrder = DRAW_ORDER_OBJECT - 8;
    }
    object.addComponent<engine::MeshRenderer>(ObjectMesh(type), material);
    if (type == T::TYPE_UFO)
        object.addComponent<scriptUFOLook>();
    if (type != T::TYPE_TURRET_GUN && type != T::TYPE_TURRET_ROCKET)
        return nullptr;
    engine::GameObject& head = object.engine().createObject("Head", &object);
    head.transform().setLocalPosition({0.0f, TURRET_HEAD_HEIGHT, -1.0f});
    engine::Material headMaterial = material;
    headMaterial.drawOrder = DRAW_ORDER_OBJECT - 1;
    head.addComponent<engine::MeshRenderer>(TurretHeadMesh(type), headMaterial);
    return &head;
}

// ---------------------------------------------------------------- U.F.O. lights

void scriptUFOLook::lateUpdate() {
    const auto* ufo = gameObject().getComponent<scriptEditorPhysicsObject>();
    engine::GameObject* lights = nullptr;
    for (engine::GameObject* child : gameObject().children())
        if (child->name() == "Lights")
            lights = child;
    if (!ufo)
        return;
    if (!lights) {
        lights = &engine().createObject("Lights", &gameObject());
        auto mesh = std::make_shared<engine::Mesh>();
        engine::Material m;
        m.drawOrder = LevelObjectLooks::DRAW_ORDER_OBJECT + 1;
        m.lit = false;
        lights->addComponent<engine::MeshRenderer>(mesh, m);
    }
    auto* renderer = lights->getComponent<engine::MeshRenderer>();
    engine::Mesh& mesh = *renderer->mesh();
    mesh.vertices.clear();
    mesh.colors.clear();
    mesh.indices.clear();
    Shapes s{mesh};
    // Lights on the rim of a turning saucer: only the front half shows, squeezed at the sides.
    static constexpr std::array<Color, 3> kColors = {Color{1.0f, 0.3f, 0.3f}, Color{1.0f, 0.9f, 0.3f},
                                                     Color{0.3f, 1.0f, 0.5f}};
    for (int k = 0; k < LIGHTS; ++k) {
        const float a = ufo->m_spinDegrees * engine::kDegToRad + kTau * static_cast<float>(k) / LIGHTS;
        const float depth = std::sin(a);
        if (depth < 0.0f)
            continue;
        s.ellipse({2.0f * std::cos(a), 0.0f}, 0.16f * (0.4f + 0.6f * depth), 0.16f,
                  kColors[static_cast<size_t>(k) % kColors.size()], 8);
    }
    mesh.recalculateBounds();
}
