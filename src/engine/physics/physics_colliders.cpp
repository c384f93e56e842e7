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

// NaN and infinity are turned away along with negative values, so no later step meets a material
// the solver cannot compute with. The layer must stay within 0 to kPhysicsLayerCount - 1 because
// the queries use it as a shift count into a layer mask.
bool validCommon(const ColliderCommon& c) {
    const PhysicsMaterial& m = c.material;
    return c.layer >= 0 && c.layer < kPhysicsLayerCount && isFinite(m.friction) && isFinite(m.bounciness) &&
           isFinite(m.density) && m.friction >= 0.0f && m.bounciness >= 0.0f && m.density >= 0.0f;
}

// Vertices closer than this (in world units) are merged; twice the solver's limit leaves room for
// rounding when the outline is scaled.
float minEdgeUnits(const UnitScale& scale) {
    // This is a length in the outline's own units, so the edges are cleaned before scaling.
    // loopInMetres still checks again after scaling, against the solver's limit itself.
    return scale.toUnits(2.0f * b2_linearSlop);
}

// Convex hull (monotone chain) of a piece in metres, merging points closer than the solver's slop
// and dropping collinear ones. The result is exactly what b2PolygonShape::Set keeps, so it never
// falls back to its degenerate-polygon assertion.
int convexHull(std::vector<b2Vec2>& pts, b2Vec2* out) {
    // Ordering by x and then y is what lets one pass build the lower hull and a second pass back
    // build the upper one.
    std::sort(pts.begin(), pts.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> unique;
    for (const b2Vec2& p : pts) {
        bool close = false;
        for (const b2Vec2& q : unique) {
            // Each point is compared with all kept ones, not just its neighbour in the sorted
            // order, because two close points can have others between them when their x values
            // nearly agree. The cost is quadratic, which is fine for pieces of at most
            // b2_maxPolygonVertices points.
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
    // Each pass pushes a point at most once, so 2n entries are enough for both passes before any
    // pop.
    std::vector<b2Vec2> hull(static_cast<size_t>(2 * n));
    int k = 0;
    auto turn = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) { return b2Cross(a - o, b - o); };
    for (int i = 0; i < n; ++i) {
        // A turn of zero or less means the middle point lies on or inside the line between its
        // neighbours, so it is dropped. This is what removes collinear points and leaves the
        // result counter-clockwise.
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], unique[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = unique[i];
    }
    // The way back starts at n - 2 because the last point is already on the hull. The bound
    // `lower` keeps the second pass from popping points of the finished lower hull.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], unique[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = unique[i];
    }
    // The second pass ends on the starting point again, so the last entry is a repeat. A unit
    // square finishes with k = 5 and gives count = 4.
    const int count = k - 1;
    if (count < 3 || count > b2_maxPolygonVertices) {
        return 0;
    }
    // Shoelace sum, giving twice the area. A hull with three or more corners can still be a needle
    // with almost no area, and that is refused with 0 as well.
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
    // The modulo also checks the closing edge from the last vertex to the first. One short edge
    // empties the whole loop, since leaving out a single vertex here would break the match by
    // index between these vertices and the stored outline that buildChains depends on.
    for (size_t i = 0; i < v.size(); ++i) {
        if (b2DistanceSquared(v[i], v[(i + 1) % v.size()]) <= b2_linearSlop * b2_linearSlop) {
            v.clear();
            break;
        }
    }
    return v;
}

}  // namespace

// Everything is checked before a slot is taken, so a refused definition leaves the world as it was
// and returns a null handle. The centre and radius have to be in the slot before finishCollider,
// which builds the fixture from them.
ColliderId PhysicsWorld::createCircle(BodyId bodyId, const CircleDef& def) {
    WorldState& s = *m_state;
    if (s.liveBody(bodyId) == nullptr || !validCommon(def) || !isFinite(def.center) ||
        !isFinite(def.radius) || def.radius <= 0.0f) {
        return {};
    }
    const uint32_t index = s.allocateCollider(bodyId.index, ColliderKind::Circle, def);
    // Taken only after allocateCollider, which can grow the vector and would leave an earlier
    // reference dangling.
    ColliderSlot& c = s.colliders[index];
    c.circleCenter = def.center;
    c.circleRadius = def.radius;
    return s.finishCollider(index);
}

