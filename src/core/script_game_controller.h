#pragma once
// The in-game controller: loads the level of the current slot, runs the fixed-step main loop
// and the match rules (level clock, time limit, score target), keeps the clock in step across
// the network, scores kills, shows the level captions and leaves the scene at the end of each
// level. One per in-game scene (and in the editor's test scene), reachable through sm_this.
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/match_calls.h"
#include "core/weapon_tables.h"
#include "engine/core/math.h"
#include "engine/net/network_view.h"
#include "engine/render/render_types.h"

class scriptPlayer;
class scriptRocketShip;
class scriptLevelItemTemplates;
class scriptAIPilot;
class scriptNavigationEngine;
class NetworkBodySync;
class scriptLand;
class MatchRecorder;
namespace engine {
class Engine;
class GameObject;
class Network;
class Transform;
}  // namespace engine

class scriptGameController : public engine::NetworkBehaviour, public WeaponTables, public MatchCalls {
public:
    static inline scriptGameController* sm_this = nullptr;
    static inline std::string sm_testLevel;
    static inline float sm_timeSinceLevelLoadS = 0.0f;
    static inline float sm_deltaTime = 0.0f;
    static inline int sm_aiBotsN = 0;
    static inline bool sm_disabled = false;
    // The match's last level ended by its rules (not left early, nor lost with the host).
    static inline bool sm_lastLevelEnded = false;
    // The scene shows a recorded match: no pilot flies here; the playback starts the level and
    // hands the controller the recorded explosions, kills and level ends.
    static inline bool sm_playback = false;
    static constexpr float DEATH_DELAY_S = 2.0f;
    static constexpr float CAMERA_SPEED = 10000.0f;
    // The controller's view: every device builds it with the scene, so it has a scene identity.
    static constexpr engine::NetworkViewId VIEW_ID = engine::NetworkViewId::scene(1);
    // Local matches and test plays run on a server with no connections on this port.
    static constexpr int LOCAL_SERVER_PORT = 25000;

    // --- scene data
    std::vector<scriptPlayer*> m_players;
    std::vector<engine::GameObject*> m_loadingScreens;
    engine::GameObject* m_clearCamera = nullptr;
    scriptLevelItemTemplates* m_levelItemTemplates = nullptr;
    bool m_testMode = false;

    // --- state
    float m_matchTimerStart = 5.0f;
    float m_matchTimerEnd = 5.0f;
    bool m_matchEnded = false;
    bool m_matchEndedGoToNextLevel = false;
    float m_serverTimeSendTimer = 0.0f;
    bool m_initialized = false;
    bool m_gameIsOn = false;
    bool m_hardExitPressed = false;
    int m_readyClients = 0;
    int m_loadingScreenFrames = 0;
    float m_orthographicSizeMax = 0.0f;
    engine::Vec3 m_targetBaseOffset{0.0f, 25.0f, 0.0f};

    void ROVOD_LevelInit(int levelID, const std::string& levelData);
    void ROVOD_RunMatchRules();
    void ROVOD_Initialize();
    void ROVOD_HardExitPressed(bool disconnect);

    void SendFloatToOthers(const std::string& dataID, float f);
    void SendMatchEnded(bool goToNextLevel);
    void SendMatchEndedAction(bool goToNextLevel);
    void SendAddKill(const std::string& killed, int killedLocalIndex, const std::string& killer,
                     int killerLocalIndex);

    // Received calls (also callable directly, as "to all" calls run here too).
    void RPCAClientIsReady(const std::string& clientID, engine::NetworkPlayer sender);
    void RPCLoadLevel(int levelNumber);
    void RPCFloatToOthers(const std::string& dataID, float f);
    void RPCMatchEnded(bool goToNextLevel);
    void RPCMatchEndedAction(bool goToNextLevel);
    void RPCAddKill(const std::string& killed, int killedLocalIndex, const std::string& killer,
                    int killerLocalIndex);

