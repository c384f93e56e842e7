/*
 * Cuts explosions out of a piece of land and keeps its outline, draw order and rubble in step.
 * ROVOD_HandleExplosion only queues a cut; update() later applies the queue in order of arrival.
 * Each cut subtracts a scaled 16-gon from the outline: the first remaining outline stays with this
 * object, further ones become new land objects, and what was blown out is thrown as rubble.
 * Outlines and queued cuts are relative to the piece's position. The clipper and its buffers
 * belong to the polygon manager and are shared by the pieces, so each cut overwrites the results
 * of the one before.
 */
#include "world/script_land.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "world/script_explosion_polygon.h"
#include "world/script_polygon_manager.h"

namespace {

// Rubble is cosmetic: a huge piece blown away at once must not stall the frame.
constexpr int kMaxRubblePerThrow = 200;

int64_t truncateToInt64(float v) {
    // Out-of-range or non-finite coordinates would be undefined to convert; they pin to the
    // range instead (such an outline is nonsense, but it must not crash the game).
    constexpr float kLimit = 1.0e15f;
    // True for NaN only, which std::clamp would let through.
    if (!(v == v))
        return 0;
    return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

engine::TileBox boxOf(const LandPolygon& polygon) {
    const scriptLand::Rect r = scriptLand::calculateAABB(polygon);
    return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

void grow(engine::TileBox& box, const engine::TileBox& other) {
    box.min = {std::min(box.min.x, other.min.x), std::min(box.min.y, other.min.y)};
    box.max = {std::max(box.max.x, other.max.x), std::max(box.max.y, other.max.y)};
}

}  // namespace

// An unknown type gives 0, which ROVOD_HandleExplosion turns away as too small a radius, so such
// land is not cut.
float scriptLand::ExplosionRadiusMultiplier(int type) {
    return isValidType(type) ? EXPLOSION_RADIUS_MULTIPLIERS[static_cast<size_t>(type)] : 0.0f;
}

float scriptLand::TextureMapUvScale(int type) {
    return isValidType(type) ? TEXTURE_MAP_UV_SCALE[static_cast<size_t>(type)] : 0.001f;
}

// Finds the manager by name once and keeps the handle. The result is null when the scene has none,
// so callers must check it.
scriptPolygonManager* scriptLand::PolygonManager() {
    if (!m_polygonManager)
        m_polygonManager = engine().find("Polygon Manager");
    engine::GameObject* o = m_polygonManager.get();
    return o ? o->getComponent<scriptPolygonManager>() : nullptr;
}

void scriptLand::onEnable() {
    PolygonManager();
}

// Returns true when a cut was queued, not when land was really removed: only the bounding box is
// tested here, and Reaches() does the exact test later.
bool scriptLand::ROVOD_HandleExplosion(float x, float y, float radius) {
    const float r = ExplosionRadiusMultiplier(m_type) * radius;
    // Written as a negation so that a NaN radius is refused too.
    if (!(r > 0.01f) || !std::isfinite(r) || m_cutAway)
        return false;
    const engine::Vec3 p = transform().position();
    const float lx = x - p.x, ly = y - p.y;
    // The box is widened by the radius on each side: for a box from x = 0 to 100 and a radius of
    // 20, a centre at x = -20 passes and one at -21 does not.
    if (!(m_aabb.x - r <= lx && lx <= m_aabb.x + m_aabb.width + r && m_aabb.y - r <= ly &&
          ly <= m_aabb.y + m_aabb.height + r))
        return false;
    m_explosion = true;
    m_explosionRadius = r;
    m_explosionPosition = {lx, ly};
    m_pendingCuts.push_back({{lx, ly}, r});
    return true;
}

int scriptLand::DrawOrderFor(int type, float depth) {
    // Depths far beyond any level's (a level or a host may send any float) would not fit an int.
    constexpr float kMaxDepth = 1e6f;
    depth = std::clamp(depth, -kMaxDepth, kMaxDepth);
    // The bands keep the kinds of land apart at ordinary depths. A depth of 2.5 gives 3 for a
    // background mask, 3750 for water and 350 for other land.
    if (type == TYPE_BACKGROUND_MASK)
        return static_cast<int>(depth) + 1;
    if (type == TYPE_WATER)
        return static_cast<int>(depth * 100.0f) + 3500;
    return static_cast<int>(depth * 100.0f) + 100;
}

void scriptLand::UpdateDepth() {
    auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
    if (!renderer || renderer->materials().empty())
        return;
    const int order = DrawOrderFor(m_type, m_depth);
    engine::Material& m = renderer->materials()[0];
    if (m.drawOrder != order)
        m.drawOrder = order;
}

// Works in integers and converts at the end, so rounding cannot affect which point is the
// outermost. No points give an empty rectangle at the origin.
scriptLand::Rect scriptLand::calculateAABB(const LandPolygon& points) {
    if (points.empty())
        return {};
    int64_t x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (const engine::IntPoint& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
            static_cast<float>(y1 - y0)};
}

scriptLand::Rect scriptLand::calculateAABB(const std::vector<engine::Vec3>& vertices) {
    if (vertices.empty())
        return {};
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (const engine::Vec3& v : vertices) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void scriptLand::RecalculateAABB() {
    m_aabb = m_polygons.empty() ? Rect{} : calculateAABB(m_polygons[0]);
}

// Scales the first polygon, then shifts it. The result always holds one polygon, possibly empty,
// so callers may read element 0. For a cut of radius 50 at (100, 200) the multiplier is 0.05, and
// the point (382, 923) becomes (119, 246).
LandPolygonList scriptLand::offsetPolygon(const LandPolygonList& polygons, float offsetX, float offsetY,
                                          float multiplier) {
    LandPolygonList out(1);
    if (polygons.empty())
        return out;
    out[0].reserve(polygons[0].size());
    for (const engine::IntPoint& p : polygons[0])
        out[0].push_back({truncateToInt64(offsetX + static_cast<float>(p.x) * multiplier),
                          truncateToInt64(offsetY + static_cast<float>(p.y) * multiplier)});
    return out;
}

void scriptLand::AddRubble(float rubbleMultiplier, engine::Vec3 explosionPoint, engine::Vec3 pieceCentre,
                           double area) {
    // One chunk per 2000 units of area at a multiplier of 1: an area of 40000 with 0.5 gives 10.
    // Less than one whole chunk throws none.
    const double wanted = static_cast<double>(rubbleMultiplier) * std::fabs(area) / 2000.0;
    if (!(wanted >= 1.0))
        return;
    // The limit is applied before the conversion, as a huge value would not fit an int.
    const int count = static_cast<int>(std::min(wanted, static_cast<double>(kMaxRubblePerThrow)));
    auto* own = gameObject().getComponent<engine::MeshRenderer>();
    engine::Random& random = engine().random();
    for (int k = 0; k < count; ++k) {
        const float dx = random.range(-20.0f, 20.0f);
        const float dy = random.range(-20.0f, 20.0f);
        const engine::Vec3 at = pieceCentre + engine::Vec3{dx, dy, 0.0f};
        engine::GameObject* chunk = engine().instantiate(m_rubbleTemplate, at, 0.0f);
        if (!chunk)
            return;  // the scene has no rubble
        if (auto* r = chunk->getComponent<engine::MeshRenderer>(); r && own && !own->materials().empty())
            r->material() = own->materials()[0];
        // Chunks fly toward the explosion's centre at speed 20, each turned by up to 10 degrees
        // either way so that they spread.
        const engine::Vec2 dir = (explosionPoint.xy() - at.xy()).normalized();
        const float turn = random.range(-1.0f, 1.0f) * 10.0f * engine::kDegToRad;
        const float c = std::cos(turn), s = std::sin(turn);
        if (auto* body = chunk->getComponent<engine::RigidBody>())
            body->setVelocity(engine::Vec2{dir.x * c - dir.y * s, dir.x * s + dir.y * c} * 20.0f);
    }
}

void scriptLand::update() {
    UpdateDepth();
    if (!m_explosion && m_pendingCuts.empty())
        return;
    ApplyPendingCuts();
}

// Tested afresh for each cut, since an earlier one may have changed the outline after this cut was
// queued. The cheap box test comes first and spares most misses the outline test.
bool scriptLand::Reaches(const PendingCut& cut) const {
    if (m_cutAway || m_polygons.empty())
        return false;
    const float r = cut.radius;
    const float lx = cut.position.x, ly = cut.position.y;
    if (!(m_aabb.x - r <= lx && lx <= m_aabb.x + m_aabb.width + r && m_aabb.y - r <= ly &&
          ly <= m_aabb.y + m_aabb.height + r))
        return false;
    // A circle that misses the outline would leave it as it is: no work, and no chance for a
    // later cut of the same frame to see a different outline than it would a frame later.
    return engine::circleTouchesPolygon(m_polygons[0], lx, ly, r);
}

void scriptLand::ApplyPendingCuts() {
    m_explosion = false;
    if (m_pendingCuts.empty())
        return;
    if (m_cutAway) {
        m_pendingCuts.clear();
        return;
    }
    // Each cut reaches this piece and every piece an earlier cut of the frame split off it,
    // exactly as if the cuts had come one frame after another.
    std::vector<PendingCut> cuts;
    // The queue is taken over before any work, because CutAway() clears m_pendingCuts and must not
    // empty the list being walked.
    cuts.swap(m_pendingCuts);
    std::vector<scriptLand*> family{this};
    for (const PendingCut& cut : cuts) {
        // The count is fixed before the loop, as ApplyCut appends to the family: pieces made by
        // this cut wait for the next one. Members that were cut away stay listed, and Reaches()
        // turns them down.
        const size_t members = family.size();
        for (size_t i = 0; i < members; ++i)
            if (family[i]->Reaches(cut))
                family[i]->ApplyCut(cut, family);
    }
    cuts.clear();
    m_pendingCuts.swap(cuts);  // keeps the queue's memory for the next frame's cuts
}

// The flag makes the piece refuse further explosions and cuts for as long as the object still
// exists.
void scriptLand::CutAway() {
    m_cutAway = true;
    m_pendingCuts.clear();
    engine().destroy(&gameObject());
}

// Applies one cut to this piece and adds each new piece split off to `family`. Without a polygon
// manager the land stays whole.
void scriptLand::ApplyCut(const PendingCut& cut, std::vector<scriptLand*>& family) {
    scriptPolygonManager* manager = PolygonManager();
    if (!manager || m_polygons.empty())
        return;
    const engine::Vec3 position = transform().position();
    const engine::Vec3 explosionPoint{cut.position.x + position.x, cut.position.y + position.y, 0.0f};
    const LandPolygonList clip = offsetPolygon(scriptExplosionPolygon::sm_explosionPolygons(), cut.position.x,
                                               cut.position.y, cut.radius / 1000.0f);
    LandPolygon& old = manager->m_oldOutline;
    // A copy is needed: the mesh replacement below changes the piece's outline, while the rubble
    // step at the end still needs the shape from before the cut.
    old = m_polygons[0];
    std::vector<engine::IntPolygonWithHoles>& pieces = manager->m_cutResult;
    manager->Clipper().execute(engine::ClipOperation::Difference, old, clip[0], pieces);
    const float rubble = manager->m_rubbleMultiplier;

    // Nothing is left, so the whole old area turns to rubble, thrown before the object is removed.
    if (pieces.empty()) {
        AddRubble(rubble, explosionPoint, CalculateAABBCenter(m_aabb) + position, engine::signedArea(old));
        CutAway();
        return;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        LandPolygon& outline = pieces[i].outer;
        if (!engine::orientation(outline)) {
            scriptMisc::DebugLog("scriptLand::Update() - POLYGON REVERSED!");
            engine::reversePolygon(outline);
        }
        const double area = std::fabs(engine::signedArea(outline));
        if (area < AUTO_KILL_AREA_LIMIT) {
            // Too small to keep: never built at all, which looks the same as built and removed.
            scriptMisc::DebugLog("scriptLand::Update() - POLYGON AUTO-KILLED - AREA " + std::to_string(area) +
                                 " TOO SMALL (< " + std::to_string(static_cast<int>(AUTO_KILL_AREA_LIMIT)) +
                                 ")!");
            // This object stands for the first outline. If that one is too small the object goes,
            // but the loop carries on and the other outlines still become pieces.
            if (i == 0)
                CutAway();
            continue;
        }
        if (i == 0) {
            // The first outline differs from the old one only under the circle and where the
            // other outlines split off: the drawn cells elsewhere stay as they are.
            engine::TileBox changed = boxOf(clip[0]);
            for (size_t j = 1; j < pieces.size(); ++j)
                grow(changed, boxOf(pieces[j].outer));
            manager->ROVOD_ReplaceMesh(gameObject(), outline, m_type, &changed);
            UpdateDepth();
            continue;
        }
        // Placed at this piece's own position, so the outline needs no shifting and the positions
        // of the remaining cuts, relative to this piece, hold for the new one as well.
        engine::GameObject* split =
            manager->ROVOD_CreateLandPiece(outline, position.x, position.y, position.z, m_type);
        scriptLand* land = split ? split->getComponent<scriptLand>() : nullptr;
        if (!land)
            continue;
        // Depth and rubble template are handed on by hand, and the draw order is set at once
        // rather than at the new piece's first update().
        land->m_depth = m_depth;
        land->m_rubbleTemplate = m_rubbleTemplate;
        land->UpdateDepth();
        family.push_back(land);
    }

    if (!(rubble > 0.0f))
        return;
    std::vector<engine::IntPolygonWithHoles>& chunk = manager->m_rubbleResult;
    // What the old outline and the circle have in common is what was blown out. The amount and
    // centre of the rubble come from the first such part.
    manager->Clipper().execute(engine::ClipOperation::Intersection, old, clip[0], chunk);
    if (chunk.empty())
        return;
    const engine::Vec3 centre = CalculateAABBCenter(calculateAABB(chunk[0].outer)) + position;
    AddRubble(rubble, explosionPoint, centre, engine::signedArea(chunk[0].outer));
}
