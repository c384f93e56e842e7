/*
 * Builds the coloured meshes of level objects, turrets, base pads, buildings and spawn markers
 * from simple shapes, and attaches the object meshes to game objects. Build is where they meet: it
 * picks texture and mesh by type, adds the renderer, and gives a turret a child object for its
 * separate head. The painters append their parts to one mesh in painting order, and finish comes
 * last so that the bounds cover every vertex. A U.F.O. also gets scriptUFOLook, which rebuilds its
 * rim lights in lateUpdate from the spin angle kept by scriptEditorPhysicsObject.
 */
#include "world/level_object_looks.h"

#include <array>
#include <cmath>
#include <vector>

#include "common/identifiers/base_types.h"
#include "common/identifiers/physics_object_types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/texture.h"
#include "world/script_editor_physics_object.h"

namespace {

using engine::Color;
using engine::Vec2;
using T = PhysicsObjectTypeIds;
using engine::appendBand;
using engine::appendCircle;
using engine::appendConvex;
using engine::appendEllipse;
using engine::appendRect;
using engine::appendRing;
using engine::kTau;
using engine::shade;

// Spikes around a centre: triangles from the inner radius out to the outer one.
void spikes(engine::Mesh& m, Vec2 c, float inner, float outer, int count, float width, Color color,
            float turn = 0.0f) {
    for (int k = 0; k < count; ++k) {
        // Spreads the spikes evenly over a full turn: with a count of 8, k = 1 lies 45 degrees
        // past the start angle.
        const float a = turn + kTau * static_cast<float>(k) / static_cast<float>(count);
        const Vec2 d{std::cos(a), std::sin(a)};
        // The direction turned a quarter turn, still of length 1, so `width` is half of the
        // spike's base.
        const Vec2 n{-d.y, d.x};
        appendConvex(m, {c + d * inner + n * width, c + d * outer, c + d * inner - n * width}, color);
    }
}

std::shared_ptr<engine::Mesh> finish(std::shared_ptr<engine::Mesh> mesh) {
    // Has to follow the last change to the vertices. The same pointer comes back, so builders can
    // end on this call.
    mesh->recalculateBounds();
    return mesh;
}

// A lumpy outline: a circle whose radius wanders by a fixed pattern.
std::vector<Vec2> lumpy(float r, int n, uint32_t seed) {
    std::vector<Vec2> pts;
    for (int k = 0; k < n; ++k) {
        // Steps a simple number generator; the unsigned product wraps by design. The same seed
        // always gives the same outline.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 lie below 1, so the radius stays between 0.82 and 1
        // times r: from 0.41 up to 0.5 for r = 0.5.
        const float j = 0.82f + 0.18f * static_cast<float>(seed >> 8) / 16777216.0f;
        const float a = kTau * static_cast<float>(k) / static_cast<float>(n);
        pts.push_back({r * j * std::cos(a), r * j * std::sin(a)});
    }
    return pts;
}

void rock(engine::Mesh& m, bool breakable) {
    const Color body = breakable ? Color{0.78f, 0.68f, 0.56f} : Color{0.55f, 0.6f, 0.7f};
    // Rim and body use the same seed and point count, so the smaller outline follows the larger
    // one and leaves an even dark edge. Changing the seed of one alone would break that.
    appendConvex(m, lumpy(0.5f, 11, breakable ? 7u : 3u), shade(body, 0.7f));
    appendConvex(m, lumpy(0.42f, 11, breakable ? 7u : 3u), body);
    appendConvex(m, {{-0.3f, 0.15f}, {-0.05f, 0.35f}, {0.2f, 0.3f}, {-0.1f, 0.1f}}, shade(body, 1.2f));
    if (breakable) {
        const Color crack = shade(body, 0.35f);
        // The three bands share end points and run on as one crack from top to bottom; the fourth
        // branches off at (0.05, 0.1).
        appendBand(m, {-0.05f, 0.45f}, {0.05f, 0.1f}, 0.04f, crack);
        appendBand(m, {0.05f, 0.1f}, {-0.12f, -0.15f}, 0.04f, crack);
        appendBand(m, {-0.12f, -0.15f}, {0.1f, -0.42f}, 0.035f, crack);
        appendBand(m, {0.05f, 0.1f}, {0.38f, -0.05f}, 0.03f, crack);
    } else {
        // Bolted iron bands: this one does not break.
        const Color band{0.32f, 0.34f, 0.4f};
        appendRect(m, -0.42f, -0.07f, 0.42f, 0.07f, band);
        for (float x : {-0.3f, 0.0f, 0.3f})
            appendCircle(m, {x, 0.0f}, 0.035f, {0.8f, 0.82f, 0.85f}, 8);
    }
}

void cactus(engine::Mesh& m) {
    const Color green{0.25f, 0.65f, 0.3f};
    const Color dark = shade(green, 0.7f);
    // Like the other small objects, it is drawn around the origin in a space about one unit
    // across, with the foot at y = -0.5.
    appendRect(m, -0.3f, -0.5f, 0.3f, -0.38f, {0.75f, 0.45f, 0.25f});
    appendRect(m, -0.1f, -0.38f, 0.1f, 0.38f, green);
    // Circles with the half width of the trunk or arm round off the square ends.
    appendCircle(m, {0.0f, 0.38f}, 0.1f, green, 12);
    appendRect(m, -0.32f, -0.05f, -0.1f, 0.05f, green);
    // Overlaps the level piece at the elbow, so the arm has no gap.
    appendRect(m, -0.32f, -0.05f, -0.22f, 0.25f, green);
    appendCircle(m, {-0.27f, 0.25f}, 0.05f, green, 10);
    appendRect(m, 0.1f, 0.05f, 0.3f, 0.15f, green);
    appendRect(m, 0.2f, 0.05f, 0.3f, 0.32f, green);
    appendCircle(m, {0.25f, 0.32f}, 0.05f, green, 10);
    appendBand(m, {0.0f, -0.35f}, {0.0f, 0.42f}, 0.02f, dark);
    appendCircle(m, {0.0f, 0.5f}, 0.04f, {1.0f, 0.4f, 0.7f}, 8);
}

void mushroom(engine::Mesh& m) {
    appendConvex(m, {{-0.1f, -0.5f}, {0.1f, -0.5f}, {0.08f, 0.05f}, {-0.08f, 0.05f}}, {0.93f, 0.88f, 0.75f});
    // Half a turn of the ellipse gives a dome whose flat underside, at y = 0.05, rests on the top
    // of the stem.
    appendEllipse(m, {0.0f, 0.05f}, 0.45f, 0.4f, {0.85f, 0.12f, 0.1f}, 20, 0.0f, kTau * 0.5f);
    // The lowest spots reach down to y = 0.06, just above the flat edge of the cap. Moving them
    // lower would let them hang over it.
    for (Vec2 p : {Vec2{-0.25f, 0.15f}, Vec2{0.05f, 0.3f}, Vec2{0.25f, 0.12f}, Vec2{-0.05f, 0.12f}})
        appendCircle(m, p, 0.06f, {1.0f, 1.0f, 0.95f}, 10);
}

void vase(engine::Mesh& m) {
    const Color clay{0.8f, 0.45f, 0.25f};
    appendEllipse(m, {0.0f, -0.1f}, 0.32f, 0.36f, clay, 24);
    appendRect(m, -0.12f, 0.2f, 0.12f, 0.42f, clay);
    appendRect(m, -0.18f, 0.42f, 0.18f, 0.48f, shade(clay, 0.85f));
    appendRect(m, -0.3f, -0.12f, 0.3f, -0.02f, {0.2f, 0.15f, 0.1f});
    const Color handle = shade(clay, 0.8f);
    // Both colour arguments are the same, so the handle is one flat tone from its inner to its
    // outer edge.
    appendRing(m, {-0.24f, 0.22f}, 0.1f, 0.06f, handle, handle, 12);
    appendRing(m, {0.24f, 0.22f}, 0.1f, 0.06f, handle, handle, 12);
}

void alien(engine::Mesh& m) {
    const Color skin{0.45f, 0.85f, 0.35f};
    // The antennae come before the head because their lower ends lie inside it and are to be
    // covered.
    appendBand(m, {-0.12f, 0.3f}, {-0.22f, 0.48f}, 0.04f, skin);
    appendBand(m, {0.12f, 0.3f}, {0.22f, 0.48f}, 0.04f, skin);
    appendCircle(m, {-0.22f, 0.48f}, 0.05f, {1.0f, 0.9f, 0.2f}, 8);
    appendCircle(m, {0.22f, 0.48f}, 0.05f, {1.0f, 0.9f, 0.2f}, 8);
    appendEllipse(m, {0.0f, -0.05f}, 0.36f, 0.42f, skin, 24);
    appendEllipse(m, {-0.14f, 0.05f}, 0.1f, 0.15f, {0.05f, 0.05f, 0.08f}, 14);
    appendEllipse(m, {0.14f, 0.05f}, 0.1f, 0.15f, {0.05f, 0.05f, 0.08f}, 14);
    appendRect(m, -0.1f, -0.25f, 0.1f, -0.21f, shade(skin, 0.5f));
}

void balloon(engine::Mesh& m) {
    const Color red{0.95f, 0.2f, 0.3f};
    appendBand(m, {0.0f, -0.3f}, {0.05f, -0.5f}, 0.015f, {0.9f, 0.9f, 0.9f});
    // The knot reaches up to y = -0.26, past the balloon's lowest point at -0.29, so the two join
    // without a gap.
    appendConvex(m, {{-0.05f, -0.33f}, {0.05f, -0.33f}, {0.0f, -0.26f}}, shade(red, 0.8f));
    appendEllipse(m, {0.0f, 0.05f}, 0.3f, 0.34f, red, 24);
    appendEllipse(m, {-0.1f, 0.18f}, 0.06f, 0.1f, {1.0f, 0.75f, 0.8f}, 10);
}

void barrel(engine::Mesh& m) {
    const Color red{0.8f, 0.12f, 0.08f};
    appendRect(m, -0.3f, -0.45f, 0.3f, 0.45f, red);
    // Darker strips along both sides suggest a round body.
    appendRect(m, -0.3f, -0.45f, -0.22f, 0.45f, shade(red, 0.75f));
    appendRect(m, 0.22f, -0.45f, 0.3f, 0.45f, shade(red, 0.75f));
    // Each value is the lower edge of a hoop 0.05 high. Hoops reach 0.02 past the body on both
    // sides.
    for (float y : {-0.45f, -0.2f, 0.17f, 0.42f})
        appendRect(m, -0.32f, y, 0.32f, y + 0.05f, {0.35f, 0.33f, 0.32f});
    appendEllipse(m, {0.0f, 0.47f}, 0.3f, 0.05f, shade(red, 1.2f), 16);
    // The warning sign: a yellow triangle with a black mark.
    appendConvex(m, {{-0.14f, -0.1f}, {0.14f, -0.1f}, {0.0f, 0.13f}}, {1.0f, 0.85f, 0.1f});
    // The mark is a bar with a separate dot below it, both within the triangle.
    appendRect(m, -0.015f, -0.04f, 0.015f, 0.06f, {0.05f, 0.05f, 0.05f});
    appendRect(m, -0.015f, -0.08f, 0.015f, -0.055f, {0.05f, 0.05f, 0.05f});
}

void gasTank(engine::Mesh& m) {
    const Color body{0.85f, 0.85f, 0.2f};
    appendRect(m, -0.2f, -0.38f, 0.2f, 0.3f, body);
    // The upper half turn closes the top and the second half turn, two lines down, closes the
    // bottom. Both are as wide as the body, so the outline is continuous.
    appendEllipse(m, {0.0f, 0.3f}, 0.2f, 0.12f, body, 16, 0.0f, kTau * 0.5f);
    appendEllipse(m, {0.0f, -0.38f}, 0.2f, 0.1f, body, 16, kTau * 0.5f, kTau);
    appendRect(m, -0.2f, -0.38f, -0.13f, 0.3f, shade(body, 0.78f));
    appendRect(m, -0.05f, 0.4f, 0.05f, 0.48f, {0.5f, 0.5f, 0.55f});
    appendRect(m, -0.12f, 0.46f, 0.12f, 0.5f, {0.5f, 0.5f, 0.55f});
    // A red diamond: flammable.
    appendConvex(m, {{0.0f, -0.2f}, {0.12f, -0.05f}, {0.0f, 0.1f}, {-0.12f, -0.05f}}, {0.9f, 0.15f, 0.1f});
    appendCircle(m, {0.0f, -0.05f}, 0.035f, {1.0f, 0.9f, 0.3f}, 8);
}

void star(engine::Mesh& m) {
    appendCircle(m, {0.0f, 0.0f}, 0.5f, {1.0f, 0.6f, 0.1f, 0.25f}, 28);
    spikes(m, {0.0f, 0.0f}, 0.15f, 0.5f, 10, 0.09f, {1.0f, 0.75f, 0.1f});
    // A turn of kTau / 20 is half the gap between ten spikes, so the short spikes point between
    // the long ones.
    spikes(m, {0.0f, 0.0f}, 0.12f, 0.36f, 10, 0.07f, {1.0f, 0.45f, 0.05f}, kTau / 20.0f);
    appendCircle(m, {0.0f, 0.0f}, 0.2f, {1.0f, 0.95f, 0.6f}, 20);
}

void fireballEmitter(engine::Mesh& m) {
    const Color metal{0.35f, 0.33f, 0.36f};
    appendEllipse(m, {0.0f, -0.3f}, 0.45f, 0.2f, shade(metal, 0.8f), 20, 0.0f, kTau * 0.5f);
    appendRect(m, -0.45f, -0.5f, 0.45f, -0.3f, shade(metal, 0.8f));
    // The tube narrows from 0.2 to 0.16 to each side; the collar and the glowing mouth go on after
    // it.
    appendConvex(m, {{-0.2f, -0.3f}, {0.2f, -0.3f}, {0.16f, 0.42f}, {-0.16f, 0.42f}}, metal);
    appendRect(m, -0.22f, 0.36f, 0.22f, 0.46f, shade(metal, 1.3f));
    appendEllipse(m, {0.0f, 0.46f}, 0.14f, 0.05f, {1.0f, 0.5f, 0.05f}, 12);
    appendBand(m, {0.0f, -0.25f}, {0.0f, 0.3f}, 0.06f, {0.9f, 0.35f, 0.05f});
}

void gravityField(engine::Mesh& m) {
    for (int k = 0; k < 5; ++k) {
        // Ring radii go 0.1, 0.19, 0.28, 0.37, 0.46, while alpha falls from 0.45 to 0.17, so the
        // field thins out towards its edge.
        const float r = 0.1f + 0.09f * static_cast<float>(k);
        const Color c{0.55f, 0.35f, 1.0f, 0.45f - 0.07f * static_cast<float>(k)};
        appendRing(m, {0.0f, 0.0f}, r + 0.02f, r, c, c, 40);
    }
    appendCircle(m, {0.0f, 0.0f}, 0.5f, {0.35f, 0.2f, 0.8f, 0.12f}, 40);
    // Arrows pointing in.
    for (int k = 0; k < 8; ++k) {
        const float a = kTau * static_cast<float>(k) / 8.0f;
        const Vec2 d{std::cos(a), std::sin(a)};
        const Vec2 n{-d.y, d.x};
        // The tip sits at 0.3 and the base at 0.4 from the centre, which is what makes the arrow
        // point inwards.
        appendConvex(m, {d * 0.3f, d * 0.4f + n * 0.04f, d * 0.4f - n * 0.04f}, {0.8f, 0.7f, 1.0f, 0.6f});
    }
    appendCircle(m, {0.0f, 0.0f}, 0.05f, {0.9f, 0.85f, 1.0f, 0.9f}, 12);
}

void mine(engine::Mesh& m) {
    // The spikes start at 0.25, inside the body of radius 0.32 appended next, so their roots are
    // covered.
    spikes(m, {0.0f, 0.0f}, 0.25f, 0.5f, 8, 0.06f, {0.45f, 0.45f, 0.48f});
    appendCircle(m, {0.0f, 0.0f}, 0.32f, {0.2f, 0.2f, 0.22f}, 20);
    appendCircle(m, {0.0f, 0.0f}, 0.1f, {1.0f, 0.15f, 0.1f}, 12);
    appendCircle(m, {-0.03f, 0.03f}, 0.04f, {1.0f, 0.7f, 0.6f}, 8);
}

void turretBase(engine::Mesh& m, bool rocket) {
    const Color metal = rocket ? Color{0.45f, 0.5f, 0.42f} : Color{0.5f, 0.52f, 0.58f};
    // Turret parts use a larger scale than the small objects: the plate is 3.2 wide.
    // ColliderRadius returns a matching larger value for these types.
    appendRect(m, -1.6f, -1.0f, 1.6f, -0.6f, shade(metal, 0.6f));
    // Only the upper half is drawn; its flat side lies on the top of the plate at y = -0.6.
    appendEllipse(m, {0.0f, -0.6f}, 1.35f, 1.4f, metal, 24, 0.0f, kTau * 0.5f);
    for (float x : {-1.2f, -0.4f, 0.4f, 1.2f})
        appendCircle(m, {x, -0.8f}, 0.1f, shade(metal, 1.3f), 8);
    appendRect(m, -1.6f, -1.0f, 1.6f, -0.92f, {0.95f, 0.8f, 0.1f});
}

void ufo(engine::Mesh& m) {
    const Color hull{0.72f, 0.75f, 0.8f};
    // The glass dome comes before the hull, which is wide enough at y = 0.35 to cover the dome's
    // flat lower edge.
    appendEllipse(m, {0.0f, 0.35f}, 0.9f, 0.9f, {0.55f, 0.85f, 1.0f, 0.85f}, 24, 0.0f, kTau * 0.5f);
    appendEllipse(m, {-0.25f, 0.75f}, 0.18f, 0.12f, {0.9f, 1.0f, 1.0f, 0.9f}, 10);
    appendEllipse(m, {0.0f, 0.0f}, 2.3f, 0.55f, hull, 32);
    appendEllipse(m, {0.0f, 0.12f}, 2.1f, 0.3f, shade(hull, 1.15f), 28);
    appendEllipse(m, {0.0f, -0.35f}, 1.1f, 0.3f, shade(hull, 0.6f), 20);
    appendEllipse(m, {0.0f, -0.55f}, 0.5f, 0.12f, {0.5f, 1.0f, 0.6f, 0.9f}, 14);
}

}  // namespace

