/*
 * Lays a grid of blocked flags and entry costs over the level and keeps it current. The build is a
 * state machine driven from fixedUpdate: allocate measures the tagged objects and makes the grid,
 * testCells probes a batch of cells per step, and markGravityFields adds its costs last, because
 * testing a cell sets its cost to zero. Later changes go through UpdateMap_ROVOD, which only
 * queues a rectangle; lateUpdate then re-tests it with the same cell test.
 */
#include "ai/script_navigation_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ai/script_a_star.h"
#include "common/identifiers/bullet_types.h"
#include "common/identifiers/land_types.h"
#include "common/identifiers/physics_object_types.h"
#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "weapons/script_bullet.h"
#include "world/script_editor_physics_object.h"
#include "world/script_land.h"

namespace {

// Starts inside out, with each minimum above its maximum, so the first finite point sets all four
// edges and valid() stays false until one has been added. Points with a NaN or infinite coordinate
// are left out, since one of them would spoil the grid's size.
struct Bounds {
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();
    void add(float x, float y) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    bool valid() const { return minX <= maxX && minY <= maxY; }
};

}  // namespace

void scriptNavigationEngine::awake() {
    sm_this = this;
}

void scriptNavigationEngine::onDestroy() {
    // The searchers read this grid from their threads: they stop before it goes.
    std::vector<scriptAStar*> searchers;
    // The loop walks a local list, so a call to Unregister while a searcher detaches cannot
    // disturb the iteration.
    searchers.swap(m_searchers);
    for (scriptAStar* s : searchers)
        s->Detach();
    // Another engine may have taken sm_this in its own awake by now; only the current holder
    // clears it.
    if (sm_this == this)
        sm_this = nullptr;
}

void scriptNavigationEngine::Register(scriptAStar* searcher) {
    // Null and repeated searchers are ignored, so onDestroy detaches each one once.
    if (searcher && std::find(m_searchers.begin(), m_searchers.end(), searcher) == m_searchers.end())
        m_searchers.push_back(searcher);
}

void scriptNavigationEngine::Unregister(scriptAStar* searcher) {
    m_searchers.erase(std::remove(m_searchers.begin(), m_searchers.end(), searcher), m_searchers.end());
}

void scriptNavigationEngine::fixedUpdate() {
    if (m_levelClockSource)
        PublishLevelClock(*m_levelClockSource);
    ROVOD_BuildStep();
}

void scriptNavigationEngine::lateUpdate() {
    ROVOD_ApplyMapUpdates();
}

void scriptNavigationEngine::ROVOD_BuildStep() {
    switch (m_state) {
        case STATE_INIT_0:
            if (!m_gameIsOn || m_gameIsOn())
                allocate();
            break;
        case STATE_INIT_1:
            testCells();
            break;
        case STATE_INIT_2:
            markGravityFields();
            m_state = STATE_READY;
            break;
        default:
            break;
    }
}

void scriptNavigationEngine::ROVOD_BuildNow() {
    // A level that never starts must not hang the caller.
    for (int guard = 0; m_state != STATE_READY && guard < 1 << 24; ++guard) {
        const int before = m_state;
        ROVOD_BuildStep();
        // allocate leaves STATE_INIT_0 on each of its paths, so still being there means m_gameIsOn
        // said no and further steps would change nothing.
        if (before == STATE_INIT_0 && m_state == STATE_INIT_0)
            break;
    }
}

