/*
 * Holds the process-wide settings in statics and turns them into what the renderer shows. At awake
 * the renderer's size is recorded twice, as the opened and as the native size; ApplyWindowSize may
 * later replace the native one, and ResolutionTarget derives from it the size that
 * ROVOD_UpdateResolution sets. Overloads without a renderer reach one through the live manager and
 * do nothing when there is none. The graphics multipliers and detail levels all go through
 * GetGFXQuality, so they change together.
 */
#include "players/script_save_game_manager.h"

#include <cmath>

#include "common/direct_address.h"
#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "players/pilot_key_table.h"

void scriptSaveGameManager::awake() {
    if (!engine().claimLongLived(*this)) {
        return;  // another manager already lives; this one's object is gone
    }
    // Set only after the claim succeeds, so a duplicate manager never replaces the live one.
    sm_this = this;
    if (engine::Renderer* renderer = engine().service<engine::Renderer>()) {
        sm_originalScreenDX = renderer->width();
        sm_originalScreenDY = renderer->height();
        sm_openedScreenDX = sm_originalScreenDX;
        sm_openedScreenDY = sm_originalScreenDY;
    }
    // Every successful awake puts the quality back to MEDIUM, so a stored quality has to be
    // applied after this point.
    sm_gfxQuality = 0.5f;
    if (engine().find(OUYA_MARKER_OBJECT, true) != nullptr) {
        sm_overscan = true;
    }
}

void scriptSaveGameManager::onDestroy() {
    // A duplicate that is destroyed must not clear the pointer to the manager that still lives.
    if (sm_this == this) {
        sm_this = nullptr;
    }
}

engine::Renderer* scriptSaveGameManager::liveRenderer() {
    return sm_this != nullptr ? sm_this->engine().service<engine::Renderer>() : nullptr;
}

// ---------------------------------------------------------------- graphics quality

int scriptSaveGameManager::GetGFXQuality() {
    // The limits lie 0.01 above the quarter steps, so a setting of 0, 0.25, 0.5 or 0.75 falls into
    // its own level despite small rounding errors: 0.5 is below 0.51 and gives MEDIUM, 0.6 gives
    // HIGH.
    if (sm_gfxQuality < 0.01f) {
        return GFX_QUALITY_LOWEST;
    }
    if (sm_gfxQuality < 0.26f) {
        return GFX_QUALITY_LOW;
    }
    if (sm_gfxQuality < 0.51f) {
        return GFX_QUALITY_MEDIUM;
    }
    if (sm_gfxQuality < 0.76f) {
        return GFX_QUALITY_HIGH;
    }
    return GFX_QUALITY_BEST;
}

void scriptSaveGameManager::SetGFXQuality(float q, engine::Renderer* renderer) {
    // NaN would pass through the clamp and fail each comparison in GetGFXQuality, ending up as
    // BEST. A non-finite q keeps the old value, and the renderer is still set from it below.
    if (std::isfinite(q)) {
        sm_gfxQuality = q < 0.0f ? 0.0f : (q > 1.0f ? 1.0f : q);
    }
    if (renderer == nullptr) {
        renderer = liveRenderer();
    }
    if (renderer != nullptr) {
        renderer->setQuality(GetGFXQuality());
    }
}

std::string_view scriptSaveGameManager::GetGFXQualityString() {
    // The level is always 0 to 4, so it can index the tables directly; their order must follow the
    // GFX_QUALITY constants.
    return GFX_QUALITY_STRINGS[static_cast<size_t>(GetGFXQuality())];
}

float scriptSaveGameManager::GetStarsMultiplier() {
    return GFX_STAR_MULTIPLIERS[static_cast<size_t>(GetGFXQuality())];
}

float scriptSaveGameManager::GetAddRubbleMultiplier() {
    // Only the two top levels add rubble; MEDIUM and below get none.
    switch (GetGFXQuality()) {
        case GFX_QUALITY_HIGH:
            return 0.5f;
        case GFX_QUALITY_BEST:
            return 1.0f;
        default:
            return 0.0f;
    }
}

// Runs against the quality scale, a larger number meaning less detail: HIGH and BEST give 0, LOW
// and MEDIUM 1, LOWEST 2.
int scriptSaveGameManager::GetMaterialQualityLevel() {
    const int level = GetGFXQuality();
    if (level >= GFX_QUALITY_HIGH) {
        return 0;
    }
    return level == GFX_QUALITY_LOWEST ? 2 : 1;
}

int scriptSaveGameManager::GetLevelItemQualityLevel() {
    return GetMaterialQualityLevel();
}

// ---------------------------------------------------------------- resolution

scriptSaveGameManager::ScreenSize scriptSaveGameManager::ResolutionTarget() {
    // Halves the native size, not the renderer's current one, so repeated calls don't shrink the
    // picture further: 1366 x 769 gives 683 x 384 each time.
    if (sm_halfResolution) {
        return {sm_originalScreenDX >> 1, sm_originalScreenDY >> 1};
    }
    return {sm_originalScreenDX, sm_originalScreenDY};
}

void scriptSaveGameManager::ROVOD_UpdateResolution(engine::Renderer& renderer) {
    const ScreenSize target = ResolutionTarget();
    if (target.width <= 0 || target.height <= 0) {
        return;  // the native size was never recorded
    }
    // Nothing is sent to the renderer when it already has the target size, so this can be called
    // freely after a setting changes.
    if (renderer.width() != target.width || renderer.height() != target.height) {
        renderer.setResolution(target.width, target.height);
    }
}

void scriptSaveGameManager::ROVOD_UpdateResolution() {
    if (engine::Renderer* renderer = liveRenderer()) {
        ROVOD_UpdateResolution(*renderer);
    }
}

