/*
 * Runs the lobby between hosting or joining and the match. The host owns the match data, its AI
 * pilots and the start, while each device announces its own pilot by remote call, and the roster
 * in scriptMatchData grows from these announcements. awake sets up events, the call filter and the
 * calls, start fills the screen, and update drives labels, timers and the host's switches. Every
 * start goes through ButtonPressed: the host first waits for missing answers, hands out spawn
 * points and enters the match, and each client follows on the host's call.
 */
#include "screens/script_wait_screen_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "common/script_misc.h"
#include "core/match_data_message.h"
#include "core/rpc_args.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/net/network.h"
#include "engine/net/network_events.h"
#include "engine/render/camera.h"
#include "engine/render/color_markup.h"
#include "engine/render/renderer.h"
#include "engine/ui/check_box.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "engine/ui/utf8.h"
#include "net/script_lan_sniffer.h"
#include "net/script_network_manager.h"
#include "players/script_player_profiles.h"
#include "players/script_save_game_manager.h"
#include "presentation/script_background_manager.h"
#include "presentation/script_bgm_manager.h"
#include "presentation/script_lightweight_mode_manager.h"
#include "presentation/script_sfx_manager.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "screens/script_server_screen_host_a_game_manager.h"

using Manager = scriptWaitScreenManager;
using rpc_args::arg;

