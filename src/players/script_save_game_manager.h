#pragma once
// The game's settings and records in the preference store, and the settings themselves for
// the whole process. Everything is loaded once at start (the splash scene) and written back in
// full whenever a screen that changed something is left. The profile tables belong to
// scriptPlayerProfiles and the match settings to scriptMatchData; this class only moves them
// to and from the store.
//
// Also: the graphics quality level with the multipliers and detail levels derived from it, the
// native and half resolution, and the user's server lists.
//
// Values whose owners are not part of the game yet (the sound and music volumes, the
// background stars switch, the hosting port, the network manager's server records) are kept
// here under their owners' names until those owners exist.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Engine;
class PreferenceStore;
class Renderer;
}  // namespace engine

class scriptSaveGameManager : public engine::Component {
public:
    // --- what the store holds
    static constexpr std::string_view GAME_ID = "Voidarena";
    static constexpr int VERSION = 100;
    static constexpr int DEFAULT_MATCH_PORT = 25002;
    // The profile records' tamper check: a running value starts at the seed and the result is
    // masked so it is never negative.
    static constexpr std::uint32_t CHECKSUM_SEED = 0x5A17C0DEu;
    static constexpr std::uint32_t CHECKSUM_MASK = 0x3FFFFFFFu;

    // --- graphics quality
    static constexpr int GFX_QUALITY_LOWEST = 0;
    static constexpr int GFX_QUALITY_LOW = 1;
    static constexpr int GFX_QUALITY_MEDIUM = 2;
    static constexpr int GFX_QUALITY_HIGH = 3;
    static constexpr int GFX_QUALITY_BEST = 4;
    static constexpr int GFX_QUALITY_LEVELS = 5;
    static constexpr std::array<std::string_view, GFX_QUALITY_LEVELS> GFX_QUALITY_STRINGS = {
        "LOWEST", "LOW", "MEDIUM", "HIGH", "BEST"};
    static constexpr std::array<float, GFX_QUALITY_LEVELS> GFX_STAR_MULTIPLIERS = {0.0f, 0.15f, 0.3f, 0.6f,
                                                                                   1.0f};

    // --- server lists
    static constexpr int MY_DIRECT_CONNECT_SERVERS = 6;
    static constexpr int MY_MATCH_MAKING_SERVERS = 3;
    static constexpr int SYSTEM_MATCH_MAKING_SERVERS = 3;
    static constexpr int PERSONAL_MASTER_SERVER_PORT = 23466;
    static constexpr int PERSONAL_NAT_FACILITATOR_PORT = 50005;
    static constexpr std::string_view NO_SERVER_NAME = "N/A";
    // The "community server" setting: HOST:PORT of the list server, the feedback and contest
    // endpoints (the network manager's run may use another, from the command line).
    static constexpr std::string_view COMMUNITY_SERVER_KEY = "communityServer";
    static constexpr std::string_view DEFAULT_COMMUNITY_SERVER = "127.0.0.1:23466";

    // One match-making server: a master server and its NAT facilitator.
    struct MatchMakingServer {
        std::string m_screenName = std::string(NO_SERVER_NAME);
        std::string m_mmsIP;
        int m_mmsPort = 0;
        std::string m_natFacilitatorIP;
        int m_natFacilitatorPort = 0;
        bool operator==(const MatchMakingServer&) const = default;
    };

    static inline scriptSaveGameManager* sm_this = nullptr;
    static inline bool sm_showNetStatus = true;
    static inline bool sm_showPlayersNames = true;
    static inline bool sm_halfResolution = false;
    static inline bool sm_vsync = false;
    static inline bool sm_overscan = false;
    static inline bool sm_forceUseNAT = false;
    // The desktop's own: full screen or a window, and the window's size (0 x 0: as opened).
    static inline bool sm_fullScreen = false;
    static inline int sm_windowWidth = 0;
    static inline int sm_windowHeight = 0;
    static inline int sm_openedScreenDX = 0;  // the window as it was opened
    static inline int sm_openedScreenDY = 0;
    static constexpr int MIN_WINDOW_WIDTH = 320;
    static constexpr int MIN_WINDOW_HEIGHT = 240;
    static constexpr int MAX_WINDOW_WIDTH = 7680;
    static constexpr int MAX_WINDOW_HEIGHT = 4320;
    static inline int sm_originalScreenDX = 0;
    static inline int sm_originalScreenDY = 0;
    static inline int sm_sharedOnFacebook = 0;
    static inline int sm_sharedOnTwitter = 0;
    static inline bool sm_acceptConnectionsOnlyFromMyCountry = false;
    static inline bool sm_acceptConnectionsOnlyFromMyOS = false;
    static inline float sm_gfxQuality = 0.5f;
    static inline std::array<std::string, MY_DIRECT_CONNECT_SERVERS> sm_myDirectConnectServerList{};
    static inline std::array<std::string, MY_MATCH_MAKING_SERVERS> sm_myMatchMakingServerList{};
    static inline std::array<std::string, SYSTEM_MATCH_MAKING_SERVERS> sm_systemMatchMakingServerList{};