void scriptSaveGameManager::ApplyWindowSize(engine::Renderer& renderer) {
    // Width and height are judged as a pair: 1920 x 200 is rejected whole because its height is
    // under the minimum.
    const bool inRange = sm_windowWidth >= MIN_WINDOW_WIDTH && sm_windowWidth <= MAX_WINDOW_WIDTH &&
                         sm_windowHeight >= MIN_WINDOW_HEIGHT && sm_windowHeight <= MAX_WINDOW_HEIGHT;
    if (!inRange) {
        // As opened: a damaged size must not leave the game with an unusable window.
        sm_windowWidth = 0;
        sm_windowHeight = 0;
    }
    const int width = inRange ? sm_windowWidth : sm_openedScreenDX;
    const int height = inRange ? sm_windowHeight : sm_openedScreenDY;
    // With no usable opened size either, the native size stays as it was.
    if (width > 0 && height > 0) {
        sm_originalScreenDX = width;
        sm_originalScreenDY = height;
    }
    // Runs after the native size is updated, since the target is computed from it: a saved 1280 x
    // 720 with half resolution sets 640 x 360.
    ROVOD_UpdateResolution(renderer);
}

void scriptSaveGameManager::ApplyWindowSize() {
    if (engine::Renderer* renderer = liveRenderer()) {
        ApplyWindowSize(*renderer);
    }
}

// ---------------------------------------------------------------- server lists

void scriptSaveGameManager::ROVOD_UpdateMatchMakingServerPersonal(int index, std::string_view ip) {
    if (index < 0 || index >= MY_MATCH_MAKING_SERVERS) {
        scriptMisc::DebugLog(
            "scriptSaveGameManager::ROVOD_UpdateMatchMakingServerPersonal() no server slot " +
            std::to_string(index));
        return;
    }
    // One address serves as both master server and NAT facilitator, each on its fixed port.
    MatchMakingServer record;
    record.m_mmsIP = std::string(ip);
    record.m_mmsPort = PERSONAL_MASTER_SERVER_PORT;
    record.m_natFacilitatorIP = std::string(ip);
    record.m_natFacilitatorPort = PERSONAL_NAT_FACILITATOR_PORT;
    const size_t i = static_cast<size_t>(index);
    if (i < sm_personalMatchMakingServers.size()) {
        // The record keeps its screen name; only the addresses change.
        MatchMakingServer& existing = sm_personalMatchMakingServers[i];
        record.m_screenName = existing.m_screenName;
        existing = record;
    } else {
        sm_personalMatchMakingServers.push_back(record);
    }
    sm_myMatchMakingServerList[i] = std::string(ip);
}

void scriptSaveGameManager::ROVOD_UpdateDirectConnectServer(int index, std::string_view ip) {
    // Only an address (or a cleared slot) is kept: the list is saved and offered again.
    if (!IsDirectAddressOrEmpty(ip)) {
        scriptMisc::DebugLog("scriptSaveGameManager::ROVOD_UpdateDirectConnectServer() not an address");
        return;
    }
    // An index without a slot is dropped silently, unlike a text that is not an address, which is
    // logged.
    if (index >= 0 && index < MY_DIRECT_CONNECT_SERVERS) {
        sm_myDirectConnectServerList[static_cast<size_t>(index)] = std::string(ip);
    }
}

void scriptSaveGameManager::ROVOD_UpdateMatchMakingServerSystem() {
    // Filling first removes names left from an earlier, longer set of records. The names are
    // copies, so this must run again whenever the records change; records beyond the list's length
    // are not shown.
    sm_systemMatchMakingServerList.fill(std::string(NO_SERVER_NAME));
    for (size_t i = 0; i < sm_systemMatchMakingServerList.size() && i < sm_systemMatchMakingServers.size();
         ++i) {
        sm_systemMatchMakingServerList[i] = sm_systemMatchMakingServers[i].m_screenName;
    }
}

// Repeats the initial values from the header, so a new static or a changed default must be entered
// in both places. The pilot keys are reset here too, although PilotKeys holds them.
void scriptSaveGameManager::ResetStatics() {
    // A manager that is still alive can't be reached through the static overloads after this,
    // until another awake sets the pointer.
    sm_this = nullptr;
    sm_showNetStatus = true;
    sm_showPlayersNames = true;
    sm_halfResolution = false;
    sm_vsync = false;
    sm_overscan = false;
    sm_forceUseNAT = false;
    sm_fullScreen = false;
    PilotKeys::sm_keys = PilotKeys::DEFAULT_KEYS;
    sm_windowWidth = 0;
    sm_windowHeight = 0;
    sm_openedScreenDX = 0;
    sm_openedScreenDY = 0;
    sm_originalScreenDX = 0;
    sm_originalScreenDY = 0;
    sm_sharedOnFacebook = 0;
    sm_sharedOnTwitter = 0;
    sm_acceptConnectionsOnlyFromMyCountry = false;
    sm_acceptConnectionsOnlyFromMyOS = false;
    sm_gfxQuality = 0.5f;
    sm_myDirectConnectServerList.fill({});
    sm_myMatchMakingServerList.fill({});
    sm_systemMatchMakingServerList.fill({});
    sm_sfxVolume = 0.5f;
    sm_bgmVolume = 0.5f;
    sm_backgroundStars = true;
    sm_matchPort = DEFAULT_MATCH_PORT;
    sm_hostAiPilots = 0;
    sm_hostAiPilotsMakeRoom = true;
    sm_communityServer = std::string(DEFAULT_COMMUNITY_SERVER);
    sm_personalMatchMakingServers.clear();
    sm_systemMatchMakingServers.clear();
}