namespace {

// The outline and holes as the solver's records keep them: cleaned, the outline counter-clockwise,
// holes clockwise (solid on their outside). False when the outline itself is degenerate.
bool prepareLoops(const PolygonDef& def, float minEdge, std::vector<Vec2>& outline,
                  std::vector<std::vector<Vec2>>& holes) {
    outline = def.outline;
    // A refused outline ends the call before the holes are touched, and both callers then drop
    // their local loops, so a half-prepared shape never reaches a slot.
    if (!cleanOutline(outline, minEdge)) {
        return false;
    }
    // The winding decides which side of a chain is solid, because the solver's chain edges are
    // one-sided. Outline and holes therefore run in opposite directions, whatever order the caller
    // used.
    if (signedArea(outline) < 0.0f) {
        std::reverse(outline.begin(), outline.end());
    }
    holes.clear();
    for (const auto& h : def.holes) {
        std::vector<Vec2> hole = h;
        if (!cleanOutline(hole, minEdge)) {
            continue;  // a degenerate hole is no hole
        }
        if (signedArea(hole) > 0.0f) {
            std::reverse(hole.begin(), hole.end());
        }
        holes.push_back(std::move(hole));
    }
    return true;
}

// The outline must not be empty, as its first vertex seeds the bounds. The bounds are in the
// body's frame and in world units; insideFilled uses them as a quick rejection and freshFilledBins
// turns them into world bounds, so they must be refreshed whenever the outline changes.
void storeLoops(ColliderSlot& c, std::vector<Vec2>&& outline, std::vector<std::vector<Vec2>>&& holes) {
    c.outline = std::move(outline);
    c.holes = std::move(holes);
    c.outlineMin = c.outlineMax = c.outline.front();
    for (const Vec2& p : c.outline) {
        c.outlineMin = {std::min(c.outlineMin.x, p.x), std::min(c.outlineMin.y, p.y)};
        c.outlineMax = {std::max(c.outlineMax.x, p.x), std::max(c.outlineMax.y, p.y)};
    }
}

}  // namespace

// The loops are prepared before a slot is allocated, so a degenerate outline costs nothing to
// undo. If the outline passes but yields no solver piece, finishCollider gives the slot back and
// the result is a null handle.
ColliderId PhysicsWorld::createPolygon(BodyId bodyId, const PolygonDef& def) {
    WorldState& s = *m_state;
    if (s.liveBody(bodyId) == nullptr || !validCommon(def)) {
        return {};
    }
    std::vector<Vec2> outline;
    std::vector<std::vector<Vec2>> holes;
    if (!prepareLoops(def, minEdgeUnits(s.scale), outline, holes)) {
        return {};
    }
    const uint32_t index = s.allocateCollider(bodyId.index, ColliderKind::Polygon, def);
    storeLoops(s.colliders[index], std::move(outline), std::move(holes));
    return s.finishCollider(index);
}

