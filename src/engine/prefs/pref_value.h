#pragma once
// One stored preference: each key holds exactly one of these kinds.
#include <cstdint>
#include <string>
#include <variant>

namespace engine {

using PrefValue = std::variant<std::int32_t, float, std::string>;

}  // namespace engine
