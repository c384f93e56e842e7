/*
 * Keeps shared lists of the enabled spawn points, one for all and one for each known type, and
 * picks points from them. Points join in onEnable and leave in onDisable, with m_listedType
 * recording which list holds them. Player picks also weigh the distance to living ships.
 */
#include "world/script_spawn_point.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "screens/scene_names.h"
#include "ships/script_rocket_ship.h"

namespace {

std::vector<scriptSpawnPoint*>* listOf(int type) {
    if (type == SpawnPointTypeIds::TYPE_PLAYER)
        return &scriptSpawnPoint::sm_instancesPlayer;
    if (type == SpawnPointTypeIds::TYPE_UFO)
        return &scriptSpawnPoint::sm_instancesUFO;
    return nullptr;
}

// Squared distance from the point to its nearest ship; very far with no ships.
float nearestShipSqr(const scriptSpawnPoint& point) {
    // The start value lies above FREE_DISTANCE_SQR, so with no living ship the first point tried
    // is taken at once.
    float best = 1e9f;
    const engine::Vec3 p = point.transform().position();
    for (const scriptRocketShip* ship : scriptRocketShip::sm_instances) {
        if (!ship || !ship->isAlive())
            continue;
        best = std::min(best, (ship->transform().position() - p).sqrMagnitude());
    }
    return best;
}

}  // namespace

// A listed point leaves its old list before the type changes and joins the new one afterwards. The
// double modulo keeps the result in range for negative steps: with two types, -1 from 0 gives (-1
// + 2) % 2 = 1.
void scriptSpawnPoint::ChangeType(int direction) {
    const bool listed = m_listedType >= 0;
    if (listed)
        onDisable();
    m_type = ((m_type + direction) % TYPES_MAX + TYPES_MAX) % TYPES_MAX;
    if (listed)
        onEnable();
}

void scriptSpawnPoint::start() {
    if (engine().sceneName() != SceneNames::EDITOR)
        if (auto* marker = gameObject().getComponent<engine::MeshRenderer>())
            marker->setVisible(false);
}

void scriptSpawnPoint::onEnable() {
    // A second call while listed would enter the point twice and double its chance of being
    // picked.
    if (m_listedType >= 0)
        return;
    sm_instances.push_back(this);
    if (std::vector<scriptSpawnPoint*>* list = listOf(m_type))
        list->push_back(this);
    m_listedType = m_type;
}

void scriptSpawnPoint::onDisable() {
    std::erase(sm_instances, this);
    // The list is found by the type at joining, because m_type is public and may have changed
    // since.
    if (std::vector<scriptSpawnPoint*>* list = listOf(m_listedType))
        std::erase(*list, this);
    m_listedType = -1;
}

const std::vector<scriptSpawnPoint*>* scriptSpawnPoint::GetMyInstancesList(int type) {
    return listOf(type);
}

scriptSpawnPoint* scriptSpawnPoint::GetSpawnPoint(int id, int type) {
    const std::vector<scriptSpawnPoint*>* list = listOf(type);
    if (!list || list->empty())
        return nullptr;
    const int n = static_cast<int>(list->size());
    // With three points, id -1 gives (-1 + 3) % 3 = 2, the last one, and id 4 gives 1.
    return (*list)[static_cast<size_t>((id % n + n) % n)];
}

scriptSpawnPoint* scriptSpawnPoint::GetRandomSpawnPointNonPlayer(int type, engine::Random& random) {
    const std::vector<scriptSpawnPoint*>* list = listOf(type);
    if (!list || list->empty())
        return nullptr;
    return (*list)[static_cast<size_t>(random.range(0, static_cast<int>(list->size())))];
}

scriptSpawnPoint* scriptSpawnPoint::GetRandomSpawnPointPlayer(int type, engine::Random& random) {
    const std::vector<scriptSpawnPoint*>* list = listOf(type);
    if (!list || list->empty())
        return nullptr;
    const int n = static_cast<int>(list->size());
    scriptSpawnPoint* best = nullptr;
    float bestDistance = 0.0f;
    // The bar drops between rounds. If the best of round one is 400 units away (160000 squared),
    // it misses the 500 unit mark, and round two then takes the first point beyond 150 units, even
    // one at 200.
    const float returnAtOnce[2] = {FREE_DISTANCE_SQR, CLOSE_DISTANCE_SQR};
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < TRIES_PER_ROUND; ++k) {
            scriptSpawnPoint* point = GetSpawnPoint(random.range(0, n), type);
            const float m = nearestShipSqr(*point);
            if (m > returnAtOnce[round])
                return point;
            // The comparison includes equality so that a point with a ship right on it, at
            // distance 0, still counts as a candidate. The best is carried over into the second
            // round.
            if (m >= bestDistance) {
                bestDistance = m;
                best = point;
            }
        }
        if (round == 0 && bestDistance > GOOD_DISTANCE_SQR)
            return best;
    }
    return best ? best : GetSpawnPoint(random.range(0, n), type);
}