float LevelObjectLooks::ColliderRadius(int type) {
    // Radii are in the units of the meshes from ObjectMesh and often lie a little inside the
    // picture: the star's spikes reach 0.5 but it collides at 0.42. Change a mesh's size and its
    // value here together.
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
            // Covers the rocks, the barrel, the emitter and the gravity field, as well as unknown
            // types.
            return 0.5f;
    }
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::ObjectMesh(int type) {
    auto mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& m = *mesh;
    switch (type) {
        case T::TYPE_ROCK_BREAKABLE:
            rock(*mesh, true);
            break;
        case T::TYPE_ROCK_UNBREAKABLE:
            rock(*mesh, false);
            break;
        case T::TYPE_CACTUS:
            cactus(*mesh);
            break;
        case T::TYPE_MUSHROOM:
            mushroom(*mesh);
            break;
        case T::TYPE_VASE:
            vase(*mesh);
            break;
        case T::TYPE_ALIEN:
            alien(*mesh);
            break;
        case T::TYPE_BALLOON:
            balloon(*mesh);
            break;
        case T::TYPE_EXPLODING_BARREL:
            barrel(*mesh);
            break;
        case T::TYPE_GAS_TANK:
            gasTank(*mesh);
            break;
        case T::TYPE_STAR:
            star(*mesh);
            break;
        case T::TYPE_FIREBALL_EMITTER:
            fireballEmitter(*mesh);
            break;
        case T::TYPE_GRAVITY_FIELD:
            gravityField(*mesh);
            break;
        case T::TYPE_MINE:
            mine(*mesh);
            break;
        case T::TYPE_TURRET_GUN:
            turretBase(*mesh, false);
            break;
        case T::TYPE_TURRET_ROCKET:
            turretBase(*mesh, true);
            break;
        case T::TYPE_UFO:
            ufo(*mesh);
            break;
        default:
            // A type without a painter shows as a magenta disc, so the result is never an empty
            // mesh.
            appendCircle(m, {0.0f, 0.0f}, 0.5f, {1.0f, 0.0f, 1.0f}, 20);
            break;
    }
    return finish(mesh);
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::TurretHeadMesh(int type) {
    auto mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& m = *mesh;
    // Each type other than the rocket turret gets the gun head, so callers should ask only for
    // turret types.
    if (type == T::TYPE_TURRET_ROCKET) {
        const Color olive{0.4f, 0.46f, 0.3f};
        appendRect(m, -0.75f, -0.6f, 0.75f, 0.6f, olive);
        // The tubes lie evenly to both sides of x = 0 and point along +y, as the gun barrels below
        // do; new heads should keep that direction.
        appendRect(m, -0.55f, 0.0f, -0.15f, 2.4f, shade(olive, 0.75f));
        appendRect(m, 0.15f, 0.0f, 0.55f, 2.4f, shade(olive, 0.75f));
        appendCircle(m, {-0.35f, 2.4f}, 0.16f, {0.9f, 0.2f, 0.1f}, 10);
        appendCircle(m, {0.35f, 2.4f}, 0.16f, {0.9f, 0.2f, 0.1f}, 10);
        appendRect(m, -0.75f, -0.15f, 0.75f, 0.0f, {0.95f, 0.8f, 0.1f});
    } else {
        const Color steel{0.42f, 0.45f, 0.52f};
        // The barrels start at y = 0.3 and go in before the discs, so the disc of radius 0.45
        // covers their lower ends.
        appendRect(m, -0.22f, 0.3f, -0.07f, 3.3f, shade(steel, 0.7f));
        appendRect(m, 0.07f, 0.3f, 0.22f, 3.3f, shade(steel, 0.7f));
        appendRect(m, -0.3f, 3.1f, 0.3f, 3.35f, shade(steel, 0.5f));
        appendCircle(m, {0.0f, 0.0f}, TURRET_HEAD_RADIUS, steel, 24);
        appendCircle(m, {0.0f, 0.0f}, 0.45f, shade(steel, 1.3f), 16);
        appendCircle(m, {0.0f, 0.0f}, 0.18f, {0.9f, 0.2f, 0.15f}, 10);
    }
    return finish(mesh);
}

std::shared_ptr<engine::Texture> LevelObjectLooks::ObjectTexture(int type) {
    if (type == T::TYPE_ROCK_BREAKABLE)
        return engine::Texture::generate(64, 64, engine::textures::rock(11, {1, 1, 1}, {0.6f, 0.58f, 0.55f}));
    if (type == T::TYPE_ROCK_UNBREAKABLE)
        return engine::Texture::generate(64, 64, engine::textures::rock(5, {1, 1, 1}, {0.5f, 0.52f, 0.6f}));
    // Null means no texture: the other types show just the colours stored in their meshes.
    return nullptr;
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::PadMesh(int baseType) {
    auto mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& m = *mesh;
    const bool shop = baseType == BaseTypeIds::TYPE_REPAIR_SHOP;
    const Color deck = shop ? Color{0.35f, 0.42f, 0.4f} : Color{0.4f, 0.4f, 0.45f};
    // The deck is one unit wide but 20 high, so x values are fractions of the pad's width while y
    // values are not.
    appendRect(m, -0.5f, -10.0f, 0.5f, 10.0f, deck);
    appendRect(m, -0.5f, 6.0f, 0.5f, 10.0f, shade(deck, 1.35f));
    // Warning stripes at the ends, landing lights along the deck.
    const Color stripe = shop ? Color{0.2f, 0.85f, 0.35f} : Color{0.95f, 0.8f, 0.1f};
    for (int k = 0; k < 3; ++k) {
        const float x = 0.06f * static_cast<float>(k);
        // Stripes are 0.03 wide and 0.06 apart, lean inwards by 0.02 and stop at y = 6, where the
        // lighter strip begins. The second shape mirrors the first at the other end.
        appendConvex(m, {{-0.5f + x, -10.0f}, {-0.47f + x, -10.0f}, {-0.45f + x, 6.0f}, {-0.48f + x, 6.0f}},
                     stripe);
        appendConvex(m, {{0.47f - x, -10.0f}, {0.5f - x, -10.0f}, {0.48f - x, 6.0f}, {0.45f - x, 6.0f}},
                     stripe);
    }
    for (int k = 0; k < 7; ++k) {
        // Seven lights from -0.3 to 0.3, clear of the striped ends and within the lighter strip.
        const float x = -0.3f + 0.1f * static_cast<float>(k);
        appendRect(m, x - 0.008f, 7.0f, x + 0.008f, 9.5f,
                   shop ? Color{0.6f, 1.0f, 0.6f} : Color{1.0f, 0.95f, 0.6f});
    }
    return finish(mesh);
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::BuildingMesh(int baseType) {
    auto mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& m = *mesh;
    const Color window{0.7f, 0.9f, 1.0f};
    if (baseType == BaseTypeIds::TYPE_REPAIR_SHOP) {
        // A garage with a wrench sign.
        const Color wall{0.55f, 0.5f, 0.42f};
        // The walls stand on y = -40, the line that the enlargement at the end leaves in place. A
        // part meant to touch the ground must start there.
        appendRect(m, -60.0f, -40.0f, 60.0f, 20.0f, wall);
        appendConvex(m, {{-66.0f, 20.0f}, {66.0f, 20.0f}, {50.0f, 36.0f}, {-50.0f, 36.0f}},
                     shade(wall, 0.7f));
        appendRect(m, -40.0f, -40.0f, 10.0f, 5.0f, {0.25f, 0.25f, 0.28f});
        // Draws five door slats, at -35, -27, -19, -11 and -3; the next step lands on 5 and ends
        // the loop.
        for (float y = -35.0f; y < 5.0f; y += 8.0f)
            appendRect(m, -40.0f, y, 10.0f, y + 1.5f, {0.35f, 0.35f, 0.38f});
        appendRect(m, 22.0f, -10.0f, 48.0f, 8.0f, window);
        appendCircle(m, {35.0f, 52.0f}, 13.0f, {0.2f, 0.75f, 0.3f}, 20);
        // The wrench is a diagonal band whose two ends carry the circles that follow.
        appendBand(m, {28.0f, 45.0f}, {42.0f, 59.0f}, 5.0f, {0.95f, 0.95f, 0.95f});
        appendCircle(m, {42.0f, 59.0f}, 4.0f, {0.95f, 0.95f, 0.95f}, 10);
        appendCircle(m, {28.0f, 45.0f}, 4.0f, {0.95f, 0.95f, 0.95f}, 10);
    } else {
        // A control tower beside a fuel tank.
        const Color wall{0.62f, 0.64f, 0.7f};
        // Any base type other than the repair shop gets this tower.
        appendRect(m, -15.0f, -40.0f, 15.0f, 40.0f, wall);
        appendConvex(m, {{-28.0f, 40.0f}, {28.0f, 40.0f}, {24.0f, 62.0f}, {-24.0f, 62.0f}},
                     shade(wall, 0.8f));
        appendRect(m, -22.0f, 46.0f, 22.0f, 57.0f, window);
        appendRect(m, -2.0f, 62.0f, 2.0f, 80.0f, {0.3f, 0.3f, 0.3f});
        appendCircle(m, {0.0f, 82.0f}, 4.0f, {1.0f, 0.2f, 0.15f}, 10);
        for (float y : {-25.0f, -5.0f, 15.0f})
            appendRect(m, -8.0f, y, 8.0f, y + 8.0f, window);
        const Color tank{0.85f, 0.3f, 0.2f};
        appendRect(m, 25.0f, -40.0f, 65.0f, 0.0f, tank);
        // The half ellipse has the tank's full width of 40 and sits on its upper edge as a domed
        // lid.
        appendEllipse(m, {45.0f, 0.0f}, 20.0f, 10.0f, shade(tank, 1.2f), 16, 0.0f, kTau * 0.5f);
        appendRect(m, 25.0f, -25.0f, 65.0f, -20.0f, {0.95f, 0.95f, 0.95f});
    }
    // Drawn small, shown half as big again, standing on the same ground line.
    for (engine::Vec3& v : mesh->vertices)
        v = {v.x * 1.5f, -40.0f + (v.y + 40.0f) * 1.5f, 0.0f};
    // The bounds have to wait for the enlargement: the centre of the tower's top light, for one,
    // moves from y = 82 to 143.
    return finish(mesh);
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::SpawnPointMesh(int spawnType) {
    auto mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& m = *mesh;
    // Spawn type 1 is green and any other value blue; both are half transparent.
    const Color c = spawnType == 1 ? Color{0.6f, 1.0f, 0.6f, 0.5f} : Color{0.4f, 0.8f, 1.0f, 0.5f};
    appendRing(m, {0.0f, 0.0f}, 40.0f, 34.0f, c, c, 32);
    appendBand(m, {-12.0f, 0.0f}, {12.0f, 0.0f}, 4.0f, c);
    appendBand(m, {0.0f, -12.0f}, {0.0f, 12.0f}, 4.0f, c);
    return finish(mesh);
}

std::shared_ptr<engine::Mesh> LevelObjectLooks::DecorationQuad() {
    return engine::Mesh::makeQuad(1.0f, 1.0f);
}

// Returns the turret's head object, or null for types that have none, so the caller must check
// before using it.
engine::GameObject* LevelObjectLooks::Build(engine::GameObject& object, int type) {
    engine::Material material = engine::Material::unlit(DRAW_ORDER_OBJECT);
    material.texture = ObjectTexture(type);
    // Additive blending makes the field brighten what lies behind it, and its draw order is set
    // apart from the other objects.
    if (type == T::TYPE_GRAVITY_FIELD) {
        material.blend = engine::BlendMode::Additive;
        material.drawOrder = DRAW_ORDER_OBJECT - 8;
    }
    object.addComponent<engine::MeshRenderer>(ObjectMesh(type), material);
    // Needs a scriptEditorPhysicsObject on the same object to show anything, but looks it up each
    // frame, so that one may be added later.
    if (type == T::TYPE_UFO)
        object.addComponent<scriptUFOLook>();
    if (type != T::TYPE_TURRET_GUN && type != T::TYPE_TURRET_ROCKET)
        return nullptr;
    // The head is a child, so it follows the base, yet has a transform of its own and can turn
    // separately.
    engine::GameObject& head = object.engine().createObject("Head", &object);
    head.transform().setLocalPosition({0.0f, TURRET_HEAD_HEIGHT, -1.0f});
    // A copy, so the draw order can differ from the base's while the other settings stay the same.
    engine::Material headMaterial = material;
    headMaterial.drawOrder = DRAW_ORDER_OBJECT - 1;
    head.addComponent<engine::MeshRenderer>(TurretHeadMesh(type), headMaterial);
    return &head;
}

// ---------------------------------------------------------------- U.F.O. lights

void scriptUFOLook::lateUpdate() {
    const auto* ufo = gameObject().getComponent<scriptEditorPhysicsObject>();
    // The child is found by name on each call rather than remembered. The name here must match the
    // one given to createObject below, or a new child would be made every frame.
    engine::GameObject* lights = nullptr;
    for (engine::GameObject* child : gameObject().children())
        if (child->name() == "Lights")
            lights = child;
    // Without the physics object there is no spin angle, so no lights are created or updated.
    if (!ufo)
        return;
    if (!lights) {
        lights = &engine().createObject("Lights", &gameObject());
        // Starts empty; the code below fills it in the same call.
        auto mesh = std::make_shared<engine::Mesh>();
        lights->addComponent<engine::MeshRenderer>(
            mesh, engine::Material::unlit(LevelObjectLooks::DRAW_ORDER_OBJECT + 1));
    }
    // Fetched through the renderer, so a child made just now and one from an earlier frame take
    // the same path.
    auto* renderer = lights->getComponent<engine::MeshRenderer>();
    engine::Mesh& mesh = *renderer->mesh();
    // The three lists belong together, since indices point into the vertices. Skipping the
    // clearing would pile up lights frame after frame.
    mesh.vertices.clear();
    mesh.colors.clear();
    mesh.indices.clear();
    // Lights on the rim of a turning saucer: only the front half shows, squeezed at the sides.
    static constexpr std::array<Color, 3> kColors = {Color{1.0f, 0.3f, 0.3f}, Color{1.0f, 0.9f, 0.3f},
                                                     Color{0.3f, 1.0f, 0.5f}};
    for (int k = 0; k < LIGHTS; ++k) {
        // Spin comes in degrees and is turned into radians before the light's even share of the
        // full turn is added.
        const float a = ufo->m_spinDegrees * engine::kDegToRad + kTau * static_cast<float>(k) / LIGHTS;
        const float depth = std::sin(a);
        // A negative sine puts the light on the far side of the saucer, where it is left out.
        if (depth < 0.0f)
            continue;
        // At 90 degrees a light sits in the middle at its full half width of 0.16; at 30 degrees
        // it is at x = 1.73 and 0.112 wide to each side. The colour follows k, which also counts
        // the skipped lights, so a light keeps its colour as it goes round.
        appendEllipse(mesh, {2.0f * std::cos(a), 0.0f}, 0.16f * (0.4f + 0.6f * depth), 0.16f,
                      kColors[static_cast<size_t>(k) % kColors.size()], 8);
    }
    // The set of visible lights changes with the spin, so the bounds must be renewed after each
    // rebuild.
    mesh.recalculateBounds();
}
