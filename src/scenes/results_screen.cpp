/*
 * Closes a finished match, then builds and runs the screen that shows its outcome.
 * buildResultsScreenScene creates the manager, runs ROVOD_CloseMatch so that totals and order are
 * final, and lays out the table, the buttons and, after a network match, the chat. Clicks, the
 * cancel message and the auto-host timer meet in ButtonPressed, which leaves, plays the match
 * again or keeps its recording. Match and menu state is shared through statics of scriptMatchData,
 * PlayTypeSelectionState and WaitScreenState; sm_goBack among them must be set before GoBack reads
 * it.
 */
#include "scenes/results_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/script_misc.h"
#include "core/match_recorder.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/net/network.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "net/script_network_manager.h"
#include "players/script_player_profiles.h"
#include "players/script_save_game_manager.h"
#include "presentation/script_bgm_changer.h"
#include "scenes/menu_look.h"
#include "screens/play_type_selection_state.h"
#include "screens/results_table.h"
#include "screens/scene_names.h"
#include "screens/script_add_selection_color_to_buttons.h"
#include "screens/script_loading_screen_manager.h"
#include "screens/script_server_screen_host_a_game_manager.h"
#include "screens/wait_screen_state.h"

// Can run more than once for the same match. sm_visits counts every call, while sm_resultsCredited
// lets only the first one fold the last level into the totals and credit the profiles; a second
// pass would count the same kills and deaths twice.
void scriptResultsScreenManager::ROVOD_CloseMatch(engine::Engine& engine) {
    ++sm_visits;
    if (scriptMatchData::sm_resultsCredited) {
        // The same match again: the totals are already folded and credited; only the order.
        scriptMatchData::SortPlayersAccum();
        return;
    }
    scriptMatchData::sm_resultsCredited = true;
    // Has to come before the loop below, which credits the Accum fields.
    scriptMatchData::AccumulateStatistics();
    // A replay watched earns nobody anything: the match was credited when it was played.
    if (scriptGameController::sm_playback) {
        scriptMatchData::SortPlayersAccum();
        return;
    }
    for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList()) {
        // Several local pilots can carry this device's network id, so the loop goes on after a hit
        // and credits each one's own profile. For the AI check a negative local index is read as
        // slot 0: -1 becomes 0, while 2 stays 2.
        if (p.m_iD != scriptMatchData::sm_networkPlayerToString)
            continue;
        // A pilot the AI flew for a demo has not earned its profile anything.
        if (PlayTypeSelectionState::IsLocalMatch() &&
            p.m_localPlayerIndex < PlayTypeSelectionState::LOCAL_SLOTS &&
            *PlayTypeSelectionState::ProfileAI(std::max(0, p.m_localPlayerIndex)))
            continue;
        const int profile = PlayTypeSelectionState::GetProfileIndexForLocalPlayer(p.m_localPlayerIndex);
        scriptPlayerProfiles::AddMatchResults(profile, p.m_deathsAccum, p.m_suicidesAccum, p.m_killsAccum,
                                              scriptMatchData::sm_totalPlayTimeS);
        scriptPlayerProfiles::SendAnalytics(profile);
    }
    scriptPlayerProfiles::AccumulateUsageTimes();
    scriptPlayerProfiles::PostBestResultToLeaderboards();
    scriptMatchData::SortPlayersAccum();
    if (engine.service<engine::PreferenceStore>())
        scriptSaveGameManager::ROVOD_SaveGame(engine, false);
}

