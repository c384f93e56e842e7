#pragma once
// Where ships (type 0) and U.F.O.s (type 1) appear, and the choice of a point.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/identifiers/spawn_point_types.h"
#include "engine/core/component.h"

namespace engine {
class Random;
}

class scriptSpawnPoint : public engine::Component, public SpawnPointTypeIds {
public:
    static constexpr std::array<std::string_view, TYPES_MAX> TYPE_STRINGS = {"Player", "U.F.O."};
    // A point with no ship nearer than this (squared) is taken at once in the first round of
    // tries, and in the second round one with none nearer than the second figure.
    static constexpr float FREE_DISTANCE_SQR = 1000000.0f;  // 1000 units
    static constexpr float GOOD_DISTANCE_SQR = 250000.0f;   // 500 units
    static constexpr float CLOSE_DISTANCE_SQR = 22500.0f;   // 150 units
    static constexpr int TRIES_PER_ROUND = 10;

    static inline std::vector<scriptSpawnPoint*> sm_instances;
    static inline std::vector<scriptSpawnPoint*> sm_instancesPlayer;
    static inline std::vector<scriptSpawnPoint*> sm_instancesUFO;

    int m_type = TYPE_PLAYER;

    std::string GetTypeString() const {
        return m_type >= 0 && m_type < TYPES_MAX ? std::string(TYPE_STRINGS[static_cast<size_t>(m_type)])
                                                 : std::string();
    }
    void ChangeType(int direction);

    // The list of one type; null for other types.
    static const std::vector<scriptSpawnPoint*>* GetMyInstancesList(int type);
    // The entry at id modulo the list's length (negative ids count from the end); null when
    // the list is empty.
    static scriptSpawnPoint* GetSpawnPoint(int id, int type);
    // Any point of the type, uniformly; null when there is none.
    static scriptSpawnPoint* GetRandomSpawnPointNonPlayer(int type, engine::Random& random);
    // A point away from the ships: up to twenty random tries, taking the first one far enough
    // from every ship, else the one whose nearest ship is farthest.
    static scriptSpawnPoint* GetRandomSpawnPointPlayer(int type, engine::Random& random);

protected:
    // The marker shows in the level editor only.
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    // The list this point is in (by the type it had when it joined).
    int m_listedType = -1;
};