    // --- replicated creation and explosions (script_game_controller_objects.cpp)
    Role role() const override;
    std::string MyPlayerID() const override { return myPlayerId(); }
    engine::GameObject* SendCreateObject(const NetworkedCreation& creation) override;
    void SendExplosion(int localOwnerIndex, float x, float y, float radius, bool destroyLand,
                       int bulletType) override;
    // The local copy of a replicated object; null for a type or sub type that makes nothing.
    engine::GameObject* ROVOD_AddNewObjectFromNetwork(const NetworkedCreation& creation,
                                                      engine::NetworkViewId viewID,
                                                      scriptLevelItemTemplates& templates);
    void RPCCreateObject(const engine::NetArgs& args);
    // The projectile of a gun type with its firing sound; null for types that fire none.
    engine::GameObject* CreateBulletObject(const NetworkedCreation& creation);
    // Another device's ship: the ship template of the sub type, flown by its owner's state.
    engine::GameObject* CreateRocketShipCopy(const NetworkedCreation& creation);
    // An explosion on this device: ships, projectiles, level objects (server) and terrain.
    void ROVOD_HandleExplosion(const std::string& senderID, int localOwnerIndex, float pX, float pY,
                               float radius, bool destroyLand, int bulletType);
    // The same; showBlast false when its look was shown already (a client's own explosion).
    void ROVOD_HandleExplosion(const std::string& senderID, int localOwnerIndex, float pX, float pY,
                               float radius, bool destroyLand, int bulletType, bool showBlast);

    // --- one terrain on every device (script_game_controller_terrain.cpp)
    // Every device cuts the same explosions in the server's order. The server tells the clients
    // how many cuts it made and its terrain's hash every TERRAIN_CHECK_INTERVAL_S of level time,
    // TERRAIN_LAST_REPAIR_S before the level's end and at the end; a client that differs says so
    // in one line and takes the server's land pieces (at the very end only says so: the level is
    // being left). A client that is ready while the level runs gets them too.
    static constexpr float TERRAIN_CHECK_INTERVAL_S = 5.0f;
    static constexpr float TERRAIN_LAST_REPAIR_S = 1.0f;
    // A server answers one client's request for its pieces at most this often.
    static constexpr double TERRAIN_SEND_GAP_S = 2.0;
    // The largest part of the pieces in one call.
    static constexpr size_t TERRAIN_PART_BYTES = 200 * 1024;
    // Times this process took the server's land pieces because its own had drifted.
    static inline int sm_terrainRepairs = 0;
    // For trying the repair: this many seconds into each level this device loses its largest
    // cuttable land piece (0: never).
    static inline float sm_loseLandPieceAtS = 0.0f;
    // Land-cutting explosions this level has taken, in order.
    int m_terrainCuts = 0;
    bool m_landPieceLost = false;
    float m_terrainCheckTimer = TERRAIN_CHECK_INTERVAL_S;
    // Loses the piece when the time for trying the repair has come.
    void LoseALandPieceForTrying();
    void SendTerrainCheck();
    void RPCTerrainCheck(int cuts, const std::string& hash);
    void RPCTerrainRequest(engine::NetworkPlayer sender);
    void RPCTerrainPieces(int cuts, int part, int parts, const std::vector<uint8_t>& bytes);
    // The server's land pieces to one client, in parts.
    void SendTerrainPieces(engine::NetworkPlayer to);