// Changes the shape in place, so the handle, the user data and the ignored pairs survive.
// Returning false from one of the checks before the slot is written leaves the collider untouched;
// returning false after the rebuild means the new shape is stored but has no fixtures.
bool PhysicsWorld::setPolygonShape(ColliderId id, const PolygonDef& def) {
    WorldState& s = *m_state;
    ColliderSlot* c = s.liveCollider(id);
    if (c == nullptr || c->kind != ColliderKind::Polygon || !validCommon(def)) {
        return false;
    }
    std::vector<Vec2> outline;
    std::vector<std::vector<Vec2>> holes;
    if (!prepareLoops(def, minEdgeUnits(s.scale), outline, holes)) {
        return false;
    }
    // A filled collider is never a trigger, so this condition picks out just the case where the
    // chains are updated in place below.
    if (c->enabled && c->filled && !def.isTrigger) {
        // Only edges too short in metres can fail a chain; check before anything changes.
        if (loopInMetres(outline, s.scale).empty()) {
            return false;
        }
    }
    const uint32_t index = id.index;
    const bool layerChanged = c->common.layer != def.layer;
    const bool triggerChanged = c->common.isTrigger != def.isTrigger;
    // Assigning the definition replaces all the common fields at once, so the user data is put
    // aside and restored. Changing it is left to setUserData.
    const uint64_t userData = c->common.userData;
    c->common = def;
    c->common.userData = userData;
    storeLoops(*c, std::move(outline), std::move(holes));
    if (c->enabled) {
        if (c->filled && !triggerChanged) {
            // The chains are moved out because buildChains takes them over: each old fixture is
            // either carried into the new list or destroyed. Chains whose vertices did not change
            // keep their fixture and with it their contacts, which a full rebuild would end.
            std::vector<ChainPiece> old = std::move(c->chains);
            s.buildChains(index, old);
            c = &s.colliders[index];
            s.filledCollidersChanged();  // the bounds moved
        } else {
            s.clearFixtures(index);
            s.buildFixtures(index);
        }
        if (c->fixtures.empty()) {
            return false;  // the caller makes the collider again, which gives a null handle
        }
        // Chains that were kept still carry the old material, so it is written to all pieces.
        // Filled colliders take density 0, the same value buildChains gives to new chains.
        for (b2Fixture* f : c->fixtures) {
            f->SetFriction(def.material.friction);
            f->SetRestitution(def.material.bounciness);
            f->SetDensity(c->filled ? 0.0f : s.scale.densityToSolver(def.material.density));
        }
        // Kept fixtures may have contacts that were filtered under the old layer; the solver looks
        // at them again only when asked.
        if (layerChanged) {
            s.refilter(index);
        }
    }
    // Setting a fixture's density does not update the body's mass in the solver, so this has to
    // follow the fixture changes. It also runs for a disabled collider.
    s.applyMass(c->body);
    return true;
}

void PhysicsWorld::destroyCollider(ColliderId id) {
    WorldState& s = *m_state;
    ColliderSlot* c = s.liveCollider(id);
    if (c == nullptr) {
        return;
    }
    // Read before releaseCollider, which resets the slot and loses the body index. clearFixtures
    // needs that index too, so it must come before the release as well.
    const uint32_t body = c->body;
    s.clearFixtures(id.index);
    s.releaseCollider(id.index);
    std::erase(s.bodies[body].colliders, id.index);
    s.applyMass(body);
}

bool PhysicsWorld::isValid(ColliderId id) const {
    return m_state->liveCollider(id) != nullptr;
}

// A stale or null collider handle gives a null body handle, not an error.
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

// Returns 0 for a dead handle, which is also a real layer; use isValid to tell the two apart.
int PhysicsWorld::layer(ColliderId id) const {
    const ColliderSlot* c = m_state->liveCollider(id);
    return c != nullptr ? c->common.layer : 0;
}

// The fixtures stay as they are and are only filtered again, so a layer change costs no rebuild.
// Dead handles, layers out of range and an unchanged layer are ignored.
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

// On a body that is not dynamic, a polygon changes between edge chains and convex parts here.
// While the collider is disabled only the flag is stored, and buildFixtures reads it when the
// collider is enabled.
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
    // Runs after the rebuild so that the mass is worked out from the new pieces.
    m_state->applyMass(c->body);
}