namespace {

// Several callers run every frame, so the object is touched only when its state differs. A missing
// object is accepted.
void setShown(engine::GameObject* o, bool shown) {
    if (o && o->activeSelf() != shown)
        o->setActive(shown);
}

void setText(engine::Label* l, std::string text) {
    if (l)
        l->setText(std::move(text));
}

// A player's name as the roster shows it: typed by a person somewhere, so without markup of
// its own, without control characters and of a sane length.
std::string cleanName(std::string_view name) {
    // The roster wraps the result in its own colour code, which markup left inside the name could
    // change or end early.
    std::string clean;
    engine::utf8::appendLimited(clean, engine::utf8::sanitize(engine::stripColorMarkup(name)),
                                MatchDataMessage::MAX_TEXT_BYTES / 4);
    return clean;
}

// Pilots whose profile was never set up still look different from each other.
constexpr int kPilotColors[8] = {0xFF3030, 0x30A0FF, 0x40E040, 0xFFD020,
                                 0xE040E0, 0x40E0E0, 0xFF9020, 0xC0C0C0};

std::string upper(std::string_view s) {
    std::string u(s);
    // toupper is defined only for values of unsigned char, and the bytes of a UTF-8 name can be
    // negative as plain char.
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

}  // namespace

// The manager is looked up at the click, so a button needs no reference to it and does nothing in
// a scene without one.
void scriptWaitScreenButtons::awake() {
    addMessageHandler("OnClick", [this](const engine::MessageArg&) {
        if (auto* m = engine().findComponent<scriptWaitScreenManager>())
            m->ButtonPressed(m_iD);
    });
}

// ---------------------------------------------------------------- rules

std::vector<int> Manager::ShuffleSpawnPoints(int connections, engine::Random& random) {
    // There is one point for each client and one for the host: 3 connections give the points 0 to
    // 3. Swapping only reorders them, so no two players ever get the same one. The upper bound n +
    // 1 has to be exclusive, because the last index is n.
    const int n = std::max(connections, 0);
    std::vector<int> points(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        points[static_cast<size_t>(i)] = i;
    for (int k = 0; k < SPAWN_POINT_SWAPS; ++k) {
        const auto a = static_cast<size_t>(random.range(0, n + 1));
        const auto b = static_cast<size_t>(random.range(0, n + 1));
        std::swap(points[a], points[b]);
    }
    return points;
}

std::string Manager::ScoreTargetText(int scoreTarget) {
    return scoreTarget <= 0 ? "OFF" : std::to_string(scoreTarget);
}

std::string Manager::TimeLimitText(int timeLimitM) {
    return timeLimitM <= 0 ? "OFF" : std::to_string(timeLimitM) + "min";
}

// The number present includes the host. With 2 of 4 the two lines tell how many are there and how
// to start early; from 4 of 4 on there is only the line that the match begins.
std::vector<std::string> Manager::JoinAnnouncement(int present, int limit) {
    if (present < limit)
        return {std::to_string(present) + " of " + std::to_string(limit) + " players present",
                "Say \"GOGO\" to start right now"};
    return {std::string(LETS_BEGIN)};
}

// The word counts anywhere in the line and in any letter case. As the line is turned into
// capitals, START_WORD itself has to be written in capitals.
bool Manager::AsksToStart(std::string_view line) {
    return upper(line).find(START_WORD) != std::string::npos;
}

// An invalid slot gives the encoding of an empty level and not a read outside the level table.
engine::Bytes Manager::GetLevelDataAsByteArray(int slot) {
    if (!scriptMatchData::IsValidSlot(slot))
        return MatchDataMessage::LevelStringToBytes("");
    return MatchDataMessage::LevelStringToBytes(scriptMatchData::sm_levelData[static_cast<size_t>(slot)]);
}

std::string Manager::ConvertLevelDataByteArrayToString(const engine::Bytes& bytes) {
    return MatchDataMessage::BytesToLevelString(bytes);
}

// m_aiOld is the state that UpdateAutoHosting last worked through, so this turns true only after
// auto-hosting has been announced, not at the moment the box is ticked.
bool Manager::IsAutoHosting() const {
    return IsHost() && m_aiOld;
}

bool Manager::IsHost() const {
    const engine::Network* n = network();
    return n && n->isServer();
}

// ---------------------------------------------------------------- lifecycle

void Manager::awake() {
    if (engine::Network* n = network()) {
        n->addEventListener(*this);
        // The server checks every client's call before it runs or goes on; the lobby's own
        // calls are in the same table as the match's.
        n->setRpcFilter([](engine::NetworkPlayer sender, std::string_view name, const engine::NetArgs& args) {
            return scriptGameController::IsCallAllowed(name, args, sender);
        });
    }
    if (!IsHost()) {
        // A client's roster is the host's, announced anew on every joining: it starts empty
        // here, before the first announcement can arrive.
        scriptMatchData::ResetPlayerList();
    }
    // The join screen held the host's calls back until this lobby was there to take them.
    if (engine::Network* n = network())
        n->setMessageQueueRunning(true);
    addMessageHandler(engine::net_events::kPlayerConnected, [this](const engine::MessageArg& a) {
        if (const int* p = std::get_if<int>(&a))
            onPlayerConnected(*p);
    });
    addMessageHandler(engine::net_events::kPlayerDisconnected, [this](const engine::MessageArg& a) {
        if (const int* p = std::get_if<int>(&a))
            onPlayerDisconnected(*p);
    });
    addMessageHandler(engine::net_events::kDisconnectedFromServer, [this](const engine::MessageArg&) {
        // Once the match has been entered its scene is on the way, and loading the join screen
        // here would replace it.
        if (m_started)
            return;
        Report("LOBBY LOST THE HOST");
        sm_goBack = GO_BACK_TO_LOOK_FOR_A_GAME;
        engine().loadScene(SceneNames::LOOK_FOR_A_GAME);
    });
    // Escape or B leaves as EXIT does, except while the headless switch is on: then they wake
    // the screen up.
    addMessageHandler("OnCancel", [this](const engine::MessageArg&) {
        // The box alone does not tell enough: m_turnOnLightweightMode covers the frames before the
        // mode takes effect, and m_wakeUpS the moment after the same Escape has already unticked
        // the box.
        const bool headless = m_lightweightCheckBox && m_lightweightCheckBox->value();
        if (!headless && m_turnOnLightweightMode == 0 && m_wakeUpS <= 0.0f && !m_started)
            ButtonPressed(BUTTON_BACK);
    });
    addMessageHandler("OnMessageNewChatLine", [this](const engine::MessageArg& a) {
        if (const std::string* text = std::get_if<std::string>(&a))
            OnMessageNewChatLine(*text);
    });
    registerCalls();
}

void Manager::onDestroy() {
    // The listener was registered as a reference to this object, so it has to be withdrawn before
    // the object is gone.
    if (engine::Network* n = network())
        n->removeEventListener(*this);
}

void Manager::start() {
    sm_aiStartTimerS = AI_START_SECONDS;
    const bool host = IsHost();
    // Auto-hosting is offered to a host whose first pilot is flown by the AI.
    if (host && PlayTypeSelectionState::IsLocalPlayerAIControlled(0)) {
        // The boxes take their positions from the sm_ values, and on a host UpdateAutoHosting and
        // update write the boxes back into these values every frame.
        if (auto* c = m_aiHostCheckBox.get())
            c->setValue(sm_aiControlledHost, false);
        if (auto* c = m_lightweightCheckBox.get())
            c->setValue(sm_lightweightMode, false);
    } else {
        // Hiding the windows also disables the switches: the later checks want a ticked box in an
        // active window. A host who flies the first pilot in person therefore never runs headless
        // or auto-hosts.
        setShown(m_aiHostWindow.get(), false);
        setShown(m_lightweightWindow.get(), false);
        sm_aiControlledHost = false;
        sm_lightweightMode = false;
    }
    if (host) {
        // The host's AI opponents are in the roster from the start of every lobby.
        FitAiPilots(false);
    }
    auto* exitControl = m_exitButton ? m_exitButton->getComponent<engine::Control>() : nullptr;
    auto* playControl = m_playButton ? m_playButton->getComponent<engine::Control>() : nullptr;
    if (host) {
        // The host gets its own request too and answers it like a client, which is how its own
        // pilot enters the roster.
        if (engine::NetworkView* v = networkView())
            RequestNames(*v);
        if (exitControl && playControl) {
            exitControl->setNeighbour(engine::NavDirection::Right, playControl);
            playControl->setNeighbour(engine::NavDirection::Left, exitControl);
        }
        UpdateShownMatchInfo();
    } else {
        // A client has no play button to move to, so the exit button loses that neighbour. The
        // question marks stand until RPCMatchData arrives.
        if (exitControl)
            exitControl->setNeighbour(engine::NavDirection::Right, nullptr);
        setText(m_matchNameLabel.get(), "???");
        setText(m_scoreTargetLabel.get(), "?");
        setText(m_timeLimitLabel.get(), "?");
        setText(m_levelsLabel.get(), "?");
    }
    RefreshMyName();
    m_chat.Clear();
    setText(m_chatLabel.get(), m_chat.Text());
    setShown(m_playButton.get(), host);
    setShown(m_lightweightInfoBox.get(), false);
    // Both switches count as off before the first frame: one that starts ticked announces
    // itself and takes effect.
    m_lightweightOld = false;
    m_aiOld = false;
}

// ---------------------------------------------------------------- calls

namespace {

// Announcements arrive in a different order on each device: the roster is kept in one order
// everywhere (by device, then pilot), so ties are listed alike.
void SortRoster() {
    scriptMatchData::GetPlayerList().sort([](const scriptRemotePlayer& x, const scriptRemotePlayer& y) {
        // The identifiers are compared as numbers: as text, "10" would come before "9".
        const long xi = std::strtol(x.m_iD.c_str(), nullptr, 10),
                   yi = std::strtol(y.m_iD.c_str(), nullptr, 10);
        return xi != yi ? xi < yi : x.m_localPlayerIndex < y.m_localPlayerIndex;
    });
}

}  // namespace

void Manager::registerCalls() {
    // Only the host hands out the match, asks for names, removes players and starts.
    const auto fromHost = [this](const engine::RpcInfo& info) {
        return info.sender == engine::kServerPlayer && !IsHost();
    };
    registerRpc("RPCSendNameAndID", [this](const engine::NetArgs&, const engine::RpcInfo& info) {
        // Unlike fromHost this lets the host's own request through on the host, which has to
        // announce its pilot as well.
        if (info.sender != engine::kServerPlayer)
            return;
        CallRPCWithMyDetails("RPCJoinedGame");
    });
    registerRpc("RPCJoinedGame", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* name = arg<std::string>(a, 0);
        const auto* country = arg<std::string>(a, 1);
        const auto* iD = arg<std::string>(a, 2);
        const auto* localIndex = arg<int32_t>(a, 3);
        const auto* deaths = arg<int32_t>(a, 4);
        const auto* suicides = arg<int32_t>(a, 5);
        const auto* kills = arg<int32_t>(a, 6);
        const auto* playTimeS = arg<float>(a, 7);
        const auto* color = arg<int32_t>(a, 8);
        // An argument that cannot be read drops the whole announcement, so the roster never gets a
        // half-filled entry.
        if (!name || !country || !iD || !localIndex || !deaths || !suicides || !kills || !playTimeS || !color)
            return;
        // A device announces only itself: one that names another would take its place. A
        // client has one pilot; only the host announces more (its AI pilots).
        if (*iD != info.sender.toString() || (info.sender != engine::kServerPlayer && *localIndex != 0)) {
            scriptMisc::DebugLog("scriptWaitScreenManager: RPCJoinedGame for " + *iD + " from " +
                                 info.sender.toString() + " dropped");
            return;
        }
        const std::string shown = cleanName(*name);
        // Looked up before the entry is added. Every newcomer makes all devices announce
        // themselves again, and only a first announcement is to be reported as a joining.
        bool known = false;
        for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList())
            known = known || (p.m_iD == *iD && p.m_localPlayerIndex == *localIndex);
        scriptMatchData::AddRemotePlayer(shown, cleanName(*country), *iD, *localIndex, *deaths, *suicides,
                                         *kills, *playTimeS, *color & 0xFFFFFF);
        // The announcement is the player's own word on its looks, also for an entry already there.
        if (scriptRemotePlayer* entry = scriptMatchData::GetPlayerWithID(*iD, *localIndex))
            entry->m_color = *color & 0xFFFFFF;
        SortRoster();
        // Index 0 is the device's own pilot, so its announcement is the answer that
        // EveryoneAnswered waits for. Announcements of AI pilots, from index 1 up, do not count.
        if (*localIndex == 0)
            m_unanswered.erase(std::remove(m_unanswered.begin(), m_unanswered.end(), info.sender.id),
                               m_unanswered.end());
        if (!known && network() && *iD != network()->player().toString())
            Report("LOBBY JOINED " + shown + " (" + *iD + ")");
    });
    registerRpc("RPCMatchData", [this, fromHost](const engine::NetArgs& a, const engine::RpcInfo& info) {
        if (!fromHost(info))
            return;
        // The labels change only when the data was accepted; otherwise they keep what they showed.
        if (ROVOD_ReceiveMatchDataArgs(a))
            UpdateShownMatchInfo();
    });
    registerRpc("RPCChatLine", [this](const engine::NetArgs& a, const engine::RpcInfo&) {
        const auto* text = arg<std::string>(a, 0);
        if (!text)
            return;
        // The line is cleaned again on arrival, because what the sending device did to it cannot
        // be known here.
        const std::string line = SanitizeChatLine(*text);
        AddLine(line);
        // Only the auto-host itself starts on a word from someone else.
        if (IsAutoHosting() && AsksToStart(line) && !m_aiStartMatch) {
            // The flag makes the request count once and lets UpdateAutoHosting count down although
            // the lobby is not full.
            m_aiStartMatch = true;
            OnMessageNewChatLine(std::string(LETS_BEGIN));
        }
    });
    registerRpc("RPCLeftGame", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* name = arg<std::string>(a, 0);
        const auto* iD = arg<std::string>(a, 1);
        const auto* localIndex = arg<int32_t>(a, 2);
        if (info.sender != engine::kServerPlayer || !name || !iD || !localIndex)
            return;
        const scriptRemotePlayer* p = nullptr;
        for (const scriptRemotePlayer& q : scriptMatchData::GetPlayerList())
            if (q.m_iD == *iD && q.m_localPlayerIndex == *localIndex)
                p = &q;
        if (p)
            Report("LOBBY LEFT " + p->m_name + " (" + *iD + ")");
        scriptMatchData::RemoveRemotePlayer(*name, *iD, *localIndex);
    });
    registerRpc("RPCStartGame", [this, fromHost](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* spawnPoint = arg<int32_t>(a, 0);
        if (!fromHost(info) || !spawnPoint)
            return;
        sm_spawnPointID = *spawnPoint;
        // On a client this goes straight to EnterMatch, since the waiting and the handing out of
        // spawn points are the host's part. The spawn point has to be stored before.
        ButtonPressed(BUTTON_PLAY);
    });
}

