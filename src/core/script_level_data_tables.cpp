// Content of the shipped levels. The rows stay empty until the authored level strings are
// filled in from data/levels/; an empty row reads as "no level string" in every lookup.
#include "core/script_level_data.h"

const std::array<std::string_view, LevelIds::LEVEL_BUILT_IN_COUNT> scriptLevelData::BUILT_IN_LEVELS = {};
const std::array<std::string_view, LevelIds::LEVEL_BONUS_COUNT> scriptLevelData::BONUS_LEVELS = {};
