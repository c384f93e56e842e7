/*
 * Holds constant tables indexed by gun id, one array per property, with the ids inherited from
 * GunIds. Position is the sole link between tables: entry 3 of the names, spreads and recoils
 * describes the same gun. Everything is constexpr, so lookups need no set-up and a static_assert
 * can test the contents during the build.
 */
#pragma once
// The per-gun tables that firing, the AI and the in-flight display read. The match controller
// inherits them, so code reads scriptGameController::GUN_FIRE_SPEED[gun].
#include <array>
#include <string_view>

#include "common/identifiers/weapons.h"

struct WeaponTables : GunIds {
    // A new gun needs an entry at the same index in each table. Too many entries fail to compile,
    // but a short list compiles and is filled up with empty, 0 or false.
    static constexpr std::array<std::string_view, GUNS_MAX> GUN_NAME = {
        "MACHINE GUN",  "BIG ROCKET",     "RUBBER BALL",     "FLAMER",      "MINI-ROCKETS",
        "CLUSTER BOMB", "SEEKER MISSILE", "MINES",           "ELECTRIFIER", "IMPULSE GUN",
        "WARP",         "MEGATHRUST",     "CLOAKING DEVICE", "HEAL"};

    static constexpr std::array<std::string_view, GUNS_MAX> GUN_DESCRIPTION = {
        "IT TICKLES (WEAK)",
        "DIFFICULT TO HANDLE (STRONG)",
        "THESE BALLS WORK ALSO AS SHIELDS (NO DAMAGE)",
        "GOOD FOR CLOSE COMBAT (STRONG)",
        "FAST, BUT NOT VERY GOOD (WEAK)",
        "PARTY OF EXPLOSIONS (STRONG)",
        "A BIT UNRELIABLE, AND CAN COME BACK (WEAK)",
        "FIRE, BUT DON'T FORGET (MEDIUM)",
        "ZAPS A RANDOM ENEMY NEARBY (WEAK)",
        "FOR PHYSICS LOVERS (NO DAMAGE)",
        "VANISH FROM OTHERS' SCREENS, AND FLY THROUGH MOST WALLS",
        "BECOME A COMET - 0% DMG FROM HITS, 25% FROM BULLETS (STRONG)",
        "MAKES YOU TRANSPARENT, AND DOUBLES FUEL USAGE",
        "HEALS YOU AND EVERYBODY NEARBY"};

    // Seconds between shots.
    static constexpr std::array<float, GUNS_MAX> GUN_FIRE_SPEED = {0.1f, 0.5f, 1, 0.1f, 0.2f, 1, 1,
                                                                   9,    1,    1, 9,    9,    9, 9};
    // Nonzero for index 3 (FLAMER, 25) and index 4 (MINI-ROCKETS, 10).
    static constexpr std::array<float, GUNS_MAX> FIRE_SPREAD = {0, 0, 0, 25, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    static constexpr std::array<float, GUNS_MAX> FIRE_RECOIL = {0, 30, 15, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0};
    // Nonzero exactly where GUN_IS_SPECIAL_WEAPON is true, so change the two together.
    static constexpr std::array<float, GUNS_MAX> SPECIAL_WEAPON_DURATION = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7.5f, 10, 9999999, 9999999};
    static constexpr std::array<bool, GUNS_MAX> GUN_IS_SPECIAL_WEAPON = {
        false, false, false, false, false, false, false, false, false, false, true, true, true, true};
    static constexpr std::array<bool, GUNS_MAX> GUN_AI_CAN_USE = {
        false, true, false, false, true, true, true, false, false, false, false, false, false, false};
    // The true entries, 1 and 4, are also true in GUN_AI_CAN_USE.
    static constexpr std::array<bool, GUNS_MAX> GUN_AI_OBSTACLES = {
        false, true, false, false, true, false, false, false, false, false, false, false, false, false};

    // These two have 18 entries, 0 beyond the guns.
    static constexpr std::array<float, 18> GUN_OVERHEAT_MULTIPLIER = {
        0.15f, 1.0f, 0.5f, 0.15f, 0.3f, 1.3f, 0.7f, 0.5f, 0.5f, 0.4f, 0, 0, 0, 0, 0, 0, 0, 0};
    static constexpr std::array<int, 18> GUN_BULLET_LAUNCH_SPEED = {
        600, 500, 500, 500, 500, 500, 100, 500, 500, 500, 500, 500, 500, 500, 500, 0, 0, 0};
};

// Ties the table to the ids: if either id moves to an entry of the other kind, the build stops
// here.
static_assert(WeaponTables::GUN_IS_SPECIAL_WEAPON[WeaponTables::GUN_WARP] &&
              !WeaponTables::GUN_IS_SPECIAL_WEAPON[WeaponTables::GUN_IMPULSE]);
