/*
 * Keeps one pilot slot's choices and display values. The setters store a choice in the slot and,
 * through profileChoice, in the pilot's profile. Everything that needs the ship asks RocketShip()
 * at that moment and handles null, because the slot exists also while it has no ship.
 */
#include "core/script_player.h"

#include "common/script_misc.h"
#include "core/weapon_tables.h"
#include "engine/core/game_object.h"
#include "players/script_player_profiles.h"
#include "ships/script_rocket_ship.h"

// m_uiRoot must be set first, as every search starts from it. m_spriteBegins and m_spriteEnds are
// not filled here.
void scriptPlayer::ROVOD_FindCaptions() {
    auto find = [this](const char* name) { return scriptMisc::FindChildRecursive(m_uiRoot, name, true); };
    m_spriteRound1 = find("SpriteRound1");
    m_spriteRound2 = find("SpriteRound2");
    m_spriteRound3 = find("SpriteRound3");
    m_spriteRoundOver = find("SpriteRoundOver");
    m_spriteMatchOver = find("SpriteMatchOver");
    m_labelLevelAofB = find("LabelLevelAofB");
    m_matchLabelTimeLeft = find("LabelMatchTimeLeft");
    m_matchLabelRules = find("LabelMatchRules");
}

scriptRocketShip* scriptPlayer::RocketShip() const {
    return scriptRocketShip::FromObject(m_rocketShip.get());
}

bool scriptPlayer::IsLanded() const {
    const scriptRocketShip* ship = RocketShip();
    return ship && ship->m_landed;
}

// The gun number is checked before it indexes the tables. When no branch supplies text, the box
// still opens with the previous title and description.
void scriptPlayer::SetInfoBoxData(int infoType, int infoData) {
    if (infoType == INFO_BOX_SHIP) {
        if (const scriptRocketShip* ship = RocketShip())
            ship->ROVOD_GetTypeStrings(m_infoBoxInfoTitle, m_infoBoxInfoDescription);
    } else if (infoType == INFO_BOX_GUN && GunIds::isGun(infoData)) {
        m_infoBoxInfoTitle = std::string(WeaponTables::GUN_NAME[static_cast<size_t>(infoData)]);
        m_infoBoxInfoDescription = std::string(WeaponTables::GUN_DESCRIPTION[static_cast<size_t>(infoData)]);
    }
    m_infoBoxShown = true;
}

void scriptPlayer::ShowBarsFromShip(const scriptRocketShip& ship) {
    // 30 of 120 gives 0.25, and a maximum of 0 gives 0 instead of a division by zero. Values above
    // the maximum are not clamped.
    auto fraction = [](float v, float max) { return max > 0.0f ? v / max : 0.0f; };
    m_oldHealthPct = fraction(ship.m_health, ship.m_healthMax);
    m_oldFuelPct = fraction(ship.m_fuel, ship.m_fuelMax);
    m_oldGunOverheatPct1 = fraction(ship.m_gunOverheat1, ship.m_gunOverheatMax1);
    m_oldGunOverheatPct2 = fraction(ship.m_gunOverheat2, ship.m_gunOverheatMax2);
}

namespace {
// Points at the profile's entry in the given list, or is null for an AI pilot or an identifier
// that is no profile, such as the initial -1. The check also protects the index.
int* profileChoice(const scriptPlayer& player, scriptPlayerProfiles::PerProfile<int>& choices) {
    if (player.m_ai || !scriptPlayerProfiles::IsProfile(player.m_usedPlayerProfileID))
        return nullptr;
    return &choices[static_cast<size_t>(player.m_usedPlayerProfileID)];
}
}  // namespace

void scriptPlayer::SetGun1(int gun) {
    m_gun1 = gun;
    if (int* choice = profileChoice(*this, scriptPlayerProfiles::sm_currentGun1))
        *choice = gun;
}

void scriptPlayer::SetGun2(int gun) {
    m_gun2 = gun;
    if (int* choice = profileChoice(*this, scriptPlayerProfiles::sm_currentGun2))
        *choice = gun;
}

// Changes the stored choice only; a ship that already exists in m_rocketShip is not touched.
void scriptPlayer::SetRocketShipType(int type) {
    m_rocketShipType = type;
    if (int* choice = profileChoice(*this, scriptPlayerProfiles::sm_currentRocketShipType))
        *choice = type;
}
