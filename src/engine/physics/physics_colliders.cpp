// Colliders: validation and cleaning of shapes, and their solver pieces (circles, edge loops for
// fixed bodies, convex parts for moving bodies and triggers).
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/convex_decomposition.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_outline.h"
#include "engine/physics/world_state.h"

namespace engine {

namespace {

bool validCommon(const ColliderCommon& c) {
    const PhysicsMaterial& m = c.material;
    return c.layer >= 0 && c.layer < kPhysicsLayerCount && isFinite(m.friction) && isFinite(m.bounciness) &&
           isFinite(m.density) && m.friction >= 0.0f && m.bounciness >= 0.0f && m.density >= 0.0f;
}

// Vertices closer than this (in world units) are merged; twice the solver's limit leaves room for
// rounding when the outline is scaled.
float minEdgeUnits(const UnitScale& scale) {
    return scale.toUnits(2.0f * b2_linearSlop);
}

// Convex hull (monotone chain) of a piece in metres, merging points closer than the solver's slop
// and dropping collinear ones. The result is exactly what b2PolygonShape::Set keeps, so it never
// falls back to its degenerate-polygon assertion.
int convexHull(std::vector<b2Vec2>& pts, b2Vec2* out) {
    std::sort(pts.begin(), pts.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> unique;
    for (const b2Vec2& p : pts) {
        bool close = false;
        for (const b2Vec2& q : unique) {
            close = close || b2DistanceSquared(p, q) < b2_linearSlop * b2_linearSlop;
        }
        if (!close) {
            unique.push_back(p);
        }
    }
    const int n = static_cast<int>(unique.size());
    if (n < 3) {
        return 0;
    }
    std::vector<b2Vec2> hull(static_cast<size_t>(2 * n));
    int k = 0;
    auto turn = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) { return b2Cross(a - o, b - o); };
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], unique[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = unique[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], unique[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = unique[i];
    }
    const int count = k - 1;
    if (count < 3 || count > b2_maxPolygonVertices) {
        return 0;
    }
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        out[i] = hull[i];
        area += b2Cross(hull[i], hull[(i + 1) % count]);
    }
    return area * 0.5f > b2_linearSlop * b2_linearSlop ? count : 0;
}

// Loop vertices in metres, or empty when scaling brought two of them too close for the solver.
std::vector<b2Vec2> loopInMetres(const std::vector<Vec2>& outline, const UnitScale& scale) {
    std::vector<b2Vec2> v;
    v.reserve(outline.size());
    for (const Vec2& p : outline) {
        v.push_back(toB2(scale.toMetres(p)));
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (b2DistanceSquared(v[i], v[(i + 1) % v.size()]) <= b2_linearSlop * b2_linearSlop) {
            v.clear();
            break;
        }
    }
    return v;
}

}  // namespace

ColliderId PhysicsWorld::createCircle(BodyId bodyId, const CircleDef& def) {
    WorldState& s = *m_state;
    if (s.liveBody(bodyId) == nullptr || !validCommon(def) || !isFinite(def.center) ||
        !isFinite(def.radius) || def.radius <= 0.0f) {
        return {};
    }
    const uint32_t index = s.allocateCollider(bodyId.index, ColliderKind::Circle, def);
    ColliderSlot& c = s.colliders[index];
    c.circleCenter = def.center;
    c.circleRadius = def.radius;
    return s.finishCollider(index);
}

ColliderId PhysicsWorld::createPolygon(BodyId bodyId, const PolygonDef& def) {
    WorldState& s = *m_state;
    if (s.liveBody(bodyId) == nullptr || !validCommon(def)) {
        return {};
    }
    const float minEdge = minEdgeUnits(s.scale);
    std::vector<Vec2> outline = def.outline;
    if (!cleanOutline(outline, minEdge)) {
        return {};
    }
    if (signedArea(outline) < 0.0f) {
        std::reverse(outline.begin(), outline.end());
    }
    std::vector<std::vector<Vec2>> holes;
    for (const auto& h : def.holes) {
        std::vector<Vec2> hole = h;
        if (!cleanOutline(hole, minEdge)) {
            continue;  // a degenerate hole is no hole
        }
        if (signedArea(hole) > 0.0f) {
            std::reverse(hole.begin(), hole.end());  // holes run clockwise: solid on their outside
        }
        holes.push_back(std::move(hole));
    }
    const uint32_t index = s.allocateCollider(bodyId.index, ColliderKind::Polygon, def);
    ColliderSlot& c = s.colliders[index];
    c.outline = std::move(outline);
    c.holes = std::move(holes);
    c.outlineMin = c.outlineMax = c.outline.front();
    for (const Vec2& p : c.outline) {
        c.outlineMin = {std::min(c.outlineMin.x, p.x), std::min(c.outlineMin.y, p.y)};
        c.outlineMax = {std::max(c.outlineMax.x, p.x), std::max(c.outlineMax.y, p.y)};
    }
    return s.finishCollider(index);
}

