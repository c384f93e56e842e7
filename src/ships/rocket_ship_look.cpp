/*
 * Builds the visible parts of a ship in code: one of four hulls made of flat coloured shapes, a
 * flame and exhaust particles. The hulls are drawn in their own units with the nose towards +y,
 * and Build scales them to the ship through a "Visualization" child that also carries the flame.
 * Recolor later finds that child by name and swaps its mesh. The particles hang on the ship
 * itself, outside that scale, so they are given the size separately.
 */
#include "ships/rocket_ship_look.h"

#include "common/identifiers/rocket_ship_types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/particle_system.h"
#include "ships/script_rocket_ship.h"

namespace {

using engine::appendBand;
using engine::appendCircle;
using engine::appendConvex;
using engine::Color;
using engine::Vec2;

// The flame uses one less and the particles two less, so a change here moves all three together.
constexpr int kHullDrawOrder = 40;

// Broad round body with side fins and three short tentacles.
void cuttlefish(engine::Mesh& m, Color hull, Color trim, Color canopy) {
    appendConvex(m, {{-26, -14}, {-34, -24}, {-16, -6}}, trim);
    // The left fin mirrored, with its last two points swapped so that both outlines turn the same
    // way.
    appendConvex(m, {{26, -14}, {16, -6}, {34, -24}}, trim);
    // Each tentacle narrows from 8 to 4 units. Its top at y -14 lies inside the body, which
    // reaches down to -18 in the middle, so no gap shows at the join.
    for (float x : {-10.0f, 0.0f, 10.0f})
        appendConvex(m, {{x - 4, -14}, {x + 4, -14}, {x + 2, -30}, {x - 2, -30}}, trim);
    appendConvex(
        m, {{0, 30}, {16, 22}, {22, 6}, {20, -12}, {10, -18}, {-10, -18}, {-20, -12}, {-22, 6}, {-16, 22}},
        hull);
    appendCircle(m, {0, 8}, 8, canopy, 12);
}

// The classic: nose cone, slim body, swept fins and a porthole.
void retroRocket(engine::Mesh& m, Color hull, Color trim, Color canopy) {
    appendConvex(m, {{-9, -8}, {-24, -26}, {-9, -18}}, trim);
    appendConvex(m, {{9, -8}, {9, -18}, {24, -26}}, trim);
    appendConvex(m, {{-9, 12}, {-9, -20}, {9, -20}, {9, 12}}, hull);
    // The cone's base uses the same two points as the top of the body, so the two meet exactly.
    appendConvex(m, {{0, 34}, {-9, 12}, {9, 12}}, trim);
    appendConvex(m, {{-3, -20}, {3, -20}, {0, -24}}, trim);
    appendCircle(m, {0, 4}, 5, canopy, 12);
}

// Needle nose, thin body and long forward-swept wings.
void mosquito(engine::Mesh& m, Color hull, Color trim, Color canopy) {
    appendConvex(m, {{-5, 0}, {-32, 8}, {-30, 2}, {-5, -8}}, trim);
    appendConvex(m, {{5, 0}, {5, -8}, {30, 2}, {32, 8}}, trim);
    appendConvex(m, {{0, 36}, {-3, 22}, {3, 22}}, hull);
    // Shares the points at y 22 with the nose above and those at y -22 with the tail below, so a
    // change to either edge has to be made in both shapes.
    appendConvex(m, {{-3, 22}, {-6, 4}, {-5, -22}, {5, -22}, {6, 4}, {3, 22}}, hull);
    appendConvex(m, {{-5, -22}, {-12, -30}, {12, -30}, {5, -22}}, trim);
    appendConvex(m, {{0, 14}, {-3, 6}, {0, 2}, {3, 6}}, canopy);
}

// A dome head on four splayed legs.
void octopus(engine::Mesh& m, Color hull, Color trim, Color canopy) {
    // Each pair holds a leg's two ends. The first lies within the head's outline, so the legs grow
    // out of the head without a gap.
    const Vec2 legs[4][2] = {
        {{-14, -6}, {-30, -30}}, {{-5, -10}, {-10, -32}}, {{5, -10}, {10, -32}}, {{14, -6}, {30, -30}}};
    for (const auto& leg : legs)
        appendBand(m, leg[0], leg[1], 6.0f, trim);
    appendConvex(
        m, {{0, 30}, {14, 26}, {22, 14}, {22, -4}, {12, -12}, {-12, -12}, {-22, -4}, {-22, 14}, {-14, 26}},
        hull);
    appendCircle(m, {-8, 10}, 4, canopy, 8);
    appendCircle(m, {8, 10}, 4, canopy, 8);
}

}  // namespace

