/*
 * Holds the fixed time step and the builders that turn a few numbers into a body with one
 * collider, returning only the body's handle.
 */
#pragma once
// Small builders shared by the physics tests: boxes, balls and a world with ship-sized gravity.
#include <vector>

#include "engine/physics/physics_world.h"

namespace engine::test {

inline constexpr float kStep = 0.02f;

// Corners run counter-clockwise from the lower left.
inline std::vector<Vec2> boxOutline(float minX, float minY, float maxX, float maxY) {
    return {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
}

inline BodyId staticBox(PhysicsWorld& w, float minX, float minY, float maxX, float maxY, int layer = 0,
                        uint64_t userData = 0) {
    BodyDef bd;
    bd.type = BodyType::Static;
    const BodyId b = w.createBody(bd);
    PolygonDef pd;
    pd.outline = boxOutline(minX, minY, maxX, maxY);
    pd.layer = layer;
    pd.userData = userData;
    // The collider handle is dropped; tests that need it rely on creation order.
    w.createPolygon(b, pd);
    return b;
}

inline BodyId ball(PhysicsWorld& w, Vec2 pos, float radius, Vec2 velocity = {}, int layer = 0) {
    BodyDef bd;
    bd.position = pos;
    bd.linearVelocity = velocity;
    // With mass 1 an impulse equals the change in velocity, whatever the radius.
    bd.mass = 1.0f;
    const BodyId b = w.createBody(bd);
    CircleDef cd;
    cd.radius = radius;
    cd.layer = layer;
    w.createCircle(b, cd);
    return b;
}

inline void run(PhysicsWorld& w, int steps) {
    for (int i = 0; i < steps; ++i) {
        w.step(kStep);
    }
}

}  // namespace engine::test