// Announces this device's pilot as index 0 to everyone, itself included, so that its own roster
// fills in the same way as the others'. The last figure of the profile is not sent. Nothing goes
// out without a network or a view.
void Manager::CallRPCWithMyDetails(std::string_view rpcName) {
    engine::NetworkView* v = networkView();
    engine::Network* n = network();
    if (!v || !n)
        return;
    const int profile = PlayTypeSelectionState::sm_profileID1;
    int deaths = 0, suicides = 0, kills = 0, ignored = 0;
    float playTimeS = 0.0f;
    scriptPlayerProfiles::GetPlayerDSKPC(profile, deaths, suicides, kills, playTimeS, ignored);
    std::string name;
    int color = 0;
    MyPilot(name, color);
    const std::string myId = n->player().toString();
    v->rpc(rpcName, engine::RpcMode::All, name, scriptNetworkManager::ROVOD_sm_countryCode, myId, int32_t{0},
           int32_t{deaths}, int32_t{suicides}, int32_t{kills}, playTimeS, int32_t{color});
    // The host's AI pilots are players of its device too.
    if (!IsHost())
        return;
    // The AI pilots are copied first because the calls below also go to this device, where
    // RPCJoinedGame adds to the roster and sorts it; a loop over the list itself could be
    // disturbed by that.
    std::vector<scriptRemotePlayer> aiPilots;
    for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList())
        if (p.m_iD == myId && p.m_localPlayerIndex > 0)
            aiPilots.push_back(p);
    for (const scriptRemotePlayer& p : aiPilots)
        v->rpc(rpcName, engine::RpcMode::All, p.m_name, p.m_countryCode, myId, int32_t{p.m_localPlayerIndex},
               int32_t{0}, int32_t{0}, int32_t{0}, 0.0f, int32_t{p.m_color});
}

