#pragma once
// The cave a level without authored content is played in: a closed stone box with hills,
// pools, floating islands, a pillar to fly around, bases on wall ledges and four starts.
#include <string_view>

namespace app {

extern const std::string_view kQuickStartCave;

}  // namespace app