void PhysicsWorld::destroyCollider(ColliderId id) {
    WorldState& s = *m_state;
    ColliderSlot* c = s.liveCollider(id);
    if (c == nullptr) {
        return;
    }
    const uint32_t body = c->body;
    s.clearFixtures(id.index);
    s.releaseCollider(id.index);
    std::erase(s.bodies[body].colliders, id.index);
    s.applyMass(body);
}

bool PhysicsWorld::isValid(ColliderId id) const {
    return m_state->liveCollider(id) != nullptr;
}

BodyId PhysicsWorld::body(ColliderId id) const {
    const ColliderSlot* c = m_state->liveCollider(id);
    return c != nullptr ? m_state->bodyHandle(c->body) : BodyId{};
}

uint64_t PhysicsWorld::userData(ColliderId id) const {
    const ColliderSlot* c = m_state->liveCollider(id);
    return c != nullptr ? c->common.userData : 0;
}

void PhysicsWorld::setUserData(ColliderId id, uint64_t userData) {
    if (ColliderSlot* c = m_state->liveCollider(id)) {
        c->common.userData = userData;
    }
}

int PhysicsWorld::layer(ColliderId id) const {
    const ColliderSlot* c = m_state->liveCollider(id);
    return c != nullptr ? c->common.layer : 0;
}

void PhysicsWorld::setLayer(ColliderId id, int layer) {
    ColliderSlot* c = m_state->liveCollider(id);
    if (c == nullptr || layer < 0 || layer >= kPhysicsLayerCount || c->common.layer == layer) {
        return;
    }
    c->common.layer = layer;
    m_state->refilter(id.index);
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const ColliderSlot* c = m_state->liveCollider(id);
    return c != nullptr && c->common.isTrigger;
}

void PhysicsWorld::setTrigger(ColliderId id, bool trigger) {
    ColliderSlot* c = m_state->liveCollider(id);
    if (c == nullptr || c->common.isTrigger == trigger) {
        return;
    }
    c->common.isTrigger = trigger;
    // Triggers need their inside as solver pieces, so the shape is rebuilt.
    if (c->enabled) {
        m_state->clearFixtures(id.index);
        m_state->buildFixtures(id.index);
    }
    m_state->applyMass(c->body);
}

void PhysicsWorld::setMaterial(ColliderId id, const PhysicsMaterial& material) {
    ColliderSlot* c = m_state->liveCollider(id);
    ColliderCommon check;
    check.material = material;
    if (c == nullptr || !validCommon(check)) {
        return;
    }
    c->common.material = material;
    for (b2Fixture* f : c->fixtures) {
        f->SetFriction(material.friction);
        f->SetRestitution(material.bounciness);
        f->SetDensity(m_state->scale.densityToSolver(material.density));
    }
    m_state->applyMass(c->body);
}

bool PhysicsWorld::isEnabled(ColliderId id) const {
    const ColliderSlot* c = m_state->liveCollider(id);
    return c != nullptr && c->enabled;
}

void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
    ColliderSlot* c = m_state->liveCollider(id);
    if (c == nullptr || c->enabled == enabled) {
        return;
    }
    c->enabled = enabled;
    if (enabled) {
        m_state->buildFixtures(id.index);
    } else {
        m_state->clearFixtures(id.index);
    }
    m_state->applyMass(c->body);
}

int PhysicsWorld::pieceCount(ColliderId id) const {
    const ColliderSlot* c = m_state->liveCollider(id);
    return c != nullptr ? static_cast<int>(c->fixtures.size()) : 0;
}

// ---- internal ----

uint32_t WorldState::allocateCollider(uint32_t body, ColliderKind kind, const ColliderCommon& common) {
    uint32_t index = 0;
    if (!freeColliders.empty()) {
        index = freeColliders.back();
        freeColliders.pop_back();
    } else {
        index = static_cast<uint32_t>(colliders.size());
        colliders.emplace_back();
    }
    ColliderSlot& c = colliders[index];
    const uint32_t generation = c.generation + 1 == 0 ? 1 : c.generation + 1;
    c = ColliderSlot{};
    c.generation = generation;
    c.alive = true;
    c.body = body;
    c.kind = kind;
    c.common = common;
    ++liveColliders;
    return index;
}