// A profile that was never set up gets its name and colour from the network id: id 2 becomes
// "PLAYER 3" with 0x40E040, and id 9 wraps round to the colour at index 1. A negative id uses the
// first colour. Without a network the host's id stands in. A named profile whose colour is white
// keeps its name and gets only the colour.
void Manager::MyPilot(std::string& name, int& color) const {
    const int profile = PlayTypeSelectionState::sm_profileID1;
    name = scriptPlayerProfiles::GetPlayerName(profile);
    color = scriptPlayerProfiles::GetPlayerColor(profile);
    const engine::NetworkPlayer me = network() ? network()->player() : engine::kServerPlayer;
    if (scriptPlayerProfiles::IsFreeProfile(profile))
        name = "PLAYER " + std::to_string(me.id + 1);
    // White is what a profile has until its player picks a colour: pilots of such profiles
    // still look different from each other.
    if (scriptPlayerProfiles::IsFreeProfile(profile) || (color & 0xFFFFFF) == 0xFFFFFF)
        color = kPilotColors[static_cast<size_t>(std::max(me.id, 0)) % std::size(kPilotColors)];
}

// Everyone connected has to answer anew, including those who answered an earlier request. The list
// is filled before the call goes out, because the answers take ids off it.
void Manager::RequestNames(engine::NetworkView& v) {
    m_unanswered.clear();
    if (const engine::Network* n = network())
        for (const engine::NetworkPlayer& p : n->connections())
            m_unanswered.push_back(p.id);
    v.rpc("RPCSendNameAndID", engine::RpcMode::All);
}

// Only an id that is both unanswered and still connected holds up the start. If 3 never answered
// but has left, a list holding just 3 counts as complete.
bool Manager::EveryoneAnswered() const {
    const engine::Network* n = network();
    if (!n)
        return true;
    for (int id : m_unanswered)
        for (const engine::NetworkPlayer& p : n->connections())
            if (p.id == id)
                return false;  // still connected, still silent
    return true;
}

void Manager::RefreshMyName() {
    // A client learns its network identity, and with it its pilot's colour, once connected.
    std::string name;
    int color = 0;
    MyPilot(name, color);
    m_myNameColorCoded = scriptMisc::ColorCodeString(cleanName(name), color);
}

// The newcomer alone gets the match data, while the name request goes to all, since everyone has
// to hear of the newcomer and the newcomer of everyone. The chat announcement comes last.
void Manager::onPlayerConnected(int player) {
    if (!IsHost())
        return;
    const engine::NetworkPlayer p{player};
    scriptMisc::DebugLog("Player " + p.toString() + " has joined the game");
    engine::NetworkView* v = networkView();
    if (!v)
        return;
    const engine::NetArgs matchData = ROVOD_MakeMatchDataArgs();
    v->rpc("RPCMatchData", p, std::span<const engine::NetValue>(matchData));
    FitAiPilots(false);  // before the names, so that the newcomer never hears of a pilot that left
    RequestNames(*v);
    if (IsAutoHosting()) {
        // The host is not among its own connections, hence the added one.
        const int present = static_cast<int>(network()->connections().size()) + 1;
        for (const std::string& line : JoinAnnouncement(present, scriptMatchData::sm_maxPlayers))
            OnMessageNewChatLine(line);
    }
}

