/*
 * Holds the process-wide tables of the local pilot profiles and turns player numbers into names,
 * colours and scores. The setters, statistics and lookups begin with EnsureInitialised, which
 * fills the tables once; the reset functions do not call it. Usage counters come in two sets: the
 * Record functions add to the match set during play, AccumulateUsageTimes adds that set into the
 * lifetime one, and ResetUsageTimes zeroes the match set. A match therefore needs one reset before
 * it and one accumulation after it. Numbers that are not profiles change nothing, and the lookups
 * answer them with AI pilot data or neutral values.
 */
#include "players/script_player_profiles.h"

#include <random>

#include "common/script_misc.h"
#include "engine/core/random.h"
#include "players/player_text.h"

namespace {

struct AiPilotIdentity {
    std::string_view name;
    int color;
};

// Local AI pilots 11..13 by slot 1..3.
constexpr AiPilotIdentity kLocalAiPilots[] = {
    {"Boomer", 0xFF0000},
    {"MEGA BLASTER", 0x00DFFF},
    {"Videoman", 0xC700FF},
};
constexpr AiPilotIdentity kOtherAiPilot = {"CPU", 0xFFFFFF};
constexpr int kNobodyColor = 0xFFFFFF;

int randomNameNumber(engine::Random* random) {
    const int limit = scriptPlayerProfiles::DEFAULT_NAME_NUMBER_LIMIT;
    if (random != nullptr) {
        return random->range(0, limit);
    }
    // Both ends of this distribution are inclusive, so limit - 1 gives 0..9999.
    std::random_device device;
    return std::uniform_int_distribution<int>(0, limit - 1)(device);
}

}  // namespace

// The first call wipes whatever was written straight into the profile tables before it, so code
// that fills them directly must call this first.
void scriptPlayerProfiles::EnsureInitialised() {
    if (!sm_initialised) {
        InitProfiles();
    }
}

// Leaves the match usage counters and sm_selectedPlayerProfile as they are; ResetStatics clears
// those too.
void scriptPlayerProfiles::InitProfiles(engine::Random* random) {
    sm_initialised = true;
    for (int i = 0; i < MAX_PROFILES; ++i) {
        InitializeProfile(i, true);
    }
    sm_levels.fill({});
    sm_levelNames.fill({});
    sm_names[0] = std::string(DEFAULT_NAME_PREFIX) + std::to_string(randomNameNumber(random));
}

void scriptPlayerProfiles::InitializeProfile(int i, bool clearName) {
    if (!IsProfile(i)) {
        return;
    }
    const size_t p = index(i);
    if (clearName) {
        sm_names[p].clear();
    }
    sm_deaths[p] = 0;
    sm_suicides[p] = 0;
    sm_kills[p] = 0;
    sm_matchesPlayed[p] = 0;
    sm_playTimeS[p] = 0.0f;
    sm_showInFlightHUD[p] = true;
    sm_colors[p] = engine::Color{};
    sm_handedness[p] = Handedness::Right;
    sm_currentGun1[p] = DEFAULT_GUN1;
    sm_currentGun2[p] = DEFAULT_GUN2;
    sm_currentRocketShipType[p] = DEFAULT_ROCKET_SHIP_TYPE;
    sm_accumGunWieldTimeS[p].fill(0.0f);
    sm_accumGunFired[p].fill(0);
    sm_accumRocketShipUsageTimeS[p].fill(0.0f);
}

void scriptPlayerProfiles::SetGun1(int profileID, int gun) {
    EnsureInitialised();
    if (IsProfile(profileID) && GunIds::isGun(gun)) {
        sm_currentGun1[index(profileID)] = gun;
    }
}

void scriptPlayerProfiles::SetGun2(int profileID, int gun) {
    EnsureInitialised();
    if (IsProfile(profileID) && GunIds::isGun(gun)) {
        sm_currentGun2[index(profileID)] = gun;
    }
}

void scriptPlayerProfiles::SetRocketShipType(int profileID, int rocketShipType) {
    EnsureInitialised();
    if (IsProfile(profileID) && RocketShipTypeIds::isValidType(rocketShipType)) {
        sm_currentRocketShipType[index(profileID)] = rocketShipType;
    }
}

void scriptPlayerProfiles::ResetUsageTimes() {
    EnsureInitialised();
    for (int p = 0; p < MAX_PROFILES; ++p) {
        sm_matchGunWieldTimeS[index(p)].fill(0.0f);
        sm_matchGunFired[index(p)].fill(0);
        sm_matchRocketShipUsageTimeS[index(p)].fill(0.0f);
    }
}

void scriptPlayerProfiles::RecordUsageTimes(int profileID, int gun1, int gun2, int rocketShip,
                                            float deltaTime) {
    EnsureInitialised();
    if (!IsProfile(profileID)) {
        return;
    }
    const size_t p = index(profileID);
    // Each gun is tested on its own, so a number that names no gun in one slot does not stop the
    // other from being counted. The test also guards the array index.
    for (const int gun : {gun1, gun2}) {
        if (GunIds::isGun(gun)) {
            sm_matchGunWieldTimeS[p][static_cast<size_t>(gun)] += deltaTime;
        }
    }
    if (RocketShipTypeIds::isValidType(rocketShip)) {
        sm_matchRocketShipUsageTimeS[p][static_cast<size_t>(rocketShip)] += deltaTime;
    }
}