    // --- firing, special weapons and the electrifier (script_game_controller_fire.cpp)
    // Per local slot and gun slot: time toward the next automatic shot, and the fire button's
    // opacity (0.5 while the gun is reloading).
    struct GunFireState {
        float timer[2] = {0.0f, 0.0f};
        float alpha[2] = {1.0f, 1.0f};
    };
    // Whether gun `gun` in slot `slot` (0 or 1) of the ship may fire now (not yet the 0.5 s rule).
    static bool ROVOD_GunMayFire(const scriptRocketShip& ship, int gun, int slot);
    // A projectile never leaves slower than its launch speed along the gun; a forward-moving
    // ship adds its own speed.
    static engine::Vec2 LaunchVelocity(engine::Vec2 direction, float launchSpeed, engine::Vec2 shipVelocity);
    // Both gun slots of a slot's ship, consuming the fire requests.
    void ROVOD_PlayerFireStep(scriptPlayer& player, scriptRocketShip& ship, float deltaTime);
    // The fire step of one gun slot of a flying ship; `request` is the slot's fire request.
    void ROVOD_FireStep(scriptPlayer& player, scriptRocketShip& ship, int slot, bool request,
                        float deltaTime);
    engine::GameObject* ROVOD_FireGun(int gunType, engine::Vec3 rocketShipPos, engine::Vec2 rocketShipFw,
                                      scriptRocketShip& rocketShip, int gunID, scriptPlayer& player);
    void fireGunElectrifier(scriptRocketShip& rocketShip, int gunID, scriptPlayer& player);
    // On every device, for its copy of the ships named by the remote calls.
    void ROVOD_SpecialWeaponActivated(scriptRocketShip& master, const std::string& masterID,
                                      int masterLocalID, int gunType, int gunID, scriptRocketShip* target);
    void ROVOD_SpecialWeaponDeactivated(scriptRocketShip& master, int localPlayerIndex, int gunID);
    void ROVOD_AddElectrifierEffects(const scriptRocketShip& master, const scriptRocketShip& target);
    void ROVOD_VisibilityInOtherPlayersCameras(scriptPlayer* player, bool show);
    // Ends a special weapon of one of this device's ships on every device.
    void SendSpecialWeaponDeactivated(int gunID, int localPlayerIndex);
    const GunFireState& FireState(const scriptPlayer& player);

    // --- AI pilots (script_game_controller_ai.cpp)
    // One AI step of an AI slot's ship: steering, thrust and fire requests.
    void ROVOD_RunAI(scriptPlayer& player, scriptRocketShip& rS, float deltaTime);
    // A random other ship not in warp (16 tries), or null.
    scriptRocketShip* ROVOD_GetTargetRocketShip(const scriptRocketShip& rS);
    // The base with the lowest score (of at least two), or null.
    engine::GameObject* ROVOD_GetTargetBase(const scriptRocketShip& rocketShip);
    // Low for a base near the ship and far from other ships and U.F.O.s.
    static float ROVOD_CalculateBaseScore(const engine::GameObject& base, const scriptRocketShip& rocketShip,
                                          bool addSelfToScore);
    // A ship (not selfT), any projectile or a U.F.O. within distance of pos.
    bool ROVOD_AreEnemiesNear(engine::Vec2 pos, const engine::GameObject& selfT, float distance);
    // The slot's AI state, made (with its personal constants) on first use.
    scriptAIPilot& AIPilot(scriptPlayer& player);
    // The scene's navigation grid, made on the first AI step of the scene.
    scriptNavigationEngine& NavigationEngine();

    // --- ships across devices and the check of clients' calls (script_game_controller_network.cpp)
    // Whether a call from sender may be relayed and run: calls that speak for a device come only
    // from that device, and the level's start, clock, end and objects only from the server.
    static bool IsCallAllowed(std::string_view name, const engine::NetArgs& args,
                              engine::NetworkPlayer sender);
    // The server's thinning of ship states: a ship out of every view of a device (beyond what
    // the widest screen shows at the level's camera size, with room for the gap's flight) reaches
    // that device a few times a second; its copy there is only an edge marker. Others, and other
    // objects: every record (0).
    static constexpr float STATE_FAR_ASPECT = 2.5f;    // the widest screen's width over height
    static constexpr float STATE_FAR_MARGIN = 800.0f;  // units beyond the view's edge
    static constexpr double STATE_FAR_GAP_S = 0.4;     // between two records of a far ship
    static double StateGapFor(engine::NetworkViewId view, engine::NetworkPlayer receiver);
    // The same from positions: a ship at `at` for a device whose live ships are `eyes`.
    static double StateGap(engine::Vec3 at, std::span<const engine::Vec3> eyes, float cameraSize);
    // Tells the other devices that this device's ship goes without an explosion.
    static void SendVanishWithoutExplosion(NetworkBodySync& sync);
    static void RPCVanishWithoutExplosion(engine::Engine& e, engine::NetworkViewId viewID);