void Manager::onPlayerDisconnected(int player) {
    engine::Network* n = network();
    if (!IsHost() || !n)
        return;
    const engine::NetworkPlayer p{player};
    // The leaving player's calls and objects are cleared before the departure is announced. That
    // call is buffered, so it also reaches those who join later, and it goes to the host too,
    // whose handler takes the player out of the roster.
    n->removeRpcs(p);
    n->destroyPlayerObjects(p);
    if (engine::NetworkView* v = networkView())
        v->rpc("RPCLeftGame", engine::RpcMode::AllBuffered, std::string("???"), p.toString(), int32_t{0});
    FitAiPilots(true);
}

// Brings the host's AI pilots in line with the places left, and does nothing on a client. With 3
// bots wanted, 4 places and 2 people, min(3, 4 - 2) leaves 2 pilots, so the one with index 3 goes.
// When people leave again, the missing indices are filled up. The parameter decides only whether
// an added pilot is reported.
void Manager::FitAiPilots(bool reportReturns) {
    engine::Network* n = network();
    if (!n || !IsHost())
        return;
    const std::string me = n->player().toString();
    int wanted = PlayTypeSelectionState::sm_aiBotsCount;
    if (sm_aiPilotsGiveWay) {
        const int people = static_cast<int>(n->connections().size()) + 1;
        wanted = std::min(wanted, scriptMatchData::sm_maxPlayers - people);
    }
    // More people than places would make the number negative; the clamp turns that into no AI
    // pilots.
    wanted = std::clamp(wanted, 0, PlayTypeSelectionState::MAX_AI_BOTS);
    engine::NetworkView* v = networkView();
    // The highest local index leaves first, so the pilots left are still 1 up to their number.
    for (int k = PlayTypeSelectionState::MAX_AI_BOTS; k > wanted; --k) {
        const scriptRemotePlayer* p = scriptMatchData::GetPlayerWithID(me, k);
        if (!p)
            continue;
        // The name is copied because the entry it belongs to is removed before the name is sent.
        const std::string name = p->m_name;
        Report("LOBBY AI PILOT " + name + " MAKES ROOM");
        scriptMatchData::RemoveRemotePlayer(name, me, k);
        // The host's roster has just been changed directly, so only the other devices need the
        // call.
        if (v)
            v->rpc("RPCLeftGame", engine::RpcMode::Others, name, me, int32_t{k});
    }
    for (int k = 1; k <= wanted; ++k) {
        // Pilots already in the roster are left alone, so calling this again without a change adds
        // nothing. Index 0 is never touched: it is the host's first pilot.
        if (scriptMatchData::GetPlayerWithID(me, k) || !PlayTypeSelectionState::IsLocalPlayerAIControlled(k))
            continue;
        const int number = PlayTypeSelectionState::GetProfileIndexForLocalPlayer(k);
        const std::string name = scriptPlayerProfiles::GetPlayerName(number);
        const int color = scriptPlayerProfiles::GetPlayerColor(number);
        scriptMatchData::AddRemotePlayer(name, "", me, k, 0, 0, 0, 0.0f, color);
        SortRoster();
        if (reportReturns)
            Report("LOBBY AI PILOT " + name + " IS BACK");
        if (v)
            v->rpc("RPCJoinedGame", engine::RpcMode::Others, name, std::string(), me, int32_t{k}, int32_t{0},
                   int32_t{0}, int32_t{0}, 0.0f, int32_t{color});
    }
}

// ---------------------------------------------------------------- chat

void Manager::OnMessageNewChatLine(const std::string& text) {
    // The input field is emptied first, so it is cleared even when nothing is left of the text and
    // nothing is sent.
    if (auto* in = m_chatInput.get())
        in->setText("");
    const std::string line = SanitizeChatLine(text);
    if (line.empty())
        return;
    RefreshMyName();
    // A message is two lines, the speaker in angle brackets and then the text. The order matters,
    // because AddLine on each device gives a text line to the speaker it saw last.
    const std::string nameLine = "<" + m_myNameColorCoded + ">";
    AddLine(nameLine);
    SendChatLineToOthers(nameLine);
    AddLine(line);
    SendChatLineToOthers(line);
}

void Manager::AddLine(const std::string& text) {
    m_chat.AddLine(text);
    setText(m_chatLabel.get(), m_chat.Text());
    // A server admin reads "CHAT name: text", one line per text line.
    const std::string plain = engine::stripColorMarkup(text);
    // A line wholly in angle brackets is remembered as the speaker and not reported itself:
    // "<PLAYER 2>" followed by "hi" is reported as "LOBBY CHAT PLAYER 2: hi".
    if (plain.size() >= 2 && plain.front() == '<' && plain.back() == '>')
        m_lastSpeaker = plain.substr(1, plain.size() - 2);
    else
        Report("LOBBY CHAT " + (m_lastSpeaker.empty() ? std::string() : m_lastSpeaker + ": ") + plain);
}

void Manager::SendChatLineToOthers(const std::string& text) {
    if (engine::NetworkView* v = networkView())
        v->rpc("RPCChatLine", engine::RpcMode::Others, text);
}

