#pragma once
// The lobby ("sceneWaitScreen"): between hosting or joining a network match and its start.
// The devices exchange the match settings and their players, chat, and the host starts the
// match by its play button or, auto-hosting, by itself once the match is full or someone said
// "GOGO". The manager owns the lobby's remote calls on the lobby's scene view.
//
// Calls that only the host may make (match data, name requests, departures, the start) are
// refused from anyone else, a player announcement must name its real sender, and every chat
// line is cleaned (SanitizeChatLine) before it is shown or passed on.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object_ref.h"
#include "engine/net/net_types.h"
#include "engine/net/network_view.h"
#include "screens/chat_log.h"
#include "screens/wait_screen_state.h"

namespace engine {
class CheckBox;
class Label;
class Random;
class TextField;
}  // namespace engine

// What a lobby opened from the command line does without a person: start once enough clients
// are in, say a line, and report what happens, one line per event. The application provides
// it as an engine service; without it the lobby waits for its buttons.
struct LobbyAutomation {
    int startWithClients = -1;  // the host starts as soon as this many clients are in; -1 never
    std::string say;            // a chat line submitted once, when this device is in the lobby
    bool said = false;
    int matchesStarted = 0;  // counted by the lobby as it leaves for each match
    // Joins, departures, chat lines and the start, one line each, for a server admin to follow.
    std::function<void(const std::string&)> report;
};

class scriptWaitScreenManager : public engine::NetworkBehaviour, public WaitScreenState {
public:
    static constexpr int CHAT_ROWS = ChatLog::CHAT_ROWS;
    static constexpr int BUTTON_NONE = -1;
    static constexpr int BUTTON_BACK = 0;
    static constexpr int BUTTON_PLAY = 1;
    static constexpr float EMPTY_MATCH_SECONDS = 3.0f;
    static constexpr int LIGHTWEIGHT_SWITCH_FRAMES = 3;
    static constexpr int LIGHTWEIGHT_FRAME_RATE = 10;
    static constexpr int FRAME_RATE = 60;
    static constexpr int SPAWN_POINT_SWAPS = 256;
    // The longest the host's start waits for clients to answer its last name request.
    static constexpr float PLAY_WAIT_SECONDS = 3.0f;
    static constexpr float WAKE_UP_SECONDS = 0.5f;
    static constexpr int COLOR_WHITE = 0xFFFFFF;
    static constexpr std::string_view START_WORD = "GOGO";
    static constexpr std::string_view LETS_BEGIN = "Ok, let's begin!";
    static constexpr engine::NetworkViewId VIEW_ID = engine::NetworkViewId::scene(3);

    // --- scene data
    engine::Ref<engine::GameObject> m_playButton;
    engine::Ref<engine::GameObject> m_exitButton;
    engine::Ref<engine::Label> m_namesLabel;
    engine::Ref<engine::Label> m_scoresLabel;
    engine::Ref<engine::Label> m_networkLabel;
    engine::Ref<engine::Label> m_addressLabel;
    engine::Ref<engine::GameObject> m_emptyMatchNoteHost;
    engine::Ref<engine::GameObject> m_emptyMatchNoteClient;
    engine::Ref<engine::Label> m_matchNameLabel;
    engine::Ref<engine::Label> m_scoreTargetLabel;
    engine::Ref<engine::Label> m_timeLimitLabel;
    engine::Ref<engine::Label> m_levelsLabel;
    engine::Ref<engine::Label> m_chatLabel;
    engine::Ref<engine::TextField> m_chatInput;
    engine::Ref<engine::GameObject> m_aiHostWindow;
    engine::Ref<engine::CheckBox> m_aiHostCheckBox;
    engine::Ref<engine::GameObject> m_lightweightWindow;
    engine::Ref<engine::CheckBox> m_lightweightCheckBox;
    engine::Ref<engine::GameObject> m_lightweightInfoBox;
    engine::Ref<engine::GameObject> m_versionInfoBox;
    // The main, background and interface cameras, switched off in the headless mode.
    std::vector<engine::Ref<engine::GameObject>> m_cameras;

    bool m_aiStartMatch = false;

    // --- operations
    void ButtonPressed(int iD);
    // A line submitted through the chat (typed, or written by the lobby itself): the sender's
    // name line and the text, each shown here and sent to the others.
    void OnMessageNewChatLine(const std::string& text);
    void AddLine(const std::string& text);
    void SendChatLineToOthers(const std::string& text);
    // This device's player announced to all through the named call.
    void CallRPCWithMyDetails(std::string_view rpcName);
    void UpdateShownMatchInfo();
    void ToggleLightweightMode(bool enabled);
    void RestoreFPS();
    static engine::Bytes GetLevelDataAsByteArray(int slot);
    static std::string ConvertLevelDataByteArrayToString(const engine::Bytes& bytes);

    // --- the rules, for the screen and its tests
    // Spawn points 0..connections after SPAWN_POINT_SWAPS random swaps: the host takes
    // element 0, the i-th connection element i + 1.
    static std::vector<int> ShuffleSpawnPoints(int connections, engine::Random& random);
    static std::string ScoreTargetText(int scoreTarget);
    static std::string TimeLimitText(int timeLimitM);
    // What an auto-hosting host says when a client has joined: present players of the limit.
    static std::vector<std::string> JoinAnnouncement(int present, int limit);
    static bool AsksToStart(std::string_view line);

    const ChatLog& Chat() const { return m_chat; }
    bool IsHost() const;
    // This device hosts with auto-hosting on (as its check box was last frame).
    bool IsAutoHosting() const;
    bool Started() const { return m_started; }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void registerCalls();
    void onPlayerConnected(int player);
    void onPlayerDisconnected(int player);
    // Lines added here only, after the local name line, in white.
    void AnnounceLocally(std::initializer_list<std::string_view> lines);
    void UpdateLightweightSwitch();
    void UpdateStatusLabels();
    void UpdateRoster();
    void UpdateEmptyMatch(float dt);
    void UpdateAutoHosting(float dt);
    void UpdateAutomation();
    void EnterMatch();
    void Report(const std::string& line) const;
    // Asks every device for its player and notes who has yet to answer.
    void RequestNames(engine::NetworkView& v);
    // The host's AI pilots in the roster: local index 1 up to as many as the AI setting asks
    // and (when they give way) the player limit leaves beside the people; the others hear of
    // each pilot that comes or goes. reportReturns: a pilot that comes back is reported.
    void FitAiPilots(bool reportReturns);
    bool EveryoneAnswered() const;
    // The name and colour this device's player is known by.
    void MyPilot(std::string& name, int& color) const;
    void RefreshMyName();

    ChatLog m_chat;
    std::string m_myNameColorCoded;
    std::string m_lastSpeaker;  // the name line before the text lines, for the report
    float m_emptyMatchTimerS = 0.0f;
    bool m_skip1stUpdate = true;
    int m_turnOnLightweightMode = 0;
    bool m_lightweightOld = false;
    bool m_aiOld = false;
    bool m_started = false;
    std::vector<int> m_unanswered;  // clients yet to answer the last name request
    bool m_playPending = false;
    float m_wakeUpS = 0.0f;
    float m_playPendingS = 0.0f;
};

class scriptWaitScreenButtons : public engine::Component {
public:
    explicit scriptWaitScreenButtons(int iD = scriptWaitScreenManager::BUTTON_NONE) : m_iD(iD) {}
    int m_iD;

protected:
    void awake() override;
};