void scriptPlayerProfiles::RecordGunshot(int profileID, int gun) {
    EnsureInitialised();
    if (IsProfile(profileID) && GunIds::isGun(gun)) {
        ++sm_matchGunFired[index(profileID)][static_cast<size_t>(gun)];
    }
}

// Adds without clearing the match set: with 12 shots in the match and 30 in the lifetime total,
// one call gives 42 and a second call without ResetUsageTimes gives 54.
void scriptPlayerProfiles::AccumulateUsageTimes() {
    EnsureInitialised();
    for (size_t p = 0; p < MAX_PROFILES; ++p) {
        for (size_t g = 0; g < GUNS; ++g) {
            sm_accumGunWieldTimeS[p][g] += sm_matchGunWieldTimeS[p][g];
            sm_accumGunFired[p][g] += sm_matchGunFired[p][g];
        }
        for (size_t t = 0; t < SHIP_TYPES; ++t) {
            sm_accumRocketShipUsageTimeS[p][t] += sm_matchRocketShipUsageTimeS[p][t];
        }
    }
}

// The arguments are one match's own figures, not running totals, because they are added to what is
// stored. Each call counts as one match played, even when every figure is zero.
void scriptPlayerProfiles::AddMatchResults(int profileID, int deaths, int suicides, int kills,
                                           float playTimeS) {
    EnsureInitialised();
    if (!IsProfile(profileID)) {
        return;
    }
    const size_t p = index(profileID);
    sm_deaths[p] += deaths;
    sm_suicides[p] += suicides;
    sm_kills[p] += kills;
    sm_playTimeS[p] += playTimeS;
    ++sm_matchesPlayed[p];
}

// Can go negative: 2 kills and 5 suicides give -3. Deaths play no part.
int scriptPlayerProfiles::GetPlayerScore(int profileID) {
    EnsureInitialised();
    return IsProfile(profileID) ? sm_kills[index(profileID)] - sm_suicides[index(profileID)] : 0;
}

void scriptPlayerProfiles::GetPlayerDSKPC(int profileID, int& deaths, int& suicides, int& kills,
                                          float& playTimeS, int& color) {
    EnsureInitialised();
    deaths = suicides = kills = 0;
    playTimeS = 0.0f;
    // The colour is looked up outside the profile test, so an AI pilot gets its own colour along
    // with zero totals.
    color = GetPlayerColor(profileID);
    if (IsProfile(profileID)) {
        const size_t p = index(profileID);
        deaths = sm_deaths[p];
        suicides = sm_suicides[p];
        kills = sm_kills[p];
        playTimeS = sm_playTimeS[p];
    }
}

std::string scriptPlayerProfiles::GetPlayerName(int profileID) {
    EnsureInitialised();
    if (IsProfile(profileID)) {
        return sm_names[index(profileID)];
    }
    if (PlayerNumbers::isLocalAiPilot(profileID)) {
        // AI slots count from 1 and the table from 0: player 11 is slot 1 and takes entry 0,
        // "Boomer".
        return std::string(kLocalAiPilots[PlayerNumbers::localAiSlot(profileID) - 1].name);
    }
    if (PlayerNumbers::isOtherAiPilot(profileID)) {
        return std::string(kOtherAiPilot.name);
    }
    return {};
}

int scriptPlayerProfiles::GetPlayerColor(int profileID) {
    EnsureInitialised();
    if (IsProfile(profileID)) {
        return scriptMisc::ColorToInt(sm_colors[index(profileID)]);
    }
    if (PlayerNumbers::isLocalAiPilot(profileID)) {
        return kLocalAiPilots[PlayerNumbers::localAiSlot(profileID) - 1].color;
    }
    if (PlayerNumbers::isOtherAiPilot(profileID)) {
        return kOtherAiPilot.color;
    }
    return kNobodyColor;
}

// The two lists are parallel and skip unnamed profiles, so a position in them is not a profile
// number: with only profiles 0 and 3 named, iDs is {0, 3}.
void scriptPlayerProfiles::GetValidProfiles(std::vector<std::string>& names, std::vector<int>& iDs,
                                            bool colorCoding) {
    EnsureInitialised();
    names.clear();
    iDs.clear();
    for (int p = 0; p < MAX_PROFILES; ++p) {
        const std::string& name = sm_names[index(p)];
        if (name.empty()) {
            continue;
        }
        // The typed name is neutralised before it is wrapped, so that its own markup cannot mix
        // with the colour markup added here.
        names.push_back(
            colorCoding ? scriptMisc::ColorCodeString(NeutraliseColorMarkup(name), GetPlayerColor(p)) : name);
        iDs.push_back(p);
    }
    // Keeps both lists non-empty. The number 0 also belongs to a real profile, so the text is what
    // marks the placeholder.
    if (names.empty()) {
        names.emplace_back(NO_VALID_PROFILE_NAME);
        iDs.push_back(0);
    }
}

// InitializeProfile does not go through EnsureInitialised, so the flag stays false to the end and
// the next operation that does will name profile 0 afresh.
void scriptPlayerProfiles::ResetStatics() {
    sm_initialised = false;
    for (int i = 0; i < MAX_PROFILES; ++i) {
        InitializeProfile(i, true);
    }
    for (int p = 0; p < MAX_PROFILES; ++p) {
        sm_matchGunWieldTimeS[index(p)].fill(0.0f);
        sm_matchGunFired[index(p)].fill(0);
        sm_matchRocketShipUsageTimeS[index(p)].fill(0.0f);
    }
    sm_selectedPlayerProfile.fill(0);
    sm_levels.fill({});
    sm_levelNames.fill({});
}