// Shows the lines as if this player had said them, but only on this device: nothing is sent to the
// others.
void Manager::AnnounceLocally(std::initializer_list<std::string_view> lines) {
    RefreshMyName();
    AddLine("<" + m_myNameColorCoded + ">");
    for (std::string_view l : lines)
        AddLine(scriptMisc::ColorCodeString(l, COLOR_WHITE));
}

// ---------------------------------------------------------------- match information

void Manager::UpdateShownMatchInfo() {
    setText(m_matchNameLabel.get(), scriptMatchData::sm_matchName);
    setText(m_scoreTargetLabel.get(), ScoreTargetText(scriptMatchData::sm_scoreTarget));
    setText(m_timeLimitLabel.get(), TimeLimitText(scriptMatchData::sm_timeLimitM));
    setText(m_levelsLabel.get(), std::to_string(scriptMatchData::GetLevelCount()));
}

// ---------------------------------------------------------------- headless mode

void Manager::ToggleLightweightMode(bool enabled) {
    // These flags belong to the classes and not to this screen, so the setting still holds after
    // the lobby's scene has gone. Only the cameras listed in m_cameras are switched here.
    scriptBGMManager::sm_lightweightMode = enabled;
    scriptSFXManager::sm_lightweightMode = enabled;
    scriptLightweightModeManager::sm_lightweightMode = enabled;
    for (const engine::Ref<engine::GameObject>& o : m_cameras)
        if (engine::GameObject* cam = o.get())
            if (auto* c = cam->getComponent<engine::Camera>())
                c->setEnabled(!enabled);
    if (enabled) {
        scriptBGMManager::PauseMusic();
        if (auto* d = engine().service<engine::Device>())
            d->setTargetFrameRate(LIGHTWEIGHT_FRAME_RATE);
        if (auto* r = engine().service<engine::Renderer>())
            r->setVsync(false);
        for (scriptBackgroundManager* b : scriptBackgroundManager::sm_instances)
            b->Pause();
    } else {
        scriptBGMManager::ResumeMusic();
        // Vertical sync returns to the player's setting and is not simply turned on.
        RestoreFPS();
        for (scriptBackgroundManager* b : scriptBackgroundManager::sm_instances)
            b->UnPause();
    }
}

void Manager::RestoreFPS() {
    if (auto* d = engine().service<engine::Device>())
        d->setTargetFrameRate(FRAME_RATE);
    if (auto* r = engine().service<engine::Renderer>())
        r->setVsync(scriptSaveGameManager::sm_vsync);
}

// ---------------------------------------------------------------- each frame

void Manager::update() {
    const float dt = engine().clock().deltaTime;
    // Counted down before UpdateLightweightSwitch, which may set it again, so the full time starts
    // from that key press.
    m_wakeUpS -= dt;
    UpdateLightweightSwitch();
    sm_versionInfoBoxTimerS -= dt;
    if (sm_versionInfoBoxTimerS <= 0.0f)
        setShown(m_versionInfoBox.get(), false);
    UpdateStatusLabels();
    UpdateRoster();
    // Both numbers leave out the host, the connections as well as their limit, so one is added to
    // each.
    if (IsHost())
        if (const engine::Network* n = network())
            scriptLANSniffer::ROVOD_UpdatePlayerCount(static_cast<int>(n->connections().size()) + 1,
                                                      n->maxConnections() + 1);
    // This can leave the lobby through the back button, which sets m_started; the check that
    // follows then ends the frame.
    UpdateEmptyMatch(dt);
    if (m_started)
        return;
    // A start that had to wait is pressed again once all have answered or the time is up.
    // ButtonPressed tests the same two conditions, so it does not put the start off a second time.
    if (m_playPending) {
        m_playPendingS += dt;
        if (EveryoneAnswered() || m_playPendingS >= PLAY_WAIT_SECONDS)
            ButtonPressed(BUTTON_PLAY);
        if (m_started)
            return;
    }
    if (m_skip1stUpdate) {
        m_skip1stUpdate = false;
        return;
    }
    // The switches are the host's: a client has neither window.
    if (!IsHost()) {
        UpdateAutomation();
        return;
    }
    // The window has to be active as well as the box ticked, because start hides the window where
    // the mode is not offered.
    const bool lightweight = m_lightweightCheckBox && m_lightweightCheckBox->value() && m_lightweightWindow &&
                             m_lightweightWindow->activeSelf();
    if (lightweight) {
        sm_lightweightMode = true;
        if (!m_lightweightOld) {
            AnnounceLocally({"NOW WE DON'T PLAY AUDIO", "OR RENDER GRAPHICS IN-GAME..."});
            // The mode takes effect only some frames later, so the announcement and the
            // information box can still be drawn before the cameras are turned off.
            m_turnOnLightweightMode = LIGHTWEIGHT_SWITCH_FRAMES;
            setShown(m_lightweightInfoBox.get(), true);
        }
    } else {
        sm_lightweightMode = false;
        if (m_lightweightOld) {
            AnnounceLocally({"NOW WE PLAY AUDIO AND", "RENDER GRAPHICS IN-GAME..."});
            ToggleLightweightMode(false);
            setShown(m_lightweightInfoBox.get(), false);
        }
    }
    UpdateAutoHosting(dt);
    // Kept for the next frame: the announcements above go out only when this and the current state
    // differ.
    m_lightweightOld = sm_lightweightMode;
    UpdateAutomation();
}

