#pragma once
// One pilot on this device: a local human player (slots 0..3) or an AI pilot (slots 1..n beside
// a single human). The slot holds the pilot's choices, interface and, while one exists, ship.
#include "common/identifiers/rocket_ship_types.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class GameObject;
}

class scriptPlayer : public engine::Component {
public:
    // The level captions under the interface root, found by name at start.
    engine::GameObject* m_spriteRound1 = nullptr;
    engine::GameObject* m_spriteRound2 = nullptr;
    engine::GameObject* m_spriteRound3 = nullptr;
    engine::GameObject* m_spriteRoundOver = nullptr;
    engine::GameObject* m_spriteMatchOver = nullptr;
    engine::GameObject* m_labelLevelAofB = nullptr;
    engine::GameObject* m_spriteBegins = nullptr;  // the begin caption of this level
    engine::GameObject* m_spriteEnds = nullptr;    // the end caption of this level
    engine::GameObject* m_matchLabelTimeLeft = nullptr;
    engine::GameObject* m_matchLabelRules = nullptr;

    engine::GameObject* m_camera = nullptr;
    int m_gun1 = 0;
    int m_gun2 = 1;
    bool m_ai = false;
    engine::GameObject* m_uiRoot = nullptr;
    engine::Ref<engine::GameObject> m_rocketShip;
    int m_rocketShipType = RocketShipTypeIds::TYPE_A;
    float m_deathCounter = 0.0f;
    int m_usedPlayerProfileID = -1;
    int m_localPlayerIndex = -1;

    // Finds the captions under m_uiRoot (missing ones stay null and are skipped).
    void ROVOD_FindCaptions();
    // Whether the pilot's ship stands on a base (captions fade while it does).
    bool IsLanded() const { return false; }
};
