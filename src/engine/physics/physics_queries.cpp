// Queries: rays, circle sweeps and overlaps. Every collider is reported once (its nearest hit for
// rays and sweeps). Edge-loop polygons have only an outline in the solver, so their inside is
// tested against the stored outline.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_outline.h"
#include "engine/physics/world_state.h"

namespace engine {

namespace {

constexpr float kMaxQueryDistance = 1.0e7f;  // world units; keeps the solver's ray finite

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// All queries over many colliders share this test. A mask of 5 has bits 0 and 2 set and so lets
// through layers 0 and 2. The body check matters for edge-loop polygons, which are also found
// through the stored list and not just through the solver.
bool passes(const WorldState& s, const ColliderSlot& c, const QueryFilter& f) {
    return c.alive && c.enabled && ((f.layerMask >> c.common.layer) & 1u) != 0 &&
           (f.includeTriggers || !c.common.isTrigger) && s.bodies[c.body].body->IsEnabled();
}

// Opens a new de-duplication round: slots stamped with the returned value were seen already.
uint32_t nextStamp(const WorldState& s) {
    // The counter and the slots' stamps are written even though queries are const, and so is the
    // candidate list. Two queries on the same world must therefore not overlap, and none may start
    // inside another's loop. When the counter wraps, all stamps are cleared and it restarts at 1,
    // so an old stamp cannot pass for a new one.
    if (++s.queryStamp == 0) {
        for (const ColliderSlot& c : s.colliders) {
            c.queryStamp = 0;
        }
        s.queryStamp = 1;
    }
    return s.queryStamp;
}

// Solver pieces (fixture, child) whose boxes touch the box, into the reused scratch list.
void gatherCandidates(const WorldState& s, const b2AABB& box) {
    struct Collector {
        const b2BroadPhase* broadPhase;
        std::vector<std::pair<const b2Fixture*, int>>* out;
        bool QueryCallback(int32 proxyId) {
            const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            out->emplace_back(proxy->fixture, proxy->childIndex);
            return true;
        }
    };
    // The list keeps its memory between queries. The next call overwrites it, so it must be used
    // up before then.
    s.candidates.clear();
    const b2BroadPhase& bp = s.world->GetContactManager().m_broadPhase;
    Collector collector{&bp, &s.candidates};
    bp.Query(&collector, box);
}

b2AABB circleBox(b2Vec2 c, float r) {
    b2AABB box;
    box.lowerBound = c - b2Vec2(r, r);
    box.upperBound = c + b2Vec2(r, r);
    return box;
}

// Is the point (world units) inside an edge-loop polygon's solid area?
bool insideFilled(const WorldState& s, const ColliderSlot& c, Vec2 p, float margin) {
    const b2Body* body = s.bodies[c.body].body;
    const b2Transform& xf = body->GetTransform();
    const Vec2 origin = s.scale.toUnits(fromB2(xf.p));
    const Vec2 d = p - origin;
    // Into the body's frame (rotation inverse).
    const Vec2 local{xf.q.c * d.x + xf.q.s * d.y, -xf.q.s * d.x + xf.q.c * d.y};
    if (local.x < c.outlineMin.x - margin || local.y < c.outlineMin.y - margin ||
        local.x > c.outlineMax.x + margin || local.y > c.outlineMax.y + margin) {
        return false;
    }
    return pointInOutline(c.outline, c.holes, local);
}

template <typename Hit>
void sortByIndex(std::vector<Hit>& out) {
    std::sort(out.begin(), out.end(),
              [](const Hit& a, const Hit& b) { return a.collider.index < b.collider.index; });
}

void sortByDistance(std::vector<RayHit>& out) {
    std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) {
        // Equal distances are common, for instance several colliders at distance 0 in a sweep; the
        // index makes their order fixed.
        return a.distance != b.distance ? a.distance < b.distance : a.collider.index < b.collider.index;
    });
}