void Manager::UpdateLightweightSwitch() {
    if (m_turnOnLightweightMode > 0) {
        // The mode is switched on in the frame in which the count reaches zero. Until then taps
        // are not looked at, so none can end the mode before it has begun.
        if (--m_turnOnLightweightMode == 0)
            ToggleLightweightMode(true);
        return;
    }
    const engine::Input* input = engine().service<engine::Input>();
    if (!input || !m_lightweightCheckBox)
        return;
    // A touch counts only as a single finger in the frame it lands, so a finger left resting on
    // the screen does not wake it.
    const bool tap = input->getKeyDown(engine::KeyCode::Escape) || input->getMouseButtonDown(0) ||
                     (input->touchCount() == 1 && input->touch(0).phase == engine::TouchPhase::Began);
    if (tap && m_lightweightCheckBox->value()) {
        // Only the box is changed here. Later update finds it off while m_lightweightOld is still
        // set, and that brings back sound, cameras and frame rate.
        m_lightweightCheckBox->setValue(false);
        m_wakeUpS = WAKE_UP_SECONDS;  // the Escape that woke the screen does not leave it too
    }
}

void Manager::UpdateStatusLabels() {
    if (!scriptSaveGameManager::sm_showNetStatus) {
        setText(m_networkLabel.get(), "");
        setText(m_addressLabel.get(), "");
        return;
    }
    setText(m_networkLabel.get(), "NETWORK: " + scriptNetworkManager::sm_testMessage);
    // The device does not learn its address from outside; the port is what a joiner needs.
    std::string address = "MY IP = ?";
    if (IsHost())
        address += ":" + std::to_string(scriptNetworkManager::ROVOD_sm_serverPort);
    setText(m_addressLabel.get(), address);
}

void Manager::UpdateRoster() {
    std::string names, scores;
    for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList()) {
        // The line break goes into both texts before every entry but the first, so that each score
        // stands beside its name.
        if (!names.empty()) {
            names += '\n';
            scores += '\n';
        }
        names += scriptMisc::ColorCodeString(p.m_name, p.m_color);
        scores += std::to_string(p.m_score);
    }
    setText(m_namesLabel.get(), names);
    setText(m_scoresLabel.get(), scores);
}

// The roster is empty until the first announcement arrives, so the note waits for
// EMPTY_MATCH_SECONDS. Any entry starts the time again and hides both notes. An auto-host does not
// stay with the note but goes back by itself; the passthrough flag is set before it leaves, so
// that the next screen can find it.
void Manager::UpdateEmptyMatch(float dt) {
    if (!scriptMatchData::GetPlayerList().empty()) {
        m_emptyMatchTimerS = 0.0f;
        setShown(m_emptyMatchNoteHost.get(), false);
        setShown(m_emptyMatchNoteClient.get(), false);
        return;
    }
    m_emptyMatchTimerS += dt;
    if (m_emptyMatchTimerS <= EMPTY_MATCH_SECONDS)
        return;
    setShown(IsHost() ? m_emptyMatchNoteHost.get() : m_emptyMatchNoteClient.get(), true);
    if (IsAutoHosting() && !m_started) {
        scriptServerScreenHostAGameManager::sm_aiHostPassthrough = true;
        ButtonPressed(BUTTON_BACK);
    }
}

void Manager::UpdateAutoHosting(float dt) {
    const bool on =
        m_aiHostCheckBox && m_aiHostCheckBox->value() && m_aiHostWindow && m_aiHostWindow->activeSelf();
    if (!on) {
        // While the switch is off the countdown is kept at its full length, so switching on begins
        // with the whole time.
        sm_aiControlledHost = false;
        sm_aiStartTimerS = AI_START_SECONDS;
        if (m_aiOld)
            AnnounceLocally({"MATCH AUTO HOSTING IS OFF."});
        m_aiOld = false;
        return;
    }
    sm_aiControlledHost = true;
    if (!m_aiOld)
        AnnounceLocally({"MATCH AUTO HOSTING IS ON,", "SIT BACK AND RELAX.", "WAITING FOR PLAYERS..."});
    m_aiOld = true;
    // A roster filled by the host's own AI pilots is nobody to play with: an empty match is
    // never started.
    if (network()->connections().empty()) {
        sm_aiStartTimerS = AI_START_SECONDS;
        return;
    }
    const bool full =
        static_cast<int>(scriptMatchData::GetPlayerList().size()) >= scriptMatchData::sm_maxPlayers &&
        network() && !network()->connections().empty();
    // The countdown needs a full roster, in which AI pilots count, or the word from a player. If
    // someone leaves a full lobby before that word was given, the time goes back to its start.
    if (!full && !m_aiStartMatch) {
        sm_aiStartTimerS = AI_START_SECONDS;
        return;
    }
    const float before = sm_aiStartTimerS;
    sm_aiStartTimerS -= dt;
    // A line goes out each time the timer passes a multiple of five. From 10.01 to 9.99 the whole
    // parts change from 2 to 1 and the text says 10s. Passing zero gives no line, since -0.01 / 5
    // also truncates to 0.
    if (static_cast<int>(before / 5.0f) != static_cast<int>(sm_aiStartTimerS / 5.0f))
        OnMessageNewChatLine("Match will begin in " + std::to_string(static_cast<int>(before)) + "s");
    if (sm_aiStartTimerS <= 0.0f)
        ButtonPressed(BUTTON_PLAY);
}