void PhysicsWorld::setMaterial(ColliderId id, const PhysicsMaterial& material) {
    ColliderSlot* c = m_state->liveCollider(id);
    // Wrapped in a default ColliderCommon so that the material passes through the same check as at
    // creation. An invalid material changes nothing.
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

// Disabling destroys the solver pieces but keeps the slot, its outline and its place in the body's
// list, so the handle stays valid and enabling can build the pieces again from stored data.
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

// Counts fixtures, so a disabled collider or a dead handle gives 0, a circle gives 1, and an
// edge-loop polygon counts its chains and not its edges.
int PhysicsWorld::pieceCount(ColliderId id) const {
    const ColliderSlot* c = m_state->liveCollider(id);
    return c != nullptr ? static_cast<int>(c->fixtures.size()) : 0;
}

// ---- internal ----

uint32_t WorldState::allocateCollider(uint32_t body, ColliderKind kind, const ColliderCommon& common) {
    // Freed slots are used again, last freed first, before the vector grows. Growing can move all
    // slots, so no ColliderSlot reference or pointer may be held across this call.
    uint32_t index = 0;
    if (!freeColliders.empty()) {
        index = freeColliders.back();
        freeColliders.pop_back();
    } else {
        index = static_cast<uint32_t>(colliders.size());
        colliders.emplace_back();
    }
    ColliderSlot& c = colliders[index];
    // Each reuse gets a new generation, so handles to the slot's former collider stop matching.
    // After 0xFFFFFFFF the count goes on at 1, which keeps 0 from ever being given to a live slot.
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

// Last step of both create functions. The collider joins its body's list only once it has at least
// one fixture, so on failure releasing the slot is all there is to undo.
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

// Adds to c.fixtures without clearing it, so the list must be empty: either the slot is new or
// clearFixtures ran before. The kind, the trigger flag and the body's type choose between a
// circle, edge chains and convex parts.
void WorldState::buildFixtures(uint32_t index) {
    ColliderSlot& c = colliders[index];
    b2Body* body = bodies[c.body].body;
    b2FixtureDef fd;
    fd.friction = c.common.material.friction;
    fd.restitution = c.common.material.bounciness;
    fd.density = scale.densityToSolver(c.common.material.density);
    fd.isSensor = c.common.isTrigger;
    // The solver hands this value back with the fixture, and it is how callbacks and queries find
    // the slot again. It is the bare slot index without a generation, so fixtures must be gone
    // before the slot is reused.
    fd.userData.pointer = index;

    if (c.kind == ColliderKind::Circle) {
        // The shape can live on the stack because CreateFixture makes its own copy.
        b2CircleShape shape;
        shape.m_p = toB2(scale.toMetres(c.circleCenter));
        shape.m_radius = scale.toMetres(c.circleRadius);
        fd.shape = &shape;
        c.fixtures.push_back(body->CreateFixture(&fd));
        return;
    }
    // Chains have no mass and do not collide with other chains, so dynamic bodies need convex
    // parts, and triggers need them so that their inside counts. Static and kinematic bodies get
    // chains.
    const bool filled = body->GetType() != b2_dynamicBody && !c.common.isTrigger;
    if (filled) {
        std::vector<ChainPiece> none;
        if (buildChains(index, none)) {
            c.filled = true;
            // This list tells the queries which polygons need the inside test against the stored
            // outline. It must match c.filled, so both are set here and undone together in
            // clearFixtures or releaseCollider.
            filledColliders.push_back(index);
            filledCollidersChanged();
        }
        return;
    }
    // The vertex limit is passed on so that each part fits one solver polygon. convexHull checks
    // the count once more and skips a part that does not come out usable in metres.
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

// The inverse of buildFixtures. The slot stays alive with its outline, material and flags, so
// buildFixtures can follow directly. The chain records hold fixture pointers and have to go
// together with the fixtures.
void WorldState::clearFixtures(uint32_t index) {
    ColliderSlot& c = colliders[index];
    b2Body* body = bodies[c.body].body;
    for (b2Fixture* f : c.fixtures) {
        body->DestroyFixture(f);  // ends its contacts between steps: no events
    }
    c.fixtures.clear();
    c.chains.clear();
    if (c.filled) {
        std::erase(filledColliders, index);
        filledCollidersChanged();
        c.filled = false;
    }
}

namespace {

// Edges per solver chain: few enough that a cut replaces little, enough that a level does not
// carry a fixture per edge.
constexpr uint32_t kEdgesPerChain = 8;

// Where `piece` lies in `loop` (the index of its first run vertex), or -1. The search starts at
// `from`, where the previous chain of the same loop ended.
int findChain(const ChainPiece& piece, const std::vector<Vec2>& loop, uint32_t from) {
    const size_t n = loop.size();
    const size_t m = piece.points.size();
    // A piece stores its run with one extra vertex on either side, so a run of 8 edges has 9
    // vertices and 11 points. A run with more edges than the loop has cannot lie in it.
    if (n == 0 || m - 3 > n) {  // m - 3 edges in the run
        return -1;
    }
    const Vec2 first = piece.points[1];
    for (size_t k = 0; k < n; ++k) {
        const size_t at = (from + k) % n;
        // Coordinates are compared exactly: a kept fixture must have the very same geometry. A
        // vertex moved by the smallest amount gives a new chain.
        if (!(loop[at] == first)) {
            continue;
        }
        bool same = true;
        for (size_t j = 0; j < m && same; ++j) {
            // Starts one vertex before the run, so the neighbours at both ends are compared too.
            // The solver uses them to smooth contact across chain ends, and a chain whose
            // neighbour moved would keep the wrong one.
            same = loop[(at + n - 1 + j) % n] == piece.points[j];
        }
        if (same) {
            return static_cast<int>(at);
        }
    }
    return -1;
}

}  // namespace

// Brings the solver's chains in line with the stored outline and holes. Chains in `old` that still
// fit are kept, the rest are destroyed, and edges left uncovered get new chains. On a first build
// `old` is empty and all edges are new. Returns false, with no chains left, when the outline
// cannot be used in metres.
bool WorldState::buildChains(uint32_t index, std::vector<ChainPiece>& old) {
    ColliderSlot& c = colliders[index];
    b2Body* body = bodies[c.body].body;
    // Loop 0 is the outline and loop h + 1 is hole h; the `loop` field of a chain uses these
    // numbers. The pointers refer into the slot, so its loops must not change during this
    // function.
    std::vector<const std::vector<Vec2>*> loops{&c.outline};
    for (const auto& hole : c.holes) {
        loops.push_back(&hole);
    }
    std::vector<std::vector<b2Vec2>> metres(loops.size());
    for (size_t l = 0; l < loops.size(); ++l) {
        metres[l] = loopInMetres(*loops[l], scale);  // empty: a hole the solver cannot take
    }
    const bool usable = metres[0].size() >= 3;

    // Keep what the new loops still hold; each edge belongs to one chain at most.
    std::vector<std::vector<bool>> covered(loops.size());
    for (size_t l = 0; l < loops.size(); ++l) {
        covered[l].assign(loops[l]->size(), false);
    }
    std::vector<ChainPiece> kept;
    // Where the last kept chain of each loop ended. The old chains come sorted along their loops,
    // so in an unchanged loop the next one is found at the first place tried.
    std::vector<uint32_t> cursor(loops.size(), 0);
    for (ChainPiece& piece : old) {
        bool keep = false;
        if (usable) {
            for (size_t k = 0; k < loops.size() && !keep; ++k) {
                // The chain's former loop is tried first, then the others, because holes are
                // numbered by position: removing one shifts those after it. The modulo also copes
                // with a loop number that no longer exists.
                const size_t l = (piece.loop + k) % loops.size();
                if (metres[l].size() < 3) {
                    continue;
                }
                const int at = findChain(piece, *loops[l], cursor[l]);
                if (at < 0) {
                    continue;
                }
                const size_t n = loops[l]->size();
                const size_t edges = piece.points.size() - 3;
                bool free = true;
                for (size_t e = 0; e < edges && free; ++e) {
                    free = !covered[l][(static_cast<size_t>(at) + e) % n];
                }
                if (!free) {
                    continue;
                }
                for (size_t e = 0; e < edges; ++e) {
                    covered[l][(static_cast<size_t>(at) + e) % n] = true;
                }
                piece.loop = static_cast<uint32_t>(l);
                piece.first = static_cast<uint32_t>(at);
                cursor[l] = static_cast<uint32_t>((static_cast<size_t>(at) + edges) % n);
                keep = true;
            }
        }
        if (keep) {
            kept.push_back(std::move(piece));
        } else {
            body->DestroyFixture(piece.fixture);  // ends its contacts between steps: no events
        }
    }
    old.clear();
    c.fixtures.clear();
    c.chains.clear();
    if (!usable) {
        for (ChainPiece& piece : kept) {
            body->DestroyFixture(piece.fixture);
        }
        return false;
    }

    b2FixtureDef fd;
    fd.friction = c.common.material.friction;
    fd.restitution = c.common.material.bounciness;
    fd.density = 0.0f;
    fd.isSensor = false;
    fd.userData.pointer = index;
    std::vector<b2Vec2> run;
    for (size_t l = 0; l < loops.size(); ++l) {
        const std::vector<b2Vec2>& v = metres[l];
        const size_t n = v.size();
        if (n < 3) {
            continue;
        }
        const std::vector<Vec2>& loop = *loops[l];
        // Start after a kept edge, so that no new run wraps across one.
        size_t start = 0;
        // With 10 edges of which 3, 4 and 5 are kept, start becomes 4 and edges 6 to 9 and 0 to 2
        // form one run of 7. Counting from 0 would cut that run in two at the loop's end.
        for (size_t e = 0; e < n; ++e) {
            if (covered[l][e]) {
                start = (e + 1) % n;
                break;
            }
        }
        size_t e = 0;
        while (e < n) {
            if (covered[l][(start + e) % n]) {
                ++e;
                continue;
            }
            const size_t first = (start + e) % n;
            size_t edges = 0;
            // A run ends at the edge limit, at a kept edge or after a full turn. A new loop of 20
            // edges becomes chains of 8, 8 and 4.
            while (e < n && edges < kEdgesPerChain && !covered[l][(start + e) % n]) {
                ++edges;
                ++e;
            }
            ChainPiece piece;
            piece.loop = static_cast<uint32_t>(l);
            piece.first = static_cast<uint32_t>(first);
            run.clear();
            // One vertex more than edges. For a loop of 4 edges in a single chain the run is 0, 1,
            // 2, 3, 0, so it closes on itself.
            for (size_t j = 0; j <= edges; ++j) {
                run.push_back(v[(first + j) % n]);
            }
            // Stored in world units, copied straight from the outline, so that findChain can
            // compare them exactly with a later outline.
            for (size_t j = 0; j < edges + 3; ++j) {
                piece.points.push_back(loop[(first + n - 1 + j) % n]);
            }
            b2ChainShape chain;
            // The last two arguments are the vertices before and after the run. They keep bodies
            // from catching on the joint where one chain ends and the next begins.
            chain.CreateChain(run.data(), static_cast<int32>(run.size()), v[(first + n - 1) % n],
                              v[(first + edges + 1) % n]);
            fd.shape = &chain;
            piece.fixture = body->CreateFixture(&fd);
            kept.push_back(std::move(piece));
        }
    }
    // The next call's cursors rely on this order, and new chains were added behind the kept ones.
    // c.fixtures is then filled in the same order.
    std::sort(kept.begin(), kept.end(), [](const ChainPiece& a, const ChainPiece& b) {
        return a.loop != b.loop ? a.loop < b.loop : a.first < b.first;
    });
    c.chains = std::move(kept);
    for (const ChainPiece& piece : c.chains) {
        c.fixtures.push_back(piece.fixture);
    }
    return true;
}

namespace {

// Bins of at least 64 units, at most 64 along the longer side of the area.
constexpr float kMinBinUnits = 64.0f;
constexpr float kMaxBinsPerSide = 64.0f;
// Rounding between the bounds below and the inside test's own turn into the body's frame.
constexpr float kBoundsSlack = 1.0f;

}  // namespace

// Returns the grid that finds filled polygons near a point, and builds it only when it is marked
// invalid. It writes to the cache although the method is const. Static bodies go into bins; those
// on other bodies go to `moving`, since their place can change from step to step without the list
// changing.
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
        // All four corners are turned into the world, because after a rotation any of them can be
        // the outermost one. The result can be larger than the polygon, which only costs an extra
        // inside test.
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
        // The first entry replaces the zero start values, otherwise the area would always stretch
        // to the origin.
        lo = fixed.empty() ? min : Vec2{std::min(lo.x, min.x), std::min(lo.y, min.y)};
        hi = fixed.empty() ? max : Vec2{std::max(hi.x, max.x), std::max(hi.y, max.y)};
        fixed.push_back(index);
        b.bounds.emplace_back(min, max);
    }
    // With nothing to bin, nx and ny stay 0 and firstItem is not rebuilt, so it must not be read
    // in that case.
    if (fixed.empty()) {
        return b;
    }
    const float side = std::max({hi.x - lo.x, hi.y - lo.y, kMinBinUnits});
    b.min = lo;
    // A longer side of 1000 units keeps the minimum bin of 64 and gives floor(15.6) + 1 = 16 bins;
    // a side of 10000 gives bins of 156.25 units.
    b.binsPerUnit = 1.0f / std::max(kMinBinUnits, side / kMaxBinsPerSide);
    const auto bin = [&](float v, float from, int count) {
        const float f = std::floor((v - from) * b.binsPerUnit);
        // Clamped while still a float, so a value at the far edge, or one just outside through
        // rounding, falls into the border bin and the conversion to int stays in range.
        return static_cast<int>(std::clamp(f, 0.0f, static_cast<float>(count - 1)));
    };
    b.nx = static_cast<int>(std::floor((hi.x - lo.x) * b.binsPerUnit)) + 1;
    b.ny = static_cast<int>(std::floor((hi.y - lo.y) * b.binsPerUnit)) + 1;
    // One entry more than there are bins: the items of a bin run from firstItem[cell] up to, but
    // not including, firstItem[cell + 1].
    b.firstItem.assign(static_cast<size_t>(b.nx) * static_cast<size_t>(b.ny) + 1, 0);
    // Count, then place: each collider goes into every bin its bounds touch.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < fixed.size(); ++k) {
            const auto& [min, max] = b.bounds[k];
            for (int y = bin(min.y, lo.y, b.ny); y <= bin(max.y, lo.y, b.ny); ++y) {
                for (int x = bin(min.x, lo.x, b.nx); x <= bin(max.x, lo.x, b.nx); ++x) {
                    const size_t cell =
                        static_cast<size_t>(y) * static_cast<size_t>(b.nx) + static_cast<size_t>(x);
                    if (pass == 0) {
                        // Counted one place further on, so that the running sum below turns counts
                        // into starts. Counts of 2, 0 and 3 give 0, 2, 2, 5.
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

// Returns the slot to the free list. It does not destroy fixtures, so those must already be gone
// or never have existed. Ignored pairs are removed on both sides, or a later collider in the same
// slot would inherit them.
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
    // The generation outlives the reset, as allocateCollider counts on from it to make old handles
    // fail.
    const uint32_t generation = c.generation;
    c = ColliderSlot{};
    c.generation = generation;
    freeColliders.push_back(index);
    --liveColliders;
}

// Meant to run after the body's type has changed. Only polygons whose form no longer fits are
// rebuilt; circles and triggers look the same on all body types and keep their fixtures. The mass
// is not updated here.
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