void scriptNavigationEngine::allocate() {
    std::vector<engine::GameObject*> objects;
    Bounds b;
    for (std::string_view tag :
         {SceneTags::TAG_BASE, SceneTags::TAG_SPAWN_POINT, SceneTags::TAG_PHYSICS_OBJECT}) {
        objects.clear();
        engine().findObjectsWithTag(tag, objects);
        for (const engine::GameObject* o : objects) {
            const engine::Vec3 p = o->transform().position();
            b.add(p.x, p.y);
        }
    }
    objects.clear();
    engine().findObjectsWithTag(SceneTags::TAG_LAND, objects);
    int lands = 0;
    for (const engine::GameObject* o : objects) {
        const engine::Vec3 p = o->transform().position();
        b.add(p.x, p.y);
        if (const scriptLand* land = o->getComponent<scriptLand>()) {
            const scriptLand::Rect& r = land->m_aabb;
            // The land's rectangle is relative to its object's position; two opposite corners are
            // enough to stretch the bounds over it.
            b.add(p.x + r.x, p.y + r.y);
            b.add(p.x + r.x + r.width, p.y + r.y + r.height);
        }
        ++lands;
    }
    m_counter1 = 0;
    m_counter2 = 0;
    if (lands == 0 || !b.valid()) {
        // No terrain: every search answers with the straight goal point.
        m_state = STATE_READY;
        return;
    }
    const float minX = b.minX - GRID_MARGIN;
    const float minY = b.minY - GRID_MARGIN;
    // Counted in double, so that a huge extent reaches the MAX_CELLS test without overflowing an
    // int. Objects spanning x from 0 to 1600 give minX = -320 and nx = (1600 + 320 + 320) / 160 =
    // 14.
    const double nx = std::floor((static_cast<double>(b.maxX) + GRID_MARGIN - minX) / CELL_SIZE);
    const double ny = std::floor((static_cast<double>(b.maxY) + GRID_MARGIN - minY) / CELL_SIZE);
    // The negated comparison also turns away a NaN count, which a plain "less than 1" would let
    // through.
    if (!(nx >= 1.0 && ny >= 1.0) || nx * ny > static_cast<double>(MAX_CELLS)) {
        scriptMisc::DebugLog("scriptNavigationEngine: level too large for a grid (" + std::to_string(nx) +
                             " x " + std::to_string(ny) + " cells); pilots fly straight");
        m_state = STATE_READY;
        return;
    }
    MakeGrid(minX, minY, static_cast<int>(nx), static_cast<int>(ny));
    // MakeGrid declares its grid ready, so the state is put back afterwards; set before the call,
    // it would be overwritten and the cells would never be tested by the build.
    m_state = STATE_INIT_1;
}

void scriptNavigationEngine::MakeGrid(float minX, float minY, int nx, int ny) {
    nx = std::max(nx, 0);
    ny = std::max(ny, 0);
    m_mapNX = nx;
    m_mapNY = ny;
    m_mapMinX = minX;
    m_mapMinY = minY;
    // The far edges follow from the whole number of cells. As allocate rounds that number down,
    // they can fall short of the measured bounds plus margin by less than one cell.
    m_mapDX = static_cast<float>(nx) * CELL_SIZE;
    m_mapDY = static_cast<float>(ny) * CELL_SIZE;
    m_mapMaxX = m_mapMinX + m_mapDX;
    m_mapMaxY = m_mapMinY + m_mapDY;
    const size_t n = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    m_map = std::make_unique<std::atomic<uint8_t>[]>(n);
    m_expense = std::make_unique<std::atomic<float>[]>(n);
    for (size_t i = 0; i < n; ++i) {
        m_map[i].store(0, std::memory_order_relaxed);
        m_expense[i].store(0.0f, std::memory_order_relaxed);
    }
    m_state = STATE_READY;
}

void scriptNavigationEngine::SetCell(int x, int y, bool blocked, float expense) {
    if (!InGrid(x, y))
        return;
    const size_t i = static_cast<size_t>(Index(x, y));
    // Flag and cost are two separate relaxed stores, so a search may briefly see the new flag with
    // the old cost.
    m_map[i].store(blocked ? 1 : 0, std::memory_order_relaxed);
    m_expense[i].store(expense, std::memory_order_relaxed);
}

// Tests up to 64 cells per call, along a row and then on to the next one; the two counters carry
// the place from step to step. A grid of 100 x 50 cells takes 5000 / 64, rounded up, so 79 steps.
void scriptNavigationEngine::testCells() {
    for (int k = 0; k < CELLS_PER_ITERATION; ++k) {
        TestAndMarkCell_ROVOD(m_counter2, m_counter1);
        if (++m_counter2 >= m_mapNX) {
            m_counter2 = 0;
            if (++m_counter1 >= m_mapNY) {
                m_counter1 = 0;
                m_state = STATE_INIT_2;
                return;
            }
        }
    }
}

// The first blocking hit decides. Whatever is not named here leaves the cell open, including
// water, dead objects and gravity fields, which only make a cell dearer.
bool scriptNavigationEngine::cellIsBlocked(float x, float y) {
    m_probe.Probe(engine(), {x, y}, CELL_RADIUS, m_hits);
    for (const ProbeHit& hit : m_hits) {
        switch (hit.kind) {
            case ProbeHit::Kind::Land:
                // A piece cut away this frame is still there until the frame ends.
                if (!hit.IsWater() && !(hit.land && hit.land->IsCutAway()))
                    return true;
                break;
            case ProbeHit::Kind::PhysicsObject:
                if (hit.physicsObject && !hit.physicsObject->m_dead &&
                    (hit.physicsObject->m_type == PhysicsObjectTypeIds::TYPE_MINE ||
                     hit.physicsObject->m_type == PhysicsObjectTypeIds::TYPE_STAR))
                    return true;
                break;
            case ProbeHit::Kind::Bullet:
                if (hit.bullet && !hit.bullet->m_dead && hit.bullet->m_type == BulletTypeIds::TYPE_MINE)
                    return true;
                break;
            default:
                break;
        }
    }
    return false;
}