void Manager::UpdateAutomation() {
    // The service is optional; without it the lobby waits for its buttons and switches alone.
    LobbyAutomation* automation = engine().service<LobbyAutomation>();
    if (!automation || m_started)
        return;
    if (!automation->say.empty() && !automation->said) {
        // A client speaks once its host has told it the match, so the host hears it.
        if (IsHost() || scriptMatchData::GetPlayerWithID(network()->player().toString(), 0)) {
            // Marked before sending, so the line is said once however often this runs.
            automation->said = true;
            OnMessageNewChatLine(automation->say);
        }
    }
    if (IsHost() && automation->startWithClients > 0) {
        // Everyone connected has announced a pilot, and enough are in.
        const engine::Network* n = network();
        // IsHost has already shown that there is a network, so the pointer can be used. A
        // connection alone is not enough: a client still loading its lobby has no roster entry
        // yet, and the start waits for it.
        bool everyone = static_cast<int>(n->connections().size()) >= automation->startWithClients;
        for (const engine::NetworkPlayer& p : n->connections()) {
            bool announced = false;
            for (const scriptRemotePlayer& q : scriptMatchData::GetPlayerList())
                announced = announced || q.m_iD == p.toString();
            everyone = everyone && announced;
        }
        if (everyone)
            ButtonPressed(BUTTON_PLAY);
    }
}

// ---------------------------------------------------------------- buttons

void Manager::ButtonPressed(int iD) {
    // Any button ends the low frame rate of the headless mode; its sound and camera switches stay
    // as they are.
    RestoreFPS();
    switch (iD) {
        case BUTTON_PLAY: {
            // Several paths can press play, among them the waiting start, the countdown and the
            // automation, so a second press must not hand out spawn points again.
            if (m_started)
                return;
            engine::Network* n = network();
            // Every client first answers the last name request, so that each has heard every
            // other before the match starts (the answers pass through here to the others
            // before the start does). One that never answers holds the start up only a moment.
            if (IsHost() && !EveryoneAnswered() && m_playPendingS < PLAY_WAIT_SECONDS) {
                // Nothing is sent yet; update presses the button again when the answers are in or
                // the time has run out.
                m_playPending = true;
                return;
            }
            if (IsHost()) {
                // The announcing of the game ends first, so that nobody new is invited into a
                // match that is starting.
                scriptNetworkManager::ROVOD_EndBroadcastingGame();
                const std::vector<int> points =
                    ShuffleSpawnPoints(static_cast<int>(n->connections().size()), engine().random());
                // The host takes the first point and client i the point at i + 1. With two clients
                // and the order 2, 0, 1 the host gets 2 and the clients 0 and 1.
                sm_spawnPointID = points[0];
                engine::NetworkView* v = networkView();
                for (size_t i = 0; v && i < n->connections().size(); ++i)
                    v->rpc("RPCStartGame", n->connections()[i], int32_t{points[i + 1]});
                Report("MATCH STARTS WITH " + std::to_string(n->connections().size()) + " CLIENTS");
            }
            EnterMatch();
            break;
        }
        case BUTTON_BACK: {
            sm_aiControlledHost = false;
            scriptNetworkManager::ROVOD_Disconnect();
            // Only a lobby opened from the host screen has a server to shut down, and its local
            // broadcast is stopped only if the game was hosted in local mode.
            if (sm_goBack == GO_BACK_TO_HOST_A_GAME) {
                scriptNetworkManager::ROVOD_KillServer();
                if (scriptServerScreenHostAGameManager::sm_mode ==
                    scriptServerScreenHostAGameManager::MODE_LOCAL)
                    scriptLANSniffer::ROVOD_EndBroadcasting();
            }
            // Without the network manager (a lobby opened from the command line) the session
            // still ends here.
            if (engine::Network* n = network(); n && n->peerType() != engine::NetworkPeerType::Disconnected)
                n->disconnect();
            m_started = true;  // nothing more from this lobby
            engine().loadScene(sm_goBack == GO_BACK_TO_HOST_A_GAME ? SceneNames::HOST_A_GAME
                                                                   : SceneNames::LOOK_FOR_A_GAME);
            break;
        }
        default:
            scriptMisc::DebugLog("scriptWaitScreenManager::ButtonPressed() Unhandled button " +
                                 std::to_string(iD));
    }
}

void Manager::EnterMatch() {
    engine::Network* n = network();
    // Set first, as it stops the lobby's further work in update and turns a second start away. The
    // roster goes on into the match with its statistics cleared.
    m_started = true;
    if (LobbyAutomation* automation = engine().service<LobbyAutomation>())
        ++automation->matchesStarted;
    scriptMatchData::sm_networkPlayerToString = n ? n->player().toString() : engine::kServerPlayer.toString();
    scriptMatchData::ClearRemotePlayersStatistics();
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
    // Calls for the match wait while its scene loads.
    if (n)
        n->setMessageQueueRunning(false);
    scriptLoadingScreenManager::LoadThrough(engine(), SceneNames::IN_GAME);
}

void Manager::Report(const std::string& line) const {
    // Lines go only to the callback of the automation service and are dropped where the service or
    // its callback is not set.
    if (const LobbyAutomation* automation = engine().service<LobbyAutomation>();
        automation && automation->report)
        automation->report(line);
}