ColliderId WorldState::finishCollider(uint32_t index) {
    buildFixtures(index);
    ColliderSlot& c = colliders[index];
    if (c.fixtures.empty()) {
        releaseCollider(index);  // nothing the solver could take
        return {};
    }
    bodies[c.body].colliders.push_back(index);
    applyMass(c.body);
    return colliderHandle(index);
}

void WorldState::buildFixtures(uint32_t index) {
    ColliderSlot& c = colliders[index];
    b2Body* body = bodies[c.body].body;
    b2FixtureDef fd;
    fd.friction = c.common.material.friction;
    fd.restitution = c.common.material.bounciness;
    fd.density = scale.densityToSolver(c.common.material.density);
    fd.isSensor = c.common.isTrigger;
    fd.userData.pointer = index;

    if (c.kind == ColliderKind::Circle) {
        b2CircleShape shape;
        shape.m_p = toB2(scale.toMetres(c.circleCenter));
        shape.m_radius = scale.toMetres(c.circleRadius);
        fd.shape = &shape;
        c.fixtures.push_back(body->CreateFixture(&fd));
        return;
    }
    const bool filled = body->GetType() != b2_dynamicBody && !c.common.isTrigger;
    if (filled) {
        // Edge loops let bodies slide along terrain without catching on inner piece edges.
        fd.density = 0.0f;
        auto addLoop = [&](const std::vector<Vec2>& loop) {
            const std::vector<b2Vec2> v = loopInMetres(loop, scale);
            if (v.size() < 3) {
                return false;
            }
            b2ChainShape chain;
            chain.CreateLoop(v.data(), static_cast<int32>(v.size()));
            fd.shape = &chain;
            c.fixtures.push_back(body->CreateFixture(&fd));
            fd.shape = nullptr;  // the chain lives only in this call
            return true;
        };
        if (!addLoop(c.outline)) {
            return;
        }
        for (const auto& hole : c.holes) {
            addLoop(hole);
        }
        c.filled = true;
        filledColliders.push_back(index);
        filledCollidersChanged();
        return;
    }
    for (const auto& piece : decomposeConvex(c.outline, b2_maxPolygonVertices)) {
        std::vector<b2Vec2> pts;
        pts.reserve(piece.size());
        for (const Vec2& p : piece) {
            pts.push_back(toB2(scale.toMetres(p)));
        }
        b2Vec2 hull[b2_maxPolygonVertices];
        const int n = convexHull(pts, hull);
        if (n == 0) {
            continue;  // a sliver piece; its neighbours cover the rest
        }
        b2PolygonShape shape;
        shape.Set(hull, n);
        fd.shape = &shape;
        c.fixtures.push_back(body->CreateFixture(&fd));
    }
}

void WorldState::clearFixtures(uint32_t index) {
    ColliderSlot& c = colliders[index];
    b2Body* body = bodies[c.body].body;
    for (b2Fixture* f : c.fixtures) {
        body->DestroyFixture(f);  // ends its contacts between steps: no events
    }
    c.fixtures.clear();
    if (c.filled) {
        std::erase(filledColliders, index);
        filledCollidersChanged();
        c.filled = false;
    }
}

namespace {

// Bins of at least 64 units, at most 64 along the longer side of the area.
constexpr float kMinBinUnits = 64.0f;
constexpr float kMaxBinsPerSide = 64.0f;
// Rounding between the bounds below and the inside test's own turn into the body's frame.
constexpr float kBoundsSlack = 1.0f;

}  // namespace

