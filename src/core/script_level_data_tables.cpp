// Content of the shipped levels. The level strings live in data/levels/ (one file per level,
// written by tools/levels/build_levels.py); the build turns them into the rows included here.
#include "core/script_level_data.h"

const std::array<std::string_view, LevelIds::LEVEL_BUILT_IN_COUNT> scriptLevelData::BUILT_IN_LEVELS = {
#include "core/embedded_built_in_levels.inc"
};
const std::array<std::string_view, LevelIds::LEVEL_BONUS_COUNT> scriptLevelData::BONUS_LEVELS = {
#include "core/embedded_bonus_levels.inc"
};
