#pragma once
// One entry of a level list: the level's identifier (see LevelIds) and the name shown for it.
#include <string>

#include "common/identifiers/level_ids.h"

struct scriptLevel {
    std::string m_name;
    int m_iD = LevelIds::LEVEL_NONE;

    bool operator==(const scriptLevel&) const = default;
};