const WorldState::FilledBins& WorldState::freshFilledBins() const {
    FilledBins& b = filledBins;
    if (b.valid) {
        return b;
    }
    b.valid = true;
    b.moving.clear();
    b.bounds.clear();
    b.items.clear();
    b.nx = b.ny = 0;
    std::vector<uint32_t>& fixed = b.fixed;
    fixed.clear();
    Vec2 lo{0.0f, 0.0f}, hi{0.0f, 0.0f};
    for (uint32_t index : filledColliders) {
        const ColliderSlot& c = colliders[index];
        const b2Body* body = bodies[c.body].body;
        if (body->GetType() != b2_staticBody) {
            b.moving.push_back(index);
            continue;
        }
        const b2Transform& xf = body->GetTransform();
        const Vec2 origin = scale.toUnits(fromB2(xf.p));
        Vec2 min{INFINITY, INFINITY}, max{-INFINITY, -INFINITY};
        for (const Vec2 corner : {c.outlineMin, c.outlineMax, Vec2{c.outlineMin.x, c.outlineMax.y},
                                  Vec2{c.outlineMax.x, c.outlineMin.y}}) {
            const Vec2 w{origin.x + xf.q.c * corner.x - xf.q.s * corner.y,
                         origin.y + xf.q.s * corner.x + xf.q.c * corner.y};
            min = {std::min(min.x, w.x), std::min(min.y, w.y)};
            max = {std::max(max.x, w.x), std::max(max.y, w.y)};
        }
        min = min - Vec2{kBoundsSlack, kBoundsSlack};
        max = max + Vec2{kBoundsSlack, kBoundsSlack};
        if (!isFinite(min) || !isFinite(max)) {
            b.moving.push_back(index);  // no bounds to bin by: always looked at
            continue;
        }
        lo = fixed.empty() ? min : Vec2{std::min(lo.x, min.x), std::min(lo.y, min.y)};
        hi = fixed.empty() ? max : Vec2{std::max(hi.x, max.x), std::max(hi.y, max.y)};
        fixed.push_back(index);
        b.bounds.emplace_back(min, max);
    }
    if (fixed.empty()) {
        return b;
    }
    const float side = std::max({hi.x - lo.x, hi.y - lo.y, kMinBinUnits});
    b.min = lo;
    b.binsPerUnit = 1.0f / std::max(kMinBinUnits, side / kMaxBinsPerSide);
    const auto bin = [&](float v, float from, int count) {
        const float f = std::floor((v - from) * b.binsPerUnit);
        return static_cast<int>(std::clamp(f, 0.0f, static_cast<float>(count - 1)));
    };
    b.nx = static_cast<int>(std::floor((hi.x - lo.x) * b.binsPerUnit)) + 1;
    b.ny = static_cast<int>(std::floor((hi.y - lo.y) * b.binsPerUnit)) + 1;
    b.firstItem.assign(static_cast<size_t>(b.nx) * static_cast<size_t>(b.ny) + 1, 0);
    // Count, then place: each collider goes into every bin its bounds touch.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < fixed.size(); ++k) {
            const auto& [min, max] = b.bounds[k];
            for (int y = bin(min.y, lo.y, b.ny); y <= bin(max.y, lo.y, b.ny); ++y) {
                for (int x = bin(min.x, lo.x, b.nx); x <= bin(max.x, lo.x, b.nx); ++x) {
                    const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(b.nx) + static_cast<size_t>(x);
                    if (pass == 0) {
                        ++b.firstItem[cell + 1];
                    } else {
                        b.items[b.firstItem[cell]++] = fixed[k];
                    }
                }
            }
        }
        if (pass == 0) {
            for (size_t cell = 1; cell < b.firstItem.size(); ++cell) {
                b.firstItem[cell] += b.firstItem[cell - 1];
            }
            b.items.resize(b.firstItem.back());
        } else {
            // Placing moved each bin's start to the next bin's: move them back.
            for (size_t cell = b.firstItem.size() - 1; cell > 0; --cell) {
                b.firstItem[cell] = b.firstItem[cell - 1];
            }
            b.firstItem[0] = 0;
        }
    }
    return b;
}

void WorldState::releaseCollider(uint32_t index) {
    ColliderSlot& c = colliders[index];
    for (uint32_t other : c.ignoredWith) {
        ignoredPairs.erase(pairKey(index, other));
        std::erase(colliders[other].ignoredWith, index);
    }
    if (c.filled) {
        std::erase(filledColliders, index);
        filledCollidersChanged();
    }
    const uint32_t generation = c.generation;
    c = ColliderSlot{};
    c.generation = generation;
    freeColliders.push_back(index);
    --liveColliders;
}

void WorldState::rebuildBodyColliders(uint32_t body) {
    const bool fixedBody = bodies[body].body->GetType() != b2_dynamicBody;
    for (uint32_t index : bodies[body].colliders) {
        ColliderSlot& c = colliders[index];
        const bool wantFilled = fixedBody && !c.common.isTrigger;
        if (c.kind == ColliderKind::Polygon && c.enabled && wantFilled != c.filled) {
            clearFixtures(index);
            buildFixtures(index);
        }
    }
}

void WorldState::refilter(uint32_t index) {
    for (b2Fixture* f : colliders[index].fixtures) {
        f->Refilter();
    }
}

}  // namespace engine