// Keeps the nearest hit per collider.
void keepNearest(const WorldState& s, uint32_t index, uint32_t stamp, const RayHit& hit,
                 std::vector<RayHit>& out) {
    const ColliderSlot& c = s.colliders[index];
    if (c.queryStamp == stamp) {
        RayHit& old = out[static_cast<size_t>(c.queryResult)];
        if (hit.distance < old.distance) {
            old = hit;
        }
        return;
    }
    c.queryStamp = stamp;
    c.queryResult = static_cast<int>(out.size());
    out.push_back(hit);
}

// Fills in only who was hit; point, normal and distance are left to the caller.
RayHit makeHit(const WorldState& s, uint32_t index) {
    const ColliderSlot& c = s.colliders[index];
    RayHit h;
    h.collider = s.colliderHandle(index);
    h.body = s.bodyHandle(c.body);
    h.userData = c.common.userData;
    h.bodyUserData = s.bodies[c.body].userData;
    return h;
}

OverlapHit makeOverlap(const WorldState& s, uint32_t index) {
    const RayHit h = makeHit(s, index);
    return {h.collider, h.body, h.userData, h.bodyUserData};
}

}  // namespace

// Reports hits on the solver's shapes only: unlike the sweeps and overlaps, there is no extra test
// for an origin inside an edge-loop polygon. `out` is cleared first, so invalid input gives an
// empty result.
void PhysicsWorld::rayCastAll(Vec2 origin, Vec2 direction, float maxDistance, std::vector<RayHit>& out,
                              QueryFilter filter) const {
    const WorldState& s = *m_state;
    out.clear();
    if (!finite(origin) || !finite(direction) || !std::isfinite(maxDistance) || maxDistance <= 0.0f ||
        direction.sqrMagnitude() < 1e-12f) {
        return;
    }
    const Vec2 dir = direction.normalized();
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const b2Vec2 p1 = toB2(s.scale.toMetres(origin));
    const b2Vec2 p2 = toB2(s.scale.toMetres(origin + dir * length));
    // Far from the origin a short ray can vanish in float rounding, and the solver asserts that a
    // ray has a length.
    if (b2DistanceSquared(p1, p2) <= 0.0f) {
        return;
    }
    struct Collector final : b2RayCastCallback {
        const WorldState* s;
        const QueryFilter* filter;
        std::vector<RayHit>* out;
        uint32_t stamp;
        float length;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            const uint32_t index = colliderIndexOf(f);
            if (!passes(*s, s->colliders[index], *filter)) {
                return -1.0f;  // skip, keep going
            }
            RayHit hit = makeHit(*s, index);
            hit.point = s->scale.toUnits(fromB2(point));
            hit.normal = fromB2(normal);
            // The fraction runs from 0 to 1 over the clamped length, so 0.25 of a 400 unit ray is
            // 100 units.
            hit.distance = fraction * length;
            keepNearest(*s, index, stamp, hit, *out);
            return 1.0f;  // do not clip: we want every hit
        }
    } collector;
    collector.s = &s;
    collector.filter = &filter;
    collector.out = &out;
    collector.stamp = nextStamp(s);
    collector.length = length;
    s.world->RayCast(&collector, p1, p2);
    sortByDistance(out);
}

