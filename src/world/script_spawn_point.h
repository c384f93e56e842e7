#pragma once
// Where ships (type 0) and U.F.O.s (type 1) appear.
#include <array>
#include <string>
#include <string_view>

#include "common/identifiers/spawn_point_types.h"
#include "engine/core/component.h"

class scriptSpawnPoint : public engine::Component, public SpawnPointTypeIds {
public:
    static constexpr std::array<std::string_view, TYPES_MAX> TYPE_STRINGS = {"Player", "U.F.O."};

    int m_type = TYPE_PLAYER;

    std::string GetTypeString() const {
        return m_type >= 0 && m_type < TYPES_MAX ? std::string(TYPE_STRINGS[static_cast<size_t>(m_type)])
                                                 : std::string();
    }
};