void scriptNavigationEngine::TestAndMarkCell_ROVOD(int cX, int cY) {
    if (!InGrid(cX, cY))
        return;
    const bool blocked = cellIsBlocked(CellCentre(cX, m_mapMinX), CellCentre(cY, m_mapMinY));
    SetCell(cX, cY, blocked, 0.0f);
}

void scriptNavigationEngine::markGravityFields() {
    if (!HasGrid())
        return;
    std::vector<engine::GameObject*> objects;
    engine().findObjectsWithTag(SceneTags::TAG_PHYSICS_OBJECT, objects);
    for (const engine::GameObject* o : objects) {
        const scriptEditorPhysicsObject* field = o->getComponent<scriptEditorPhysicsObject>();
        if (!field || field->m_type != PhysicsObjectTypeIds::TYPE_GRAVITY_FIELD)
            continue;
        const engine::Vec3 p = o->transform().position();
        // A field of scale 50 reaches 650 units, or 4.06 cells. Cells with a squared distance up
        // to 4.06 are marked, which means two cells out along a row, while the box walked goes
        // about four cells each way.
        const float a = field->m_scale * GRAVITY_FIELD_REACH_PER_SCALE;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(a))
            continue;
        const int cx = ToCell(p.x, m_mapMinX);
        const int cy = ToCell(p.y, m_mapMinY);
        // The squared cell distance is compared with the reach in cells, not with its square:
        // the marked disc is smaller than the box walked.
        const float reachCells = a * TO_CELLS;
        // The box is clipped to the grid because Index does no range check, and a field near the
        // edge would otherwise write outside the array.
        const int j0 = std::max(ToCell(p.x - a, m_mapMinX), 0);
        const int j1 = std::min(ToCell(p.x + a, m_mapMinX), m_mapNX - 1);
        const int i0 = std::max(ToCell(p.y - a, m_mapMinY), 0);
        const int i1 = std::min(ToCell(p.y + a, m_mapMinY), m_mapNY - 1);
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) {
                const float d2 = static_cast<float>((i - cy) * (i - cy) + (j - cx) * (j - cx));
                if (d2 <= reachCells)
                    m_expense[static_cast<size_t>(Index(j, i))].store(GRAVITY_FIELD_EXPENSE,
                                                                      std::memory_order_relaxed);
            }
    }
}

void scriptNavigationEngine::UpdateMap_ROVOD(float pX, float pY, float radius) {
    UpdateMap_ROVOD(pX - radius, pY - radius, pX + radius, pY + radius);
}

void scriptNavigationEngine::UpdateMap_ROVOD(float minX, float minY, float maxX, float maxY) {
    if (!HasGrid() || !std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) ||
        !std::isfinite(maxY))
        return;
    m_pendingUpdates.push_back({minX, minY, maxX, maxY, 2});
}

void scriptNavigationEngine::ROVOD_ApplyMapUpdates() {
    size_t kept = 0;
    for (size_t k = 0; k < m_pendingUpdates.size(); ++k) {
        PendingUpdate u = m_pendingUpdates[k];
        retest(u.minX, u.minY, u.maxX, u.maxY);
        // Entries with a pass left are packed to the front in place. A new one goes from 2 to 1
        // and stays; the next call takes it to 0 and drops it. kept never runs ahead of k, so no
        // unread entry is overwritten.
        if (--u.passesLeft > 0)
            m_pendingUpdates[kept++] = u;
    }
    m_pendingUpdates.resize(kept);
}

void scriptNavigationEngine::retest(float minX, float minY, float maxX, float maxY) {
    if (!HasGrid())
        return;
    // Clamped first: a huge rectangle must not walk millions of cells outside the grid.
    const int r0 = std::max(ToCell(std::max(minY, m_mapMinY), m_mapMinY), 0);
    // A rectangle reaching the far edge gives a cell number equal to the row count, so with 14
    // rows the 14 is pulled back to 13, the last row.
    const int r1 = std::min(ToCell(std::min(maxY, m_mapMaxY), m_mapMinY), m_mapNY - 1);
    const int c0 = std::max(ToCell(std::max(minX, m_mapMinX), m_mapMinX), 0);
    const int c1 = std::min(ToCell(std::min(maxX, m_mapMaxX), m_mapMinX), m_mapNX - 1);
    // Clamping alone would turn a rectangle lying beside the grid into a run of edge cells, so one
    // that misses is dropped here. The far edges use >= because a point on them belongs to no
    // cell.
    if (maxX < m_mapMinX || maxY < m_mapMinY || minX >= m_mapMaxX || minY >= m_mapMaxY)
        return;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            TestAndMarkCell_ROVOD(c, r);
}