// Sweeps a circle and reports each collider at its first touch. A zero direction or distance is
// allowed and turns the sweep into an overlap test at the origin, with distance 0 and a zero
// normal.
void PhysicsWorld::circleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                 std::vector<RayHit>& out, QueryFilter filter) const {
    const WorldState& s = *m_state;
    out.clear();
    if (!finite(origin) || !finite(direction) || !std::isfinite(radius) || !std::isfinite(distance) ||
        radius <= 0.0f || distance < 0.0f) {
        return;
    }
    const bool moving = direction.sqrMagnitude() >= 1e-12f && distance > 0.0f;
    const Vec2 dir = moving ? direction.normalized() : Vec2{};
    const float length = moving ? std::min(distance, kMaxQueryDistance) : 0.0f;
    const b2Vec2 start = toB2(s.scale.toMetres(origin));
    const b2Vec2 travel = toB2(s.scale.toMetres(dir * length));
    const float r = s.scale.toMetres(radius);

    // One box around both ends of the sweep. On a diagonal path it covers much that the circle
    // never reaches; the exact tests below sort that out.
    b2AABB box = circleBox(start, r);
    box.Combine(circleBox(start + travel, r));
    gatherCandidates(s, box);

    b2CircleShape circle;
    circle.m_radius = r;
    b2Transform startXf;
    startXf.Set(start, 0.0f);
    const uint32_t stamp = nextStamp(s);
    for (const auto& [fixture, child] : s.candidates) {
        const uint32_t index = colliderIndexOf(fixture);
        if (!passes(s, s.colliders[index], filter)) {
            continue;
        }
        const b2Transform& xf = fixture->GetBody()->GetTransform();
        RayHit hit = makeHit(s, index);
        // Overlap at the start is settled before the sweep and reported at distance 0, with the
        // normal pointing back along the path because there is no single contact point to take one
        // from.
        if (b2TestOverlap(fixture->GetShape(), child, &circle, 0, xf, startXf)) {
            hit.point = origin;  // overlapping from the start
            hit.normal = -dir;
            hit.distance = 0.0f;
            keepNearest(s, index, stamp, hit, out);
            continue;
        }
        if (!moving) {
            continue;
        }
        b2ShapeCastInput in;
        in.proxyA.Set(fixture->GetShape(), child);
        in.proxyB.Set(&circle, 0);
        in.transformA = xf;
        // The circle's position lies in its transform, since its own centre stays at zero. Only
        // the circle moves; the collider is held at its present place.
        in.transformB = startXf;
        in.translationB = travel;
        b2ShapeCastOutput res;
        if (b2ShapeCast(&res, &in)) {
            hit.point = s.scale.toUnits(fromB2(res.point));
            hit.normal = fromB2(res.normal);
            hit.distance = res.lambda * length;
            keepNearest(s, index, stamp, hit, out);
        }
    }
    // Starting inside an edge-loop polygon touches its solid area at once.
    s.forFilledAt(origin, [&](uint32_t index) {
        const ColliderSlot& c = s.colliders[index];
        if (!passes(s, c, filter) || !insideFilled(s, c, origin, 0.0f)) {
            return;
        }
        RayHit hit = makeHit(s, index);
        hit.point = origin;
        hit.normal = -dir;
        hit.distance = 0.0f;
        keepNearest(s, index, stamp, hit, out);
    });
    sortByDistance(out);
}

void PhysicsWorld::overlapCircle(Vec2 center, float radius, std::vector<OverlapHit>& out,
                                 QueryFilter filter) const {
    const WorldState& s = *m_state;
    out.clear();
    if (!finite(center) || !std::isfinite(radius) || radius < 0.0f) {
        return;
    }
    // A zero radius is handed on whole: overlapPoint clears the list, takes its own stamp and
    // sorts.
    if (radius == 0.0f) {
        overlapPoint(center, out, filter);
        return;
    }
    const b2Vec2 c = toB2(s.scale.toMetres(center));
    const float r = s.scale.toMetres(radius);
    gatherCandidates(s, circleBox(c, r));
    b2CircleShape circle;
    circle.m_radius = r;
    b2Transform xfCircle;
    xfCircle.Set(c, 0.0f);
    const uint32_t stamp = nextStamp(s);
    for (const auto& [fixture, child] : s.candidates) {
        const uint32_t index = colliderIndexOf(fixture);
        const ColliderSlot& slot = s.colliders[index];
        // Once one piece has matched, the collider's other pieces are skipped without a shape
        // test. The stamp is set only on a match, so a piece that misses does not rule out the
        // next one.
        if (slot.queryStamp == stamp || !passes(s, slot, filter)) {
            continue;
        }
        if (b2TestOverlap(fixture->GetShape(), child, &circle, 0, fixture->GetBody()->GetTransform(),
                          xfCircle)) {
            slot.queryStamp = stamp;
            out.push_back(makeOverlap(s, index));
        }
    }
    // Catches a circle lying wholly inside the solid area, away from all edges.
    s.forFilledAt(center, [&](uint32_t index) {
        const ColliderSlot& slot = s.colliders[index];
        if (slot.queryStamp != stamp && passes(s, slot, filter) && insideFilled(s, slot, center, radius)) {
            slot.queryStamp = stamp;
            out.push_back(makeOverlap(s, index));
        }
    });
    sortByIndex(out);
}

