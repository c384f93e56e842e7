#pragma once
// The identity tag of every object made by the replicated creation call: which device made
// it and which of that device's pilots owns it. Ships, projectiles and level objects all carry
// one, and the shared helpers compare them, so it lives with the shared types.
#include <string>
#include <utility>

#include "common/identifiers/network_id_kinds.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

class scriptNetworkID : public engine::Component, public NetworkIdKinds {
public:
    // Level objects and their projectiles (turrets, UFOs, fireballs) belong to no pilot.
    static constexpr int LOCAL_INDEX_LEVEL_OBJECT = -100;

    std::string m_networkPlayerToString;
    int m_localIndex = -1;

    scriptNetworkID() = default;
    scriptNetworkID(std::string player, int localIndex)
        : m_networkPlayerToString(std::move(player)), m_localIndex(localIndex) {}

    bool ROVOD_AreTheSame(const scriptNetworkID& other) const {
        return m_localIndex == other.m_localIndex && m_networkPlayerToString == other.m_networkPlayerToString;
    }
    // The tag's player identifier and local index, or ("-1", -1) for an object without one.
    static std::pair<std::string, int> ROVOD_GetPlayerAndLocalIDs(const engine::GameObject* object) {
        const scriptNetworkID* tag = object ? object->getComponent<scriptNetworkID>() : nullptr;
        return tag ? std::pair{tag->m_networkPlayerToString, tag->m_localIndex}
                   : std::pair{std::string("-1"), -1};
    }
    static int ROVOD_GetLocalID(const engine::GameObject* object) {
        const scriptNetworkID* tag = object ? object->getComponent<scriptNetworkID>() : nullptr;
        return tag ? tag->m_localIndex : -1;
    }
};