std::shared_ptr<engine::Mesh> RocketShipLook::HullMesh(int type, engine::Color color) {
    auto mesh = std::make_shared<engine::Mesh>();
    // The given alpha is dropped, so a translucent colour still gives a solid hull colour. The
    // trim is derived from it, while the canopy is the same for each ship.
    const Color hull{color.r, color.g, color.b, 1.0f};
    const Color trim = engine::shade(hull, 0.55f);
    const Color canopy{0.85f, 0.95f, 1.0f, 1.0f};
    switch (type) {
        case RocketShipTypeIds::TYPE_A:
            cuttlefish(*mesh, hull, trim, canopy);
            break;
        case RocketShipTypeIds::TYPE_C:
            mosquito(*mesh, hull, trim, canopy);
            break;
        case RocketShipTypeIds::TYPE_D:
            octopus(*mesh, hull, trim, canopy);
            break;
        // A type without a case of its own gets this hull, so a ship is never left with an empty
        // mesh.
        default:
            retroRocket(*mesh, hull, trim, canopy);
            break;
    }
    // The bounds depend on the vertices, so this follows the last shape.
    mesh->recalculateBounds();
    return mesh;
}

std::shared_ptr<engine::Mesh> RocketShipLook::FlameMesh(int type) {
    auto mesh = std::make_shared<engine::Mesh>();
    // The flame starts at the lower edge of the type A body, and a little lower for the other
    // hulls. Its tip is 30 units further down: -48 for type A, -52 otherwise.
    const float top = type == RocketShipTypeIds::TYPE_A ? -18.0f : -22.0f;
    appendConvex(*mesh, {{-8, top}, {8, top}, {0, top - 30}}, {1.0f, 0.45f, 0.05f, 0.9f});
    // A shorter, brighter core within the orange outer flame, 8 units wide against 16.
    appendConvex(*mesh, {{-4, top}, {4, top}, {0, top - 18}}, {1.0f, 0.95f, 0.5f, 1.0f});
    mesh->recalculateBounds();
    return mesh;
}

engine::GameObject* RocketShipLook::Build(engine::Engine& e, engine::GameObject& ship, int type, float size,
                                          engine::Color color) {
    engine::GameObject& visualization = e.createObject("Visualization", &ship);
    // Turns drawing units into world units: at size 1 a point DRAWING_RADIUS from the centre lands
    // COLLIDER_RADIUS away, at size 2 twice as far.
    const float scale = size * scriptRocketShip::COLLIDER_RADIUS / DRAWING_RADIUS;
    visualization.transform().setLocalScale({scale, scale, 1.0f});
    const engine::Material hullMaterial = engine::Material::unlit(kHullDrawOrder);
    visualization.addComponent<engine::MeshRenderer>(HullMesh(type, color), hullMaterial);

    // As a child of the visualization the flame takes on its scale, so FlameMesh can use the same
    // units as the hulls.
    engine::GameObject& flame = e.createObject("Flame", &visualization);
    flame.addComponent<engine::MeshRenderer>(
        FlameMesh(type), engine::Material::unlit(kHullDrawOrder - 1, engine::BlendMode::Additive));
    // Hidden until the holder of the returned pointer switches it on.
    flame.setActive(false);
    return &flame;
}

engine::ParticleSystem& RocketShipLook::BuildThrustParticles(engine::Engine& e, engine::GameObject& ship,
                                                             float size, bool noFuel) {
    engine::GameObject& o = e.createObject(noFuel ? "ThrustParticlesNoFuel" : "ThrustParticles", &ship);
    engine::ParticleSettings s;
    s.playOnAwake = false;
    s.looping = true;
    // In world space, particles already released stay behind as the ship moves on, which leaves a
    // trail.
    s.space = engine::SimulationSpace::World;
    s.variation = 0.4f;
    s.fadeOverLifetime = true;
    if (noFuel) {
        s.emissionRate = 14.0f;
        s.startLifetime = 0.7f;
        s.startSpeed = 110.0f;
        s.startSize = 14.0f * size;
        s.endSizeFactor = 2.2f;
        s.spreadAngle = 35.0f;
        s.startColor = {0.55f, 0.55f, 0.58f, 0.8f};
        s.endColor = {0.3f, 0.3f, 0.32f, 0.0f};
        // 14 a second living 0.7 s make about 10 at a time, within the cap. Raising the rate or
        // lifetime may call for a higher one.
        s.maxParticles = 16;
    } else {
        s.emissionRate = 70.0f;
        s.startLifetime = 0.35f;
        s.startSpeed = 300.0f;
        s.startSize = 12.0f * size;
        s.endSizeFactor = 0.3f;
        s.spreadAngle = 18.0f;
        s.startColor = {1.0f, 0.85f, 0.35f, 1.0f};
        s.endColor = {0.9f, 0.2f, 0.05f, 0.0f};
        // 70 a second living 0.35 s make about 25 at a time, again with room for the variation.
        s.maxParticles = 40;
    }
    auto& particles = o.addComponent<engine::ParticleSystem>(s);
    // Additive blending only brightens what lies behind, which suits fire; the grey puffs need
    // alpha blending to cover it.
    particles.material().blend = noFuel ? engine::BlendMode::Alpha : engine::BlendMode::Additive;
    particles.material().drawOrder = kHullDrawOrder - 2;
    return particles;
}

void RocketShipLook::Recolor(engine::GameObject& ship, int type, engine::Color color) {
    // The name has to match the one Build gives. Only the hull mesh is replaced, so scale and
    // material stay, and the flame and particles keep their colours.
    for (engine::GameObject* child : ship.children())
        if (child->name() == "Visualization")
            if (auto* renderer = child->getComponent<engine::MeshRenderer>())
                renderer->setMesh(HullMesh(type, color));
}
