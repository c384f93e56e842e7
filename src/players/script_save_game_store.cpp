// The key table of the preference store: loading, saving and the profile records' checksum.
#include <cmath>
#include <iostream>
#include <variant>

#include "common/script_misc.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "players/pilot_key_table.h"
#include "players/script_player_profiles.h"
#include "players/script_save_game_manager.h"
#include "screens/play_type_selection_state.h"

namespace {

using Profiles = scriptPlayerProfiles;
using Manager = scriptSaveGameManager;

// A slider value (volumes, quality): kept between 0 and 1, and a damaged one never replaces a
// good one.
struct UnitFloat {
    // The pointer is wrapped so that the variant alternative alone tells loadSetting to check and
    // clamp; a plain float* would carry no such rule. It points at a static of the manager, so the
    // table owns nothing.
    float* value;
};
using SettingTarget = std::variant<UnitFloat, bool*, int*>;
// One row ties a stored key to the variable behind it. The alternative held by target picks the
// stored form: UnitFloat as a float, bool* as an integer, int* as it is. A new setting of one of
// these kinds needs just a new row, since load and save walk the same table.
struct SettingKey {
    // A view, not a copy: the text must outlive the table, which the string literals in
    // kSettingKeys do.
    std::string_view key;
    SettingTarget target;
};

// Written on every save; read only when present.
const SettingKey kSettingKeys[] = {
    {"sfxVolume", UnitFloat{&Manager::sm_sfxVolume}},
    {"bgmVolume", UnitFloat{&Manager::sm_bgmVolume}},
    {"gfxQuality", UnitFloat{&Manager::sm_gfxQuality}},
    {"1On1TabletMode", &PlayTypeSelectionState::sm_rotateOtherScreen180},
    {"BackgroundStars", &Manager::sm_backgroundStars},
    {"ShowNetStatus", &Manager::sm_showNetStatus},
    {"ShowPlayersNames", &Manager::sm_showPlayersNames},
    {"HalfResolution", &Manager::sm_halfResolution},
    {"VSync", &Manager::sm_vsync},
    {"Overscan", &Manager::sm_overscan},
    {"ForceUseNAT", &Manager::sm_forceUseNAT},
    {"FullScreen", &Manager::sm_fullScreen},
    {"WindowWidth", &Manager::sm_windowWidth},
    {"WindowHeight", &Manager::sm_windowHeight},
    {"ConnectionsCountry", &Manager::sm_acceptConnectionsOnlyFromMyCountry},
    {"ConnectionsOS", &Manager::sm_acceptConnectionsOnlyFromMyOS},
    {"SharedOnFacebook", &Manager::sm_sharedOnFacebook},
    {"SharedOnTwitter", &Manager::sm_sharedOnTwitter},
};

// The prefix brings its own dash, so key("name-", 3) gives "name-3". Loading and saving must pass
// the same prefix or the value is lost between sessions.
std::string key(std::string_view prefix, int i) {
    return std::string(prefix) + std::to_string(i);
}
// The dash between the numbers keeps pairs apart: profile 1 with gun 12 gives "gunFired-1-12" and
// profile 11 with gun 2 gives "gunFired-11-2", where plain joining would give "112" for both.
std::string key(std::string_view prefix, int i, int j) {
    return std::string(prefix) + std::to_string(i) + "-" + std::to_string(j);
}

// Guards the running times: a NaN or infinity once loaded would survive later additions and be
// written back on the next save.
float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// "keys1-fire" and so on, by key name.
std::string pilotKeyName(int set, int action) {
    // Sets count from 0 in the code but from 1 in the key, so set 0 becomes "keys1-". The action
    // indexes the name table directly and must lie in 0 to KEY_ACTIONS - 1.
    return "keys" + std::to_string(set + 1) + "-" +
           std::string(PilotKeys::KEY_ACTION_NAMES[static_cast<size_t>(action)]);
}

// Each entry is judged on its own, so one bad key name leaves the other bindings of the same set
// to load normally.
void loadPilotKeys(const engine::PreferenceStore& store) {
    for (int set = 0; set < PilotKeys::KEY_SETS; ++set) {
        for (int a = 0; a < PilotKeys::KEY_ACTIONS; ++a) {
            // An unknown name, or a key no pilot may have, keeps the key as it was.
            const auto code = engine::keyCodeFromName(store.getString(pilotKeyName(set, a)));
            // The order matters: code is an empty optional for an unknown name and may be
            // dereferenced only after the first test.
            if (code && PilotKeys::IsBindableKey(*code))
                PilotKeys::sm_keys[static_cast<size_t>(set)][static_cast<size_t>(a)] = *code;
        }
    }
}

// Stores key names rather than numeric codes, in the form that keyCodeFromName turns back into
// codes in loadPilotKeys.
void savePilotKeys(engine::PreferenceStore& store) {
    for (int set = 0; set < PilotKeys::KEY_SETS; ++set)
        for (int a = 0; a < PilotKeys::KEY_ACTIONS; ++a)
            store.setString(
                pilotKeyName(set, a),
                engine::keyCodeName(PilotKeys::sm_keys[static_cast<size_t>(set)][static_cast<size_t>(a)]));
}

// Tries the alternatives of the variant in turn; exactly one matches. A new alternative needs a
// branch both here and in saveSetting, because an unhandled one would fall through silently.
void loadSetting(const engine::PreferenceStore& store, const SettingKey& s) {
    // The current value is the fallback, so a missing key (or one of another kind) keeps it.
    if (const UnitFloat* f = std::get_if<UnitFloat>(&s.target)) {
        const float v = store.getFloat(s.key, *f->value);
        // The finite test has to come before the clamp: NaN compares false with both 0 and 1 and
        // would pass through it unchanged. Infinity is ignored as well, not turned into 1. Finite
        // values are pulled in, so 1.7 becomes 1 and -0.2 becomes 0.
        if (std::isfinite(v)) {
            *f->value = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        }
    } else if (bool* const* b = std::get_if<bool*>(&s.target)) {
        **b = scriptMisc::IntToBool(store.getInt(s.key, scriptMisc::BoolToInt(**b)));
    } else if (int* const* i = std::get_if<int*>(&s.target)) {
        **i = store.getInt(s.key, **i);
    }
}

// Mirror of loadSetting: the stored kind of each alternative must match what is read there, since
// a key of another kind counts as missing on load.
void saveSetting(engine::PreferenceStore& store, const SettingKey& s) {
    if (const UnitFloat* f = std::get_if<UnitFloat>(&s.target)) {
        store.setFloat(s.key, *f->value);
    } else if (bool* const* b = std::get_if<bool*>(&s.target)) {
        store.setInt(s.key, scriptMisc::BoolToInt(**b));
    } else if (int* const* i = std::get_if<int*>(&s.target)) {
        store.setInt(s.key, **i);
    }
}

// Replaces the profile in memory instead of merging into it: unlike loadSetting, these reads pass
// no current value as fallback. p must lie in 0 to MAX_PROFILES - 1, as it indexes the arrays
// unchecked.
void loadProfile(const engine::PreferenceStore& store, int p) {
    const size_t i = static_cast<size_t>(p);
    Profiles::sm_names[i] = store.getString(key("name-", p));
    Profiles::sm_deaths[i] = store.getInt(key("deaths-", p));
    Profiles::sm_suicides[i] = store.getInt(key("suicides-", p));
    // Just the exact number of Left selects Left; whatever else is stored becomes Right, so no
    // number outside the enum gets in.
    Profiles::sm_handedness[i] =
        store.getInt(key("handedness-", p)) == static_cast<int>(Profiles::Handedness::Left)
            ? Profiles::Handedness::Left
            : Profiles::Handedness::Right;
    Profiles::sm_kills[i] = store.getInt(key("kills-", p));
    Profiles::sm_matchesPlayed[i] = store.getInt(key("matchesPlayed-", p));
    // A gun or ship number that names none would index past the weapon and ship tables.
    const int gun1 = store.getInt(key("gun1-", p));
    const int gun2 = store.getInt(key("gun2-", p));
    const int ship = store.getInt(key("rocketShipType-", p));
    // The two guns and the ship fall back separately, so a bad gun1 does not cost the pilot a
    // valid gun2. The defaults go into memory while the store keeps its number until the next
    // save.
    Profiles::sm_currentGun1[i] = GunIds::isGun(gun1) ? gun1 : Profiles::DEFAULT_GUN1;
    Profiles::sm_currentGun2[i] = GunIds::isGun(gun2) ? gun2 : Profiles::DEFAULT_GUN2;
    Profiles::sm_currentRocketShipType[i] =
        RocketShipTypeIds::isValidType(ship) ? ship : Profiles::DEFAULT_ROCKET_SHIP_TYPE;
    Profiles::sm_colors[i] = scriptMisc::IntToColor(store.getInt(key("color-", p)));
    Profiles::sm_playTimeS[i] = finiteOr(store.getFloat(key("playTimeS-", p)), 0.0f);
    Profiles::sm_showInFlightHUD[i] = scriptMisc::IntToBool(store.getInt(key("inFlightHUD-", p)));
    // Per-gun values use the two-number key, so profile 2 and gun 5 read "gunWieldTimeS-2-5". The
    // gun numbers are part of the stored format: renumbering guns would assign old totals to other
    // guns.
    for (int g = 0; g < Profiles::GUNS; ++g) {
        Profiles::sm_accumGunWieldTimeS[i][static_cast<size_t>(g)] =
            finiteOr(store.getFloat(key("gunWieldTimeS-", p, g)), 0.0f);
    }
    for (int g = 0; g < Profiles::GUNS; ++g) {
        Profiles::sm_accumGunFired[i][static_cast<size_t>(g)] = store.getInt(key("gunFired-", p, g));
    }
    for (int t = 0; t < Profiles::SHIP_TYPES; ++t) {
        Profiles::sm_accumRocketShipUsageTimeS[i][static_cast<size_t>(t)] =
            finiteOr(store.getFloat(key("rocketShipUsageTimeS-", p, t)), 0.0f);
    }
}

// Keys and kinds must stay in step with loadProfile. The integer fields read by
// ROVOD_CalculateChecksum are written here too, so a save must run this for the profiles before it
// computes the checksum.
void saveProfile(engine::PreferenceStore& store, int p) {
    const size_t i = static_cast<size_t>(p);
    store.setString(key("name-", p), Profiles::sm_names[i]);
    store.setInt(key("deaths-", p), Profiles::sm_deaths[i]);
    store.setInt(key("suicides-", p), Profiles::sm_suicides[i]);
    store.setInt(key("handedness-", p), static_cast<int>(Profiles::sm_handedness[i]));
    store.setInt(key("kills-", p), Profiles::sm_kills[i]);
    store.setInt(key("matchesPlayed-", p), Profiles::sm_matchesPlayed[i]);
    store.setInt(key("gun1-", p), Profiles::sm_currentGun1[i]);
    store.setInt(key("gun2-", p), Profiles::sm_currentGun2[i]);
    store.setInt(key("rocketShipType-", p), Profiles::sm_currentRocketShipType[i]);
    store.setInt(key("color-", p), scriptMisc::ColorToInt(Profiles::sm_colors[i]));
    store.setFloat(key("playTimeS-", p), Profiles::sm_playTimeS[i]);
    store.setInt(key("inFlightHUD-", p), scriptMisc::BoolToInt(Profiles::sm_showInFlightHUD[i]));
    for (int g = 0; g < Profiles::GUNS; ++g) {
        store.setFloat(key("gunWieldTimeS-", p, g),
                       Profiles::sm_accumGunWieldTimeS[i][static_cast<size_t>(g)]);
    }
    for (int g = 0; g < Profiles::GUNS; ++g) {
        store.setInt(key("gunFired-", p, g), Profiles::sm_accumGunFired[i][static_cast<size_t>(g)]);
    }
    for (int t = 0; t < Profiles::SHIP_TYPES; ++t) {
        store.setFloat(key("rocketShipUsageTimeS-", p, t),
                       Profiles::sm_accumRocketShipUsageTimeS[i][static_cast<size_t>(t)]);
    }
}

// Expects lo <= hi. With bounds 0 and 10, -3 gives 0, 12 gives 10 and 7 stays 7.
int clampInt(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The match settings a hosted match was last set up with. A key that was never written (no
// match hosted yet) keeps the match's default: reading it as 0 would start matches without a
// time limit, a score target or room for players. Values outside what the host screen offers
// are brought into its range.
void loadMatchSettings(const engine::PreferenceStore& store) {
    scriptMatchData::sm_matchName = store.getString("matchName", scriptMatchData::sm_matchName);
    const int port = store.getInt("matchPort", Manager::sm_matchPort);
    // A bad port goes to the default instead of the nearest bound: 70000 would otherwise become
    // 65535, a port nobody chose.
    Manager::sm_matchPort = port >= 1 && port <= 65535 ? port : Manager::DEFAULT_MATCH_PORT;
    Manager::sm_hostAiPilots =
        clampInt(store.getInt("matchHostAiPilots", Manager::sm_hostAiPilots), 0, Manager::HOST_AI_PILOTS_MAX);
    Manager::sm_hostAiPilotsMakeRoom = scriptMisc::IntToBool(
        store.getInt("matchHostAiPilotsMakeRoom", scriptMisc::BoolToInt(Manager::sm_hostAiPilotsMakeRoom)));
    // Zero is inside the range here and for the score target, so a stored 0 is kept as a real
    // choice, while a missing key keeps the current value.
    scriptMatchData::sm_timeLimitM = clampInt(store.getInt("matchTimeLimit", scriptMatchData::sm_timeLimitM),
                                              0, scriptMatchData::TIME_LIMIT_M_MAX);
    scriptMatchData::sm_scoreTarget =
        clampInt(store.getInt("matchScoreTarget", scriptMatchData::sm_scoreTarget), 0,
                 scriptMatchData::SCORE_TARGET_MAX);
    // Unlike the limits above, the lower bound is MAX_PLAYERS_MIN, so a stored 0 is raised to that
    // minimum.
    scriptMatchData::sm_maxPlayers =
        clampInt(store.getInt("matchMaxPlayers", scriptMatchData::sm_maxPlayers),
                 scriptMatchData::MAX_PLAYERS_MIN, scriptMatchData::MAX_PLAYERS_MAX);
    scriptMatchData::sm_pickUps = scriptMisc::IntToBool(
        store.getInt("matchPickUps", scriptMisc::BoolToInt(scriptMatchData::sm_pickUps)));
    scriptMatchData::sm_teams =
        scriptMisc::IntToBool(store.getInt("matchTeams", scriptMisc::BoolToInt(scriptMatchData::sm_teams)));
    // Comes after the match fields have been assigned, so it works on the loaded and clamped
    // values and not on the earlier ones.
    scriptMatchData::BackupMatchData();
}

// Run only when the caller asks for match data. Skipping it leaves the match keys as they are in
// the store, and keys not yet written stay absent, which is what lets loadMatchSettings keep the
// defaults.
void saveMatchSettings(engine::PreferenceStore& store) {
    store.setString("matchName", scriptMatchData::sm_matchName);
    store.setInt("matchPort", Manager::sm_matchPort);
    store.setInt("matchHostAiPilots", Manager::sm_hostAiPilots);
    store.setInt("matchHostAiPilotsMakeRoom", scriptMisc::BoolToInt(Manager::sm_hostAiPilotsMakeRoom));
    store.setInt("matchTimeLimit", scriptMatchData::sm_timeLimitM);
    store.setInt("matchScoreTarget", scriptMatchData::sm_scoreTarget);
    store.setInt("matchMaxPlayers", scriptMatchData::sm_maxPlayers);
    store.setInt("matchPickUps", scriptMisc::BoolToInt(scriptMatchData::sm_pickUps));
    store.setInt("matchTeams", scriptMisc::BoolToInt(scriptMatchData::sm_teams));
}

}  // namespace

// Folds eight integers of each profile into one running value that carries over from profile to
// profile. Changing the fields, their signs, the order or the seed makes checksums in existing
// stores mismatch, and the next load then resets the profiles and home-made levels.
int scriptSaveGameManager::ROVOD_CalculateChecksum(const engine::PreferenceStore& store) {
    // Unsigned arithmetic wraps like the two's-complement running value it stands for.
    std::uint32_t value = CHECKSUM_SEED;
    // Reads the store and not the profile arrays, so the sum can be taken before loading and
    // covers the raw numbers, including a gun number that loadProfile would replace.
    auto term = [&store](std::string_view prefix, int p) {
        return static_cast<std::uint32_t>(store.getInt(key(prefix, p)));
    };
    for (int p = 0; p < scriptPlayerProfiles::MAX_PROFILES; ++p) {
        // The sums come first and the colour is XORed in last. From a running value of 100 with
        // deaths 2, kills 5, matches 3, ship 1, suicides 1, guns 0 and 4 and colour 6: 100 + 11 -
        // 5 = 106, and 106 ^ 6 = 108 goes on to the next profile.
        value = (value + term("deaths-", p) + term("kills-", p) + term("matchesPlayed-", p) +
                 term("rocketShipType-", p) - term("suicides-", p) - term("gun1-", p) - term("gun2-", p)) ^
                term("color-", p);
    }
    return static_cast<int>(value & CHECKSUM_MASK);
}

// Fills the static settings, profiles and server lists from the store. The statics must hold their
// defaults beforehand, because many reads pass the current value as the fallback; hence
// EnsureInitialised comes first.
void scriptSaveGameManager::ROVOD_LoadGame(engine::PreferenceStore& store) {
    scriptPlayerProfiles::EnsureInitialised();
    // Both numbers are taken from the store before anything is loaded or deleted; they are
    // compared at the very end.
    const int storedChecksum = store.getInt("networkID");
    const int checksum = ROVOD_CalculateChecksum(store);

    if (store.getString("gameID") != GAME_ID) {
        // Not this game's records (or none yet): start clean; the next save writes them all.
        store.deleteAll();
        return;
    }
    for (const SettingKey& s : kSettingKeys) {
        loadSetting(store, s);
    }
    // Read without a fallback, so slots missing from the store do not keep the level held in
    // memory.
    for (int s = 0; s < scriptPlayerProfiles::MAX_LEVELS; ++s) {
        scriptPlayerProfiles::sm_levels[static_cast<size_t>(s)] = store.getString(key("level-", s));
        scriptPlayerProfiles::sm_levelNames[static_cast<size_t>(s)] = store.getString(key("levelName-", s));
    }
    for (int p = 0; p < scriptPlayerProfiles::MAX_PROFILES; ++p) {
        loadProfile(store, p);
    }
    for (int k = 0; k < scriptPlayerProfiles::LOCAL_SLOTS; ++k) {
        // A reference, so the present selection serves as the fallback and is then overwritten in
        // place.
        int& selected = scriptPlayerProfiles::sm_selectedPlayerProfile[static_cast<size_t>(k)];
        selected = store.getInt(key("localPlayerProfileInUse-", k), selected);
    }
    for (int j = 0; j < MY_MATCH_MAKING_SERVERS; ++j) {
        std::string& entry = sm_myMatchMakingServerList[static_cast<size_t>(j)];
        entry = store.getString(key("matchMakingServer-", j), entry);
    }
    for (int j = 0; j < MY_DIRECT_CONNECT_SERVERS; ++j) {
        // A stored text that is no address (edited outside the game) leaves the slot as it was.
        ROVOD_UpdateDirectConnectServer(
            j, store.getString(key("directConnectServer-", j),
                               sm_myDirectConnectServerList[static_cast<size_t>(j)]));
    }
    // An empty stored text counts as not set and keeps the current community server.
    if (const std::string community = store.getString(COMMUNITY_SERVER_KEY, sm_communityServer);
        !community.empty())
        sm_communityServer = community;
    loadMatchSettings(store);
    loadPilotKeys(store);

    // Second pass over the servers read above: nonempty entries go through the same update call as
    // a personal entry. The entry is copied first, so the argument does not refer to the list slot
    // the call may rewrite.
    for (int j = 0; j < MY_MATCH_MAKING_SERVERS; ++j) {
        const std::string entry = sm_myMatchMakingServerList[static_cast<size_t>(j)];
        if (!entry.empty()) {
            ROVOD_UpdateMatchMakingServerPersonal(j, entry);
        }
    }
    // Must follow the profile and level loops, which would otherwise fill the freshly initialised
    // records with the stored ones again.
    if (storedChecksum != checksum) {
        // The statistics were changed outside the game: the profiles and home-made levels
        // start over; everything else keeps what was loaded.
        scriptPlayerProfiles::InitProfiles();
    }
}

// Loads from the engine's store, then applies the display settings to the renderer. A missing
// store yields false with the defaults untouched; a missing renderer is no failure, and the
// settings are still loaded.
bool scriptSaveGameManager::ROVOD_LoadGame(engine::Engine& engine) {
    engine::PreferenceStore* store = engine.service<engine::PreferenceStore>();
    if (store == nullptr) {
        std::cerr << "settings: no preference store; the game runs on its defaults\n";
        return false;
    }
    ROVOD_LoadGame(*store);
    engine::Renderer* renderer = engine.service<engine::Renderer>();
    // Called outside the null check, so the quality setting takes effect even without a renderer;
    // the callee receives the null pointer.
    SetGFXQuality(sm_gfxQuality, renderer);
    if (renderer != nullptr) {
        renderer->setVsync(sm_vsync);
        // Width and height both 0 mean that no size was chosen, and the window is left as it is.
        if (sm_windowWidth != 0 || sm_windowHeight != 0) {
            ApplyWindowSize(*renderer);
        }
        // A refusal is just reported: sm_fullScreen is not cleared here, so the wish is saved
        // again and tried at the next load.
        if (sm_fullScreen && !renderer->setFullScreen(true)) {
            std::cerr << "settings: the display refused full screen; the game runs in a window\n";
        }
    }
    return true;
}

// For callers without an engine at hand; it needs the manager component to exist, as the engine is
// reached through sm_this.
bool scriptSaveGameManager::ROVOD_LoadGame() {
    if (sm_this == nullptr) {
        std::cerr << "settings: nothing loaded, the saved-settings manager does not exist yet\n";
        return false;
    }
    return ROVOD_LoadGame(sm_this->engine());
}

// Writes everything into the store first and then calls save() once. Returns false if that final
// step fails; the values set before it are not rolled back.
bool scriptSaveGameManager::ROVOD_SaveGame(engine::PreferenceStore& store, bool saveMatchData) {
    scriptPlayerProfiles::EnsureInitialised();
    // ROVOD_LoadGame compares this mark with GAME_ID and deletes the whole store on a difference,
    // so a save without it would be lost at the next load.
    store.setString("gameID", GAME_ID);
    store.setInt("version", VERSION);
    for (const SettingKey& s : kSettingKeys) {
        saveSetting(store, s);
    }
    for (int s = 0; s < scriptPlayerProfiles::MAX_LEVELS; ++s) {
        store.setString(key("level-", s), scriptPlayerProfiles::sm_levels[static_cast<size_t>(s)]);
        store.setString(key("levelName-", s), scriptPlayerProfiles::sm_levelNames[static_cast<size_t>(s)]);
    }
    for (int p = 0; p < scriptPlayerProfiles::MAX_PROFILES; ++p) {
        saveProfile(store, p);
    }
    for (int k = 0; k < scriptPlayerProfiles::LOCAL_SLOTS; ++k) {
        store.setInt(key("localPlayerProfileInUse-", k),
                     scriptPlayerProfiles::sm_selectedPlayerProfile[static_cast<size_t>(k)]);
    }
    for (int j = 0; j < MY_MATCH_MAKING_SERVERS; ++j) {
        store.setString(key("matchMakingServer-", j), sm_myMatchMakingServerList[static_cast<size_t>(j)]);
    }
    for (int j = 0; j < MY_DIRECT_CONNECT_SERVERS; ++j) {
        store.setString(key("directConnectServer-", j), sm_myDirectConnectServerList[static_cast<size_t>(j)]);
    }
    store.setString(COMMUNITY_SERVER_KEY, sm_communityServer);
    savePilotKeys(store);
    // With false, the stored match settings keep their earlier values even if the ones in memory
    // have changed.
    if (saveMatchData) {
        saveMatchSettings(store);
    }
    // Has to come after the saveProfile loop, because the checksum is read back from the store.
    // Taken earlier it would describe the previous numbers, and the next load would reset the
    // profiles.
    store.setInt("networkID", ROVOD_CalculateChecksum(store));
    if (!store.save()) {
        std::cerr << "settings: the settings and records could not be saved"
                  << (store.path().empty() ? std::string() : " to " + store.path().string())
                  << "; they are kept for this session and saving is tried again next time\n";
        return false;
    }
    return true;
}

// Finds the store service and passes on; without one nothing is written and the caller gets false.
bool scriptSaveGameManager::ROVOD_SaveGame(engine::Engine& engine, bool saveMatchData) {
    engine::PreferenceStore* store = engine.service<engine::PreferenceStore>();
    if (store == nullptr) {
        std::cerr << "settings: no preference store; nothing was saved\n";
        return false;
    }
    return ROVOD_SaveGame(*store, saveMatchData);
}

// Same route as the load without arguments: sm_this gives the engine, the engine gives the store.
// Once the manager is gone the save is refused with a message.
bool scriptSaveGameManager::ROVOD_SaveGame(bool saveMatchData) {
    if (sm_this == nullptr) {
        std::cerr << "settings: nothing saved, the saved-settings manager does not exist\n";
        return false;
    }
    return ROVOD_SaveGame(sm_this->engine(), saveMatchData);
}