    // --- per-slot work: ships, input, cameras and viewports (script_game_controller_slots.cpp)
    static constexpr float ZOOM_MIN = 500.0f;
    static constexpr float BACKGROUND_PARALLAX = 0.3f;
    // Screen part of local slot index of slots, in fractions, origin at the bottom left.
    static engine::ViewportRect ROVOD_GetViewPort(int index, int slots, bool rotateScreen);
    // What a local slot's interface reference height is multiplied by for its viewport.
    static float InterfaceHeightFactor(const engine::ViewportRect& viewport, int slots, bool tablet);
    // Vertical shift that keeps a re-created ship on the ground its old type stood on.
    static float TypeChangeShift(int typeOld, int typeNew);
    static int ROVOD_ChangeGun(int gun, int direction);
    // The first live ship of that owner and local index; null if none.
    static scriptRocketShip* ROVOD_FindRocketShip(const std::string& playerID, int localPlayerIndex);
    static void ROVOD_MoveCameraTowardsPoint(engine::Vec3 target, engine::Transform& cameraT,
                                             float deltaTime);
    // The half-height after one step of the zoom buttons.
    static float ZoomedSize(float size, float max, float deltaTime, bool zoomOut, bool zoomIn);
    // The score box texts from the roster.
    static void BuildScoreBoxTexts(std::string& names, std::string& scores, int& count);
    void ROVOD_CreateRocketShip(scriptPlayer& player, bool useStartSpawnPoint);
    scriptRocketShip* ROVOD_CreateRocketShipAtPosition(engine::Vec3 position, scriptPlayer& player);
    void ROVOD_RecreateRocketShip(scriptPlayer& player, int typeOld, int typeNew);
    void ROVOD_PlayerPhysicsStep(scriptPlayer& player, float deltaTime);
    void ROVOD_PlayerInputStep(scriptPlayer& player, scriptRocketShip& ship);
    void ROVOD_RunZoomButtons(scriptPlayer& player);
    void ROVOD_PlayerAfterFrame(scriptPlayer& player, float deltaTime);
    void ROVOD_LevelInitCamera(scriptPlayer& player);
    void ROVOD_InitBackgroundCamera(scriptPlayer& player);
    void ROVOD_UpdateBackgroundCamera(scriptPlayer& player);
    void ROVOD_InitializeLocalPlayersGUI();
    // A player spawn point by the level's rule (away from the ships); the centre without one.
    engine::Vec3 ChooseSpawnPoint() const;
    // The slots this device runs: local players, then AI pilots.
    bool RunsSlot(int index) const;

    // The level captions: the begin and end caption strengths of this step.
    float BeginCaptionStrength() const;
    float EndCaptionStrength() const;
    static std::string TimeLeftText(float timeLimitM, float levelTimeS);
    std::string LevelCaptionText() const;

protected:
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // Firing (script_game_controller_fire.cpp): its remote calls and per-slot fire state.
    void registerFireCalls();
    GunFireState& fireState(const scriptPlayer& player);
    std::vector<GunFireState> m_gunFire;
    engine::Network* net() const;
    bool isServer() const;
    bool isClient() const;
    std::string myPlayerId() const;
    engine::NetworkView* view() const;
    // Who records this match (none in a test play).
    MatchRecorder* recorder() const;
    void registerCalls();
    void registerObjectCalls();
    void registerTerrainCalls();
    void onPlayerDisconnected(int player);
    void checkEveryoneReady();
    void setUpCaptions(scriptPlayer& player);
    void refreshCaptions(scriptPlayer& player);
    void runTestLevelCheck();
    int localPlayerCount() const;

    // Readiness: the clients that reported ready and are still connected. Counting reports
    // alone would leave the server waiting for a client that left during loading.
    std::set<int> m_readyPlayers;
    bool m_levelLoadSent = false;
    // The pieces an explosion reached, cut once the explosion has been dealt out.
    std::vector<scriptLand*> m_landsHit;
    // Client: the server's pieces asked for and not yet taken; the parts that came so far.
    bool m_terrainRequested = false;
    std::vector<uint8_t> m_terrainParts;
    int m_terrainPartsSeen = 0;
    // Server: when each client last got the pieces.
    std::map<int, double> m_terrainSentAt;
};