// The checks, and the restart of a closed local server, all come ahead of InitMatch, so after
// false the roster and totals still stand and ButtonPressed can fall back to Continue(). A local
// match with another machine connected is refused too.
bool scriptResultsScreenManager::ROVOD_PlayAgain(engine::Engine& engine) {
    engine::Network* network = engine.service<engine::Network>();
    if (!PlayTypeSelectionState::IsLocalMatch() || !network || network->isClient() ||
        !network->connections().empty())
        return false;
    // Leaving with the exit button closed the local server; a local match needs it back.
    if (!network->isServer() && network->initializeServer(0, scriptGameController::LOCAL_SERVER_PORT) !=
                                    engine::ConnectionError::None)
        return false;
    std::vector<scriptRemotePlayer> pilots(scriptMatchData::GetPlayerList().begin(),
                                           scriptMatchData::GetPlayerList().end());
    // Back in the order the pilots were added (local index order), as the first match had them.
    std::stable_sort(pilots.begin(), pilots.end(),
                     [](const scriptRemotePlayer& a, const scriptRemotePlayer& b) {
                         // Closing the match sorted the roster by score. With local indexes 2, 0,
                         // 1 from the winner down, it becomes 0, 1, 2 again; equal indexes keep
                         // their order because the sort is stable.
                         return a.m_localPlayerIndex < b.m_localPlayerIndex;
                     });
    // Like the pilots above, this device's id is copied before InitMatch and put back after it.
    // ROVOD_CloseMatch needs it to recognise the local pilots when the next match ends.
    const std::string me = scriptMatchData::sm_networkPlayerToString;
    scriptMatchData::InitMatch(true);
    scriptMatchData::sm_networkPlayerToString = me;
    for (const scriptRemotePlayer& p : pilots)
        scriptMatchData::AddRemotePlayer(p.m_name, p.m_countryCode, p.m_iD, p.m_localPlayerIndex, 0, 0, 0,
                                         0.0f, p.m_color);
    scriptMatchData::ClearRemotePlayersStatistics();
    scriptLoadingScreenManager::LoadThrough(engine, SceneNames::IN_GAME);
    return true;
}

// The manager is looked up at each click rather than stored, so the buttons do not depend on it
// being there when they wake. With no manager the click does nothing.
void scriptResultsScreenButtons::awake() {
    addMessageHandler("OnClick", [this](const engine::MessageArg&) {
        if (auto* m = engine().findComponent<scriptResultsScreenManager>())
            m->ButtonPressed(m_iD);
    });
}

void scriptResultsScreenManager::awake() {
    addMessageHandler("OnCancel", [this](const engine::MessageArg&) { ButtonPressed(BUTTON_CONTINUE); });
    addMessageHandler("OnMessageNewChatLine", [this](const engine::MessageArg& a) {
        if (const std::string* text = std::get_if<std::string>(&a))
            OnMessageNewChatLine(*text);
    });
    // The arguments come from another machine, so an empty list or a first argument that is not a
    // string is dropped, and the text is sanitised on arrival whatever the sender did. It goes to
    // AddLine and not to OnMessageNewChatLine, which would send it out again.
    registerRpc("RPCChatLine", [this](const engine::NetArgs& a, const engine::RpcInfo&) {
        if (const auto* text = a.empty() ? nullptr : std::get_if<std::string>(&a[0]))
            AddLine(SanitizeChatLine(*text));
    });
    const int profile = PlayTypeSelectionState::sm_profileID1;
    m_myNameColorCoded = scriptMisc::ColorCodeString(scriptPlayerProfiles::GetPlayerName(profile),
                                                     scriptPlayerProfiles::GetPlayerColor(profile));
}

// The field is emptied first, even when sanitising leaves nothing of the text. Name and text are
// separate lines, shown and sent in the same order; the empty check comes before both so that no
// name appears without text.
void scriptResultsScreenManager::OnMessageNewChatLine(const std::string& text) {
    if (engine::TextField* in = m_chatInput.get())
        in->setText("");
    const std::string line = SanitizeChatLine(text);
    if (line.empty())
        return;
    const std::string nameLine = "<" + m_myNameColorCoded + ">";
    AddLine(nameLine);
    SendChatLineToOthers(nameLine);
    AddLine(line);
    SendChatLineToOthers(line);
}

// The log keeps the text, and the label is rewritten whole from it. After a local match there is
// no label, and the line is only logged.
void scriptResultsScreenManager::AddLine(const std::string& text) {
    m_chat.AddLine(text);
    if (engine::Label* l = m_chatLabel.get())
        l->setText(m_chat.Text());
}

// Others leaves out this device, which adds the line itself through AddLine and would otherwise
// show it twice.
void scriptResultsScreenManager::SendChatLineToOthers(const std::string& text) {
    if (engine::NetworkView* v = networkView())
        v->rpc("RPCChatLine", engine::RpcMode::Others, text);
}