    // Held here for owners that do not exist yet (the sound effects and music managers, the
    // background manager and the network manager).
    static inline float sm_sfxVolume = 0.5f;
    static inline float sm_bgmVolume = 0.5f;
    static inline bool sm_backgroundStars = true;
    static inline int sm_matchPort = DEFAULT_MATCH_PORT;
    // AI pilots the host flies in a network match it hosts from the host screen (as --ai does
    // on the command line); 0..HOST_AI_PILOTS_MAX.
    static constexpr int HOST_AI_PILOTS_MAX = 3;
    static inline int sm_hostAiPilots = 0;
    // Those AI pilots make room for people who join a full match and come back when they leave.
    static inline bool sm_hostAiPilotsMakeRoom = true;
    static inline std::string sm_communityServer = std::string(DEFAULT_COMMUNITY_SERVER);
    static inline std::vector<MatchMakingServer> sm_personalMatchMakingServers;
    static inline std::vector<MatchMakingServer> sm_systemMatchMakingServers;

    // The name of the object a console build puts in its scenes; its presence turns on the
    // television safe zone.
    static constexpr std::string_view OUYA_MARKER_OBJECT = "OuyaConsoleMarker";

    // --- load and save

    // Loads everything from the engine's preference store and applies what the renderer
    // shows (quality preset, vsync). False, with a line on stderr, without a store.
    static bool ROVOD_LoadGame(engine::Engine& engine);
    // The same through the live manager's engine.
    static bool ROVOD_LoadGame();
    // Only moves the values; nothing is applied to a device.
    static void ROVOD_LoadGame(engine::PreferenceStore& store);

    // Writes everything (the match settings too with saveMatchData) and saves the store. False
    // when the store could not be written: the reason goes to stderr, the values stay in
    // memory and the game goes on; the next save tries again.
    static bool ROVOD_SaveGame(engine::Engine& engine, bool saveMatchData);
    static bool ROVOD_SaveGame(bool saveMatchData);
    static bool ROVOD_SaveGame(engine::PreferenceStore& store, bool saveMatchData);

    // The checksum of the profile records in the store.
    static int ROVOD_CalculateChecksum(const engine::PreferenceStore& store);

    // --- graphics quality
    static int GetGFXQuality();
    // Stores q (non-finite values are ignored, others clamped to 0..1) and switches the
    // renderer's preset: the given one, else the live manager's engine's, if any.
    static void SetGFXQuality(float q, engine::Renderer* renderer = nullptr);
    static std::string_view GetGFXQualityString();
    static float GetStarsMultiplier();
    static float GetAddRubbleMultiplier();
    // 0 full quality, 1 low, 2 lowest.
    static int GetMaterialQualityLevel();
    static int GetLevelItemQualityLevel();

    // --- resolution
    struct ScreenSize {
        int width = 0;
        int height = 0;
        bool operator==(const ScreenSize&) const = default;
    };
    // The native size, halved (rounded down) with half resolution.
    static ScreenSize ResolutionTarget();
    static void ROVOD_UpdateResolution(engine::Renderer& renderer);
    static void ROVOD_UpdateResolution();
    // The saved window size becomes the native one (then halved with half resolution); a size
    // out of range, or 0 x 0, keeps the size the window was opened with.
    static void ApplyWindowSize(engine::Renderer& renderer);
    static void ApplyWindowSize();

    // --- server lists
    // index 0..2; others are ignored (with a diagnostic line).
    static void ROVOD_UpdateMatchMakingServerPersonal(int index, std::string_view ip);
    // index 0..5; others are ignored.
    static void ROVOD_UpdateDirectConnectServer(int index, std::string_view ip);
    static void ROVOD_UpdateMatchMakingServerSystem();

    // Back to the values of a fresh process (tests).
    static void ResetStatics();

protected:
    void awake() override;
    void onDestroy() override;

private:
    static engine::Renderer* liveRenderer();
};
