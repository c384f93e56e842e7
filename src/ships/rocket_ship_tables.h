#pragma once
// Per-type ship tables: the modifiers are percentages of the common base values; the derived
// flight values come from scriptRocketShip::ROVOD_Configure.
#include <array>
#include <string_view>

#include "common/identifiers/rocket_ship_types.h"

struct RocketShipTables : RocketShipTypeIds {
    static constexpr std::array<std::string_view, TYPES_MAX> TYPE_STRING_TITLE = {
        "CUTTLEFISH", "RETRO ROCKET", "MOSQUITO", "OCTOPUS"};
    static constexpr std::array<std::string_view, TYPES_MAX> TYPE_STRING_DESCRIPTION = {
        "STRONG, BUT SLOW, LOTS OF FUEL", "MEDIUM IN EVERY WAY", "FAST, BUT WEAK, LITTLE FUEL",
        "STRONG, MEDIUM SPEED, BUT WEAK THRUST, LITTLE FUEL"};
    static constexpr std::array<int, TYPES_MAX> MODIFIER_HEALTH_MAX = {115, 100, 85, 115};
    static constexpr std::array<int, TYPES_MAX> MODIFIER_FUEL_MAX = {300, 270, 240, 210};
    static constexpr std::array<int, TYPES_MAX> MODIFIER_SPEED_MAX = {150, 170, 190, 170};
    static constexpr std::array<int, TYPES_MAX> MODIFIER_SIZE = {120, 100, 80, 80};
    static constexpr std::array<int, TYPES_MAX> MODIFIER_THRUST_POWER = {90, 110, 130, 70};
    static constexpr std::array<int, TYPES_MAX> MODIFIER_TURN_SPEED = {85, 100, 115, 100};
    static constexpr std::array<float, TYPES_MAX> MULTIPLIER_PS_DISTANCE = {0.7f, 0.5f, 0.4f, 0.3f};

    // A type outside the tables reads as the medium ship, so a bad value never indexes past them.
    static constexpr size_t Index(int type) {
        return isValidType(type) ? static_cast<size_t>(type) : static_cast<size_t>(TYPE_B);
    }
};