// The caller has to settle sm_goBack first: the host value opens the host screen, any other value
// the join screen.
void scriptResultsScreenManager::GoBack() {
    scriptNetworkManager::ROVOD_Disconnect();
    // Without the network manager (a match from the command line) the session still ends.
    if (engine::Network* n = engine().service<engine::Network>();
        n && n->peerType() != engine::NetworkPeerType::Disconnected)
        n->disconnect();
    engine().loadScene(WaitScreenState::sm_goBack == WaitScreenState::GO_BACK_TO_HOST_A_GAME
                           ? SceneNames::HOST_A_GAME
                           : SceneNames::LOOK_FOR_A_GAME);
}

void scriptResultsScreenManager::update() {
    // An auto-host says goodbye and hosts the next match by itself.
    if (AutoHosting()) {
        // Time counts only while AutoHosting() holds. Past 2 s the two farewell lines go out, once
        // because of m_goodbyeSaid, and past 4 s the host leaves, so the other players have about
        // two seconds to read them before the disconnect.
        m_aiHostTimerS += engine().clock().deltaTime;
        if (m_aiHostTimerS > AI_HOST_GOODBYE_SECONDS && !m_goodbyeSaid) {
            m_goodbyeSaid = true;
            OnMessageNewChatLine("Thanks for playing!");
            OnMessageNewChatLine("See you again.");
        }
        if (m_aiHostTimerS > AI_HOST_LEAVE_SECONDS)
            ButtonPressed(BUTTON_CONTINUE);
    }
}

// Worked out afresh on each call. The local check is needed because a local match runs a server
// too, so isServer() alone does not mean a network game.
bool scriptResultsScreenManager::AutoHosting() {
    const engine::Network* n = engine().service<engine::Network>();
    return n && n->isServer() && WaitScreenState::sm_aiControlledHost &&
           !PlayTypeSelectionState::IsLocalMatch();
}

void scriptResultsScreenManager::ButtonPressed(int iD) {
    switch (iD) {
        case BUTTON_CONTINUE:
            Continue();
            break;
        case BUTTON_SAVE_REPLAY:
            ROVOD_KeepReplay(engine());
            break;
        case BUTTON_PLAY_AGAIN:
            // When the match cannot be started again the press counts as CONTINUE, so the button
            // still leads somewhere.
            if (!ROVOD_PlayAgain(engine()))
                Continue();
            break;
        default:
            break;  // the posting buttons, and anything else, do nothing
    }
}

// The auto-host case must come first: one started from the command line would otherwise reach
// requestQuit, and one from the menus would go back without sm_aiHostPassthrough set.
void scriptResultsScreenManager::Continue() {
    // An auto-host hosts the next match, however it was started.
    if (AutoHosting()) {
        scriptServerScreenHostAGameManager::sm_aiHostPassthrough = true;
        WaitScreenState::sm_goBack = WaitScreenState::GO_BACK_TO_HOST_A_GAME;
        GoBack();
        return;
    }
    // A match from the menus returns to the host or join screen it was entered from; a local
    // match was started from the host screen.
    if (CameThroughMenus()) {
        // sm_goBack may still hold the join screen from an earlier network game, so a local match
        // sets it. For a network match it is left as found.
        if (PlayTypeSelectionState::IsLocalMatch())
            WaitScreenState::sm_goBack = WaitScreenState::GO_BACK_TO_HOST_A_GAME;
        GoBack();
        return;
    }
    // One started from the command line ends: that run has no network for the menus.
    engine().requestQuit();
}

// Needs the ResultsReplay text object, which the scene creates only along with the SAVE REPLAY
// button. Without it nothing is saved, as there would be nowhere to report the outcome. savedAs is
// shown after success and failure alike.
void scriptResultsScreenManager::ROVOD_KeepReplay(engine::Engine& engine) {
    MatchRecorder* recorder = engine.service<MatchRecorder>();
    engine::GameObject* line = engine.find("ResultsReplay");
    if (!recorder || !line || !recorder->CanKeepLastMatch())
        return;
    std::string savedAs;
    const bool kept = recorder->KeepLastMatch(savedAs);
    if (engine::TextMesh* text = line->getComponent<engine::TextMesh>())
        text->setText(kept ? "REPLAY SAVED: " + savedAs : "THE REPLAY COULD NOT BE SAVED: " + savedAs);
}

bool scriptResultsScreenManager::CameThroughMenus() {
    return !PlayTypeSelectionState::sm_firstRun;
}