// Convex parts and circles are answered by the solver, edge-loop polygons by their stored outline.
// The stamp is shared by both passes, so a collider is listed once.
void PhysicsWorld::overlapPoint(Vec2 point, std::vector<OverlapHit>& out, QueryFilter filter) const {
    const WorldState& s = *m_state;
    out.clear();
    if (!finite(point)) {
        return;
    }
    const b2Vec2 p = toB2(s.scale.toMetres(point));
    // A box of no size is enough, since it still touches the boxes that contain the point.
    gatherCandidates(s, circleBox(p, 0.0f));
    const uint32_t stamp = nextStamp(s);
    for (const auto& [fixture, child] : s.candidates) {
        const uint32_t index = colliderIndexOf(fixture);
        const ColliderSlot& slot = s.colliders[index];
        if (slot.queryStamp == stamp || !passes(s, slot, filter)) {
            continue;
        }
        if (fixture->TestPoint(p)) {  // edge loops answer false here; handled below
            slot.queryStamp = stamp;
            out.push_back(makeOverlap(s, index));
        }
    }
    s.forFilledAt(point, [&](uint32_t index) {
        const ColliderSlot& slot = s.colliders[index];
        if (slot.queryStamp != stamp && passes(s, slot, filter) && insideFilled(s, slot, point, 0.0f)) {
            slot.queryStamp = stamp;
            out.push_back(makeOverlap(s, index));
        }
    });
    sortByIndex(out);
}

// Tests one collider without a filter, going straight over its fixtures and leaving the shared
// stamps and candidates alone. A disabled collider has no fixtures and so is never hit. `hit` is
// written only when something is found, so it must not be read after false.
bool PhysicsWorld::rayCastCollider(ColliderId id, Vec2 origin, Vec2 direction, float maxDistance,
                                   RayHit& hit) const {
    const WorldState& s = *m_state;
    const ColliderSlot* c = s.liveCollider(id);
    if (c == nullptr || !finite(origin) || !finite(direction) || !std::isfinite(maxDistance) ||
        maxDistance <= 0.0f || direction.sqrMagnitude() < 1e-12f) {
        return false;
    }
    const float length = std::min(maxDistance, kMaxQueryDistance);
    b2RayCastInput in;
    in.p1 = toB2(s.scale.toMetres(origin));
    in.p2 = toB2(s.scale.toMetres(origin + direction.normalized() * length));
    in.maxFraction = 1.0f;
    bool found = false;
    for (const b2Fixture* f : c->fixtures) {
        // A chain has one child per edge, and the solver tests a single child per call.
        // hit.distance is compared only once found is set, so whatever the caller passed in has no
        // influence.
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            b2RayCastOutput res;
            if (f->RayCast(&res, in, child) && (!found || res.fraction * length < hit.distance)) {
                hit = makeHit(s, id.index);
                // The solver returns only a fraction and a normal, so the point is worked out
                // along the ray in metres and then scaled back.
                hit.point = s.scale.toUnits(fromB2(in.p1 + res.fraction * (in.p2 - in.p1)));
                hit.normal = fromB2(res.normal);
                hit.distance = res.fraction * length;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace engine