namespace scenes {

namespace {

engine::GameObject& addText(engine::Engine& e, const char* name, const std::string& text, float x, float y,
                            int size, engine::TextAlign align, bool bold = false) {
    engine::TextStyle style;
    style.size = size;
    style.bold = bold;
    style.align = align;
    engine::GameObject& o = e.createObject(name);
    o.transform().setPosition({x, y, 0});
    o.addComponent<engine::TextMesh>(text, style);
    return o;
}

}  // namespace

void buildResultsScreenScene(engine::Engine& e) {
    e.createObject("BGMChanger").addComponent<scriptBGMChanger>().m_bgm = MusicIds::BGM_MENU;
    engine::GameObject& cameraObject = e.createObject("ResultsCamera");
    cameraObject.transform().setPosition({0, 0, -100});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.setOrthographicSize(360);
    menu::addBackdrop(e, camera);
    // First, so the roster is final before the table is read.
    engine::GameObject& managerObject = e.createObject("ResultsScreenManager");
    managerObject.addComponent<engine::NetworkView>().setViewId(scriptResultsScreenManager::VIEW_ID);
    auto& manager = managerObject.addComponent<scriptResultsScreenManager>();
    scriptResultsScreenManager::ROVOD_CloseMatch(e);

    const auto rows = ResultsRows();
    const std::string& stopped = scriptResultsScreenManager::sm_stoppedBecause;
    addText(e, "ResultsTitle", stopped.empty() ? "MATCH OVER" : "MATCH STOPPED", 0, 270, 56,
            engine::TextAlign::Center, true);
    if (!stopped.empty())
        addText(e, "ResultsStoppedBecause", stopped, 0, 222, 24, engine::TextAlign::Center);
    // After a network match the table keeps the left part and the chat has the right one.
    const bool network = !PlayTypeSelectionState::IsLocalMatch();
    struct Column {
        const char* title;
        float x;
        engine::TextAlign align;
    };
    static constexpr Column kWide[] = {{"PILOT", -420, engine::TextAlign::Left},
                                       {"TOTAL", 80, engine::TextAlign::Right},
                                       {"KILLS", 220, engine::TextAlign::Right},
                                       {"SUICIDES", 380, engine::TextAlign::Right},
                                       {"DEATHS", 520, engine::TextAlign::Right}};
    // The chat window is 490 wide round x = 385, so its left edge is at 140; the last column ends
    // at 90 and leaves 50 between them. Both tables must keep the same number of columns, as the
    // loops below take their count from kWide.
    static constexpr Column kBesideChat[] = {{"PILOT", -610, engine::TextAlign::Left},
                                             {"TOTAL", -250, engine::TextAlign::Right},
                                             {"KILLS", -150, engine::TextAlign::Right},
                                             {"SUICIDES", -20, engine::TextAlign::Right},
                                             {"DEATHS", 90, engine::TextAlign::Right}};
    const Column* columns = network ? kBesideChat : kWide;
    const int titleSize = network ? 20 : 24;
    const int cellSize = network ? 24 : 28;
    const float rowStep = network ? 38.0f : 44.0f;
    for (size_t c = 0; c < std::size(kWide); ++c)
        addText(e, "ResultsColumnTitle", columns[c].title, columns[c].x, 180, titleSize, columns[c].align,
                true);
    float y = 135;
    for (const ResultsRow& r : rows) {
        // Same order as the columns, since the index c picks both the text and its place.
        const std::string values[] = {scriptMisc::ColorCodeString(r.name, r.color), std::to_string(r.score),
                                      std::to_string(r.kills), std::to_string(r.suicides),
                                      std::to_string(r.deaths)};
        for (size_t c = 0; c < std::size(kWide); ++c)
            addText(e, "ResultsCell", values[c], columns[c].x, y, cellSize, columns[c].align);
        // With a step of 44 the rows stand at 135, 91, 47 and so on; beside the chat, with 38, at
        // 135, 97, 59.
        y -= rowStep;
    }
    // The victory decoration: a gold band with stars round the title, kept only when a pilot of
    // this device shares the best total.
    engine::GameObject& victory = e.createObject("ResultsVictory");
    {
        engine::TextStyle style;
        style.size = 34;
        style.bold = true;
        style.align = engine::TextAlign::Center;
        style.color = {1.0f, 0.82f, 0.25f, 1.0f};
        engine::GameObject& line = e.createObject("ResultsVictoryText", &victory);
        line.transform().setLocalPosition({0, 222, 0});
        line.addComponent<engine::TextMesh>("*  *  *   VICTORY   *  *  *", style);
    }
    // The child text keeps its local y of 222, where the reason now stands, so moving the parent
    // to -470 puts the text at -470 + 222 = -248.
    if (!stopped.empty())  // the reason has the place; under the table, clear of the chat
        victory.transform().setLocalPosition({network ? -260.0f : 0.0f, -470, 0});
    victory.setActive(ShowsVictoryDecoration(rows, scriptMatchData::sm_networkPlayerToString));

    // The buttons and the chat are an interface over the table; Escape and B continue.
    engine::Interface ui = engine::makeInterface(e, "ResultsInterface");
    if (ui.camera)
        ui.camera->setCancelHandler(&managerObject, "OnCancel");
    engine::GameObject& root = *ui.rootObject;
    e.createObject("focusKeeper").addComponent<scriptAddSelectionColorToButtons>();  // the focus shows
    const bool local = PlayTypeSelectionState::IsLocalMatch();
    // The caption has to agree with Continue(), which quits only when neither an auto-host nor a
    // match from the menus is leaving. A change to those cases belongs in both places.
    const bool toMenus =
        scriptResultsScreenManager::CameThroughMenus() || (network && WaitScreenState::sm_aiControlledHost);
    engine::Button& next = menu::button(root, "ButtonContinue", toMenus ? "CONTINUE" : "QUIT", {220, 58},
                                        {local ? 130.0f : 0.0f, -310});
    next.gameObject().addComponent<scriptResultsScreenButtons>(scriptResultsScreenManager::BUTTON_CONTINUE);
    next.setStartsSelected(!local);
    // The replay of this match is kept on request (the recent ones are pruned).
    if (const MatchRecorder* recorder = e.service<MatchRecorder>(); recorder && recorder->CanKeepLastMatch()) {
        // Buttons are 220 wide and set 260 apart, which leaves 40 between them: -390, -130 and 130
        // for a local match, -260 and 0 for a network one.
        const float x = local ? -390.0f : -260.0f;  // beside the other buttons, clear of the chat
        engine::Button& keep = menu::button(root, "ButtonSaveReplay", "SAVE REPLAY", {220, 58}, {x, -310});
        keep.gameObject().addComponent<scriptResultsScreenButtons>(scriptResultsScreenManager::BUTTON_SAVE_REPLAY);
        // Starts empty; ROVOD_KeepReplay finds it by this name and writes the outcome into it.
        addText(e, "ResultsReplay", "", 0, -262, 16, engine::TextAlign::Center);
    }
    if (local) {
        engine::Button& again = menu::button(root, "ButtonPlayAgain", "PLAY AGAIN", {220, 58}, {-130, -310});
        again.gameObject().addComponent<scriptResultsScreenButtons>(
            scriptResultsScreenManager::BUTTON_PLAY_AGAIN);
        again.setStartsSelected(true);
        // The manager's chat references stay unset on this path, which is why its chat methods
        // test them before use.
        return;
    }
    // The chat of a network match: fifteen rows and the line being typed, as in the lobby.
    engine::GameObject& chat = menu::framedWindow(e, root, "windowChat", 1, {490, 370}, {385, 0});
    menu::caption(chat, "caption", "CHAT", {0, 165}, 20.0f);
    engine::Label& chatText = engine::makeLabel(chat, "labelChat", "", 16.0f, {-230, 145});
    // Pinned by its top left corner, so the text grows downwards. It starts 15 inside the left
    // edge of the 490 wide window, and the width limit of 460 leaves 15 on the right too.
    chatText.setPivot({0.0f, 1.0f});
    chatText.setAlignment(engine::TextAlign::Left);
    chatText.setMaxWidth(460.0f);
    manager.m_chatLabel = engine::Ref<engine::Label>(&chatText);
    engine::TextField& input = engine::makeTextField(root, "inputChat", {490, 40}, "[SAY SOMETHING]",
                                                     MAX_CHAT_LINE_CHARS, {385, -215});
    // A typed line reaches the handler registered in awake() only if the target is the manager's
    // object and the message name below matches exactly.
    input.setTarget(&managerObject);
    input.setSubmitMessage("OnMessageNewChatLine");
    manager.m_chatInput = engine::Ref<engine::TextField>(&input);
}

}  // namespace scenes
