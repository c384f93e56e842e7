/*
 * Runs the screen on which a player finds a match and joins it, from a list of LAN matches, from a
 * match-making server's list, or by typing an address. Each frame the location selector sets the
 * mode, and a difference from the previous mode makes ChangeMode switch the LAN search, the server
 * boxes and the list over. RebuildList turns the current page of hosts into list items that carry
 * their host entry. Pressing an item stores that entry in a static and then takes the same join
 * path as the button for a typed address. Mode, selection and version timer are static, so they
 * outlive the component.
 */
#include "screens/script_server_screen_look_for_a_game_manager.h"

#include <charconv>

#include "common/direct_address.h"
#include "common/script_misc.h"
#include "core/script_host_comment.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "net/match_connector.h"
#include "net/script_lan_sniffer.h"
#include "net/script_network_manager.h"
#include "players/script_save_game_manager.h"
#include "screens/scene_names.h"
#include "screens/script_selection_box_ui.h"
#include "screens/script_server_screen_host_a_game_manager.h"
#include "screens/scrollable_list.h"
#include "screens/server_selection_boxes.h"
#include "screens/two_button_selector_manager.h"
#include "screens/wait_screen_state.h"

using Manager = scriptServerScreenLookForAGameManager;

namespace {

// Accepts null, so optional scene references can be passed unchecked. Acting only on a change lets
// update() call it every frame without activating an object again.
void setShown(engine::GameObject* o, bool shown) {
    if (o && o->activeSelf() != shown)
        o->setActive(shown);
}

// Looks at direct children only and stops at the first with that name; the result is null if there
// is none or if it carries no label, so callers test it.
engine::Label* childLabel(engine::GameObject& parent, std::string_view name) {
    for (engine::GameObject* c : parent.children())
        if (c->name() == name)
            return c->getComponent<engine::Label>();
    return nullptr;
}

HostEntry fromHostData(const engine::HostData& h) {
    return HostEntry{h.ip, h.port, h.gameName, h.comment, h.connectedPlayers, h.playerLimit, h.useNat};
}

// Built anew for each LAN query, so a changed check box counts from the next rebuild of the list.
MatchFilterOptions ownFilter() {
    return {scriptNetworkManager::ROVOD_sm_countryCode, scriptNetworkManager::ROVOD_sm_operatingSystem,
            scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyCountry,
            scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyOS};
}

void stopSearching() {
    if (scriptLANSniffer::sm_this)
        scriptLANSniffer::ROVOD_EndSearching();
}

}  // namespace

// The manager is looked up at click time rather than here, so the order in which the scene's
// objects awake does not matter. Without a manager the click does nothing.
void scriptServerScreenLookForAGameButtons::awake() {
    addMessageHandler("OnClick", [this](const engine::MessageArg&) {
        if (auto* m = engine().findComponent<scriptServerScreenLookForAGameManager>())
            m->ButtonPressed(m_iD);
    });
}

// Both modes get the same value, so no mode change is left pending between them.
void Manager::ResetStatics() {
    sm_mode = MODE_LOCAL;
    sm_modePrevious = MODE_LOCAL;
    sm_serverSelectionIndex = 0;
    sm_1stUpdate = true;
    sm_selectedHostData = {};
    sm_versionInfoBoxTimerS = VERSION_INFO_SECONDS;
}

// Takes the digits at the end of the game name and puts a point after the first: a name ending in
// 105 gives "VERSION 1.05", one ending in 7 gives "VERSION 7", and one without final digits gives
// "VERSION ?".
std::string Manager::VersionText() {
    const std::string_view name = scriptNetworkManager::ROVOD_GAME_NAME;
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    const std::string_view number = name.substr(digits);
    if (number.empty())
        return "VERSION ?";
    return "VERSION " + std::string(number.substr(0, 1)) + (number.size() > 1 ? "." : "") +
           std::string(number.substr(1));
}

// The saved list is only the fallback for when the direct boxes are not in the scene; an index
// outside the slots gives an empty text, which Join() reports as an empty target.
std::string Manager::DirectAddress() const {
    const int index = sm_serverSelectionIndex;
    if (index < 0 || index >= scriptSaveGameManager::MY_DIRECT_CONNECT_SERVERS)
        return {};
    // What stands in the slot now, typed but not yet ended with Return included.
    if (scriptSelectionBoxUI* box = ServerSelectionBoxes::Find(engine(), ServerSelectionBoxes::DIRECT))
        return box->GetInputValue(index);
    return scriptSaveGameManager::sm_myDirectConnectServerList[static_cast<size_t>(index)];
}

bool Manager::ParseDirectAddress(std::string_view text, std::string& host, int& port) {
    return ::ParseDirectAddress(text, DIRECT_CONNECT_PORT, host, port);
}

// Pages count from 0 but the label counts from 1: page 2 with 10 per page reads "21 - 30". The end
// is the page's capacity, not the number of matches found.
std::string Manager::PageLabel(int page, int perPage) {
    const int first = page * perPage;
    return std::to_string(first + 1) + " - " + std::to_string(first + perPage);
}

std::string Manager::ItemTitle(const HostEntry& host) {
    return host.m_gameName + " (" + std::to_string(host.m_connectedPlayers) + "/" +
           std::to_string(host.m_playerLimit) + ")";
}

std::string Manager::ItemText(const HostEntry& host) {
    return "Hosted by " + scriptHostComment::ROVOD_GetCleanPlayerName(host.m_comment);
}

void Manager::awake() {
    // Cancel closes only the topmost layer: with the filter window up it shuts that, and a second
    // press leaves the screen.
    addMessageHandler("OnCancel", [this](const engine::MessageArg&) {
        if (IsFilterWindowOpen())
            CloseFilterWindow();
        else
            ButtonPressed(BUTTON_BACK);
    });
    addMessageHandler("ButtonPressedFilterOpen", [this](const engine::MessageArg&) { OpenFilterWindow(); });
    addMessageHandler("ButtonPressedFilterClose", [this](const engine::MessageArg&) { CloseFilterWindow(); });
    addMessageHandler("ButtonPressedNextMatchBatch", [this](const engine::MessageArg&) {
        ++m_matchBatchIndex;
        RebuildList();
    });
    addMessageHandler("ButtonPressedPrevMatchBatch", [this](const engine::MessageArg&) {
        // Stops at page 0, as a negative index would make RebuildList() read before the start of
        // the hosts.
        m_matchBatchIndex = std::max(0, m_matchBatchIndex - 1);
        RebuildList();
    });
    addMessageHandler("ButtonPressedMatchListRefresh", [this](const engine::MessageArg&) { RebuildList(); });
    // The message carries the pressed object. Its host entry must be in sm_selectedHostData before
    // BUTTON_JOIN is handled, because Join() reads the target from there and takes no argument.
    addMessageHandler("ScrollableListManagerListItemPressed", [this](const engine::MessageArg& arg) {
        engine::GameObject* const* o = std::get_if<engine::GameObject*>(&arg);
        auto* item = o && *o ? (*o)->getComponent<ScrollableListItem>() : nullptr;
        if (!item)
            return;
        if (const auto* host = std::any_cast<HostEntry>(&item->m_payloadObject))
            sm_selectedHostData = *host;
        ButtonPressed(BUTTON_JOIN);
    });
    addMessageHandler("UpdateDirectConnectServerName", [this](const engine::MessageArg& arg) {
        ServerSelectionBoxes::UpdateDirectConnectServerName(engine(), engine::messageTexts(arg),
                                                            sm_mode == MODE_DIRECT_CONNECTION);
    });
    // The list is rebuilt only if the selection helper returns true; the flag passed along tells
    // it whether match-making is the current mode.
    addMessageHandler("SelectMatchMakingSystem", [this](const engine::MessageArg& arg) {
        if (ServerSelectionBoxes::SelectMatchMakingSystem(engine(), engine::messageTexts(arg),
                                                          sm_mode == MODE_MATCH_MAKING_SERVER))
            RebuildList();
    });
    addMessageHandler("SelectAndUpdateMatchMakingPersonal", [this](const engine::MessageArg& arg) {
        if (ServerSelectionBoxes::SelectAndUpdateMatchMakingPersonal(engine(), engine::messageTexts(arg),
                                                                     sm_mode == MODE_MATCH_MAKING_SERVER))
            RebuildList();
    });
}

void Manager::start() {
    scriptMatchData::ResetPlayerList();
    if (auto* sel = m_locationSelector.get())
        sel->SetSelection(std::max(sm_mode, 0));
    // The boxes are hidden before the join failure is asked for, since ShowConnectionError() below
    // may have to put the error box up again.
    setShown(m_errorBox.get(), false);
    setShown(m_filterWindow.get(), false);
    setShown(m_versionInfoBox.get(), sm_versionInfoBoxTimerS > 0.0f);
    // Back from a lobby whose connection never came: say why.
    if (MatchConnector* connector = engine().service<MatchConnector>())
        if (const engine::ConnectionError e = connector->takeJoinFailure(); e != engine::ConnectionError::None)
            ShowConnectionError(e, "Error connecting to the server");
    // Leaving with Back parks the mode in sm_modePrevious and puts MODE_NONE in sm_mode, so the
    // mode is taken from there.
    sm_mode = sm_modePrevious == MODE_NONE ? MODE_LOCAL : sm_modePrevious;
    // With no previous mode ChangeMode() skips ending a LAN search and only sets up the new mode.
    // Afterwards the two are made equal, so that update() switches again only if the selector
    // differs.
    sm_modePrevious = MODE_NONE;
    ChangeMode();
    sm_modePrevious = sm_mode;
}

// Expects the new mode in sm_mode and the one being left in sm_modePrevious; the caller brings the
// latter up to date afterwards, because the test for ending the LAN search needs the old value.
void Manager::ChangeMode() {
    if (sm_modePrevious == MODE_LOCAL)
        stopSearching();
    if (sm_mode == MODE_LOCAL && scriptLANSniffer::sm_this) {
        std::string error;
        // A search that cannot start is only logged; the screen stays usable and the other modes
        // are unaffected.
        if (!scriptLANSniffer::ROVOD_StartSearching(scriptNetworkManager::ROVOD_GAME_NAME, error))
            scriptMisc::DebugLog("join screen: LAN search: " + error);
    }
    ServerSelectionBoxes::RefreshDirect(engine(), sm_mode == MODE_DIRECT_CONNECTION);
    ServerSelectionBoxes::RefreshMatchMaking(engine(), sm_mode == MODE_MATCH_MAKING_SERVER);
    // Direct connection and MODE_NONE have no list. Visibility is settled before RebuildList() at
    // the end, which clears a list that is not active instead of filling it.
    const bool listed = sm_mode == MODE_LOCAL || sm_mode == MODE_MATCH_MAKING_SERVER;
    if (engine::GameObject* area = m_listArea.get()) {
        setShown(area, listed);
        engine::Vec3 at = area->transform().localPosition();
        at.x = sm_mode == MODE_MATCH_MAKING_SERVER ? m_listAreaMatchMakingX : 0.0f;
        area->transform().setLocalPosition(at);
    }
    if (ScrollableListManager* list = m_list.get())
        setShown(&list->gameObject(), listed);
    if (auto* l = m_pageLabel.get())
        setShown(&l->gameObject(), listed);
    // A page number from the old mode means nothing in the new mode's list, so paging starts over.
    m_matchBatchIndex = 0;
    RebuildList();
}

// A host source, if set, replaces both real lists for every mode. Otherwise the player's country
// and system filter is applied here to LAN matches only, and modes without a list give no hosts.
std::vector<HostEntry> Manager::Hosts(int mode) const {
    if (m_hostSource)
        return m_hostSource(mode);
    std::vector<HostEntry> hosts;
    if (mode == MODE_MATCH_MAKING_SERVER)
        for (const engine::HostData& h : scriptNetworkManager::ROVOD_GetGamesList())
            hosts.push_back(fromHostData(h));
    else if (mode == MODE_LOCAL)
        hosts = scriptLANSniffer::ROVOD_GetGamesList(ownFilter());
    return hosts;
}

void Manager::RebuildList() {
    ScrollableListManager* list = m_list.get();
    if (!list)
        return;
    // Nothing is built for a hidden list or without an item factory; clearing also drops items
    // left from the mode before.
    if (!list->gameObject().activeInHierarchy() || !m_makeListItem) {
        list->Clear();
        return;
    }
    const int first = m_matchBatchIndex * m_matchesPerBatch;
    const std::string label = PageLabel(m_matchBatchIndex, m_matchesPerBatch);
    if (auto* l = m_pageLabel.get())
        l->setText(label);
    const std::vector<HostEntry> hosts = Hosts(sm_mode);
    ScrollableListData data;
    data.m_categoryLabels.push_back(label);
    data.m_categories.emplace_back();
    // Bounded by both the hosts and the page: with 23 hosts and 10 per page, page 2 covers indexes
    // 20 to 22. A page past the end yields one empty category, which still replaces the old items.
    for (int i = first; i < static_cast<int>(hosts.size()) && i < first + m_matchesPerBatch; ++i) {
        const HostEntry& host = hosts[static_cast<size_t>(i)];
        engine::GameObject& item = m_makeListItem(engine());
        item.setActive(false);
        auto* li = item.getComponent<ScrollableListItem>();
        if (!li)
            li = &item.addComponent<ScrollableListItem>();
        // The index counts through the whole host list, not the page, so the first item of page 1
        // with 10 per page gets 10.
        li->m_iD = i;
        // The item keeps its own copy of the entry, as the hosts vector ends with this call while
        // the item is pressed later.
        li->m_payloadObject = host;
        if (auto* t = childLabel(item, "UILabel-Title"))
            t->setText(ItemTitle(host));
        if (auto* t = childLabel(item, "UILabel-Text"))
            t->setText(ItemText(host));
        data.m_categories.back().push_back(engine::Ref<engine::GameObject>(&item));
    }
    list->Initialize(std::move(data), 0);
}

void Manager::update() {
    const float dt = engine().clock().deltaTime;
    if (sm_1stUpdate) {
        sm_1stUpdate = false;
    }
    // The timer is static and runs on across visits; once it is spent, start() keeps the box
    // hidden until ResetStatics() fills it again.
    if (sm_versionInfoBoxTimerS > 0.0f) {
        sm_versionInfoBoxTimerS -= dt;
        if (sm_versionInfoBoxTimerS <= 0.0f)
            setShown(m_versionInfoBox.get(), false);
    }
    // The selector has the last word on the mode: a value put in sm_mode elsewhere lasts only
    // until this line while a selector exists.
    if (auto* sel = m_locationSelector.get())
        sm_mode = sel->GetSelection();
    if (sm_mode != sm_modePrevious) {
        ChangeMode();
        sm_modePrevious = sm_mode;
    }
    if (sm_mode == MODE_MATCH_MAKING_SERVER)
        scriptNetworkManager::ROVOD_Refresh(false);
    if (sm_mode == MODE_LOCAL || sm_mode == MODE_MATCH_MAKING_SERVER) {
        m_matchWindowAutoRefreshTimerS += dt;
        if (m_matchWindowAutoRefreshTimerS > AUTO_REFRESH_SECONDS) {
            // Subtracting the interval instead of zeroing keeps the overshoot, so a frame that
            // ends 0.02 s late does not delay the following refresh too.
            m_matchWindowAutoRefreshTimerS -= AUTO_REFRESH_SECONDS;
            // A list that shows matches is left alone: it would jump under the player's finger.
            if (ScrollableListManager* list = m_list.get(); list && !list->HasItems())
                RebuildList();
        }
    }
    // In the list modes pressing a match joins it, so the button is needed only for a typed
    // address.
    setShown(m_joinButton.get(), sm_mode == MODE_DIRECT_CONNECTION);
    if (m_errorBoxTimerS > 0.0f) {
        m_errorBoxTimerS -= dt;
        if (m_errorBoxTimerS <= 0.0f)
            setShown(m_errorBox.get(), false);
    }
}

// None means only that the attempt was accepted. A connection that fails later is reported by
// start() when the player comes back from the lobby.
engine::ConnectionError Manager::Join() {
    engine::Network* network = engine().service<engine::Network>();
    if (!network)
        return engine::ConnectionError::ConnectionFailed;
    switch (sm_mode) {
        case MODE_DIRECT_CONNECTION: {
            const std::string text = DirectAddress();
            if (text.empty())
                return engine::ConnectionError::EmptyConnectTarget;
            std::string host;
            int port = DIRECT_CONNECT_PORT;
            if (!ParseDirectAddress(text, host, port))
                return engine::ConnectionError::IncorrectParameters;
            // Saved only after the text has parsed, so a malformed address never reaches the
            // stored list, but before connecting, so it is kept even if the host does not answer.
            scriptSaveGameManager::ROVOD_UpdateDirectConnectServer(sm_serverSelectionIndex, text);
            scriptSaveGameManager::ROVOD_SaveGame(engine(), false);
            if (MatchConnector* connector = engine().service<MatchConnector>())
                return connector->join(host, port, false);
            return network->connect(host, port);
        }
        case MODE_LOCAL:
            // The LAN search ends before the connection is attempted; from there a LAN match is
            // joined just as a listed one is.
            stopSearching();
            [[fallthrough]];
        case MODE_MATCH_MAKING_SERVER:
            // Guards the front() calls below, which are undefined on an empty list. Of several
            // addresses only the first is tried.
            if (sm_selectedHostData.m_ip.empty())
                return engine::ConnectionError::EmptyConnectTarget;
            // Over sockets a match listed as using NAT is reached through the facilitator.
            if (MatchConnector* connector = engine().service<MatchConnector>())
                return connector->join(sm_selectedHostData.m_ip.front(), sm_selectedHostData.m_port,
                                       sm_mode == MODE_MATCH_MAKING_SERVER && sm_selectedHostData.m_useNat);
            return network->connect(sm_selectedHostData.m_ip.front(), sm_selectedHostData.m_port);
        default:
            return engine::ConnectionError::ConnectionFailed;
    }
}

void Manager::ButtonPressed(int iD) {
    switch (iD) {
        case BUTTON_BACK:
            // ChangeMode() needs the mode being left here to end a LAN search, and start() reads
            // it on the next visit. MODE_NONE then hides the list and the boxes.
            sm_modePrevious = sm_mode;
            sm_mode = MODE_NONE;
            ChangeMode();
            engine().loadScene(SceneNames::PLAY_TYPE_SELECTION);
            break;
        case BUTTON_JOIN: {
            const engine::ConnectionError error = Join();
            if (error == engine::ConnectionError::None) {
                // The wait screen's client role and the paused message queue are both set before
                // the scene load is requested. On an error neither is touched and the player stays
                // here with the error box.
                WaitScreenState::EnterAsClient();
                // The host's first calls wait until the lobby is there to take them.
                if (engine::Network* n = engine().service<engine::Network>())
                    n->setMessageQueueRunning(false);
                engine().loadScene(SceneNames::WAIT_SCREEN);
                return;
            }
            ShowConnectionError(error, "Error connecting to the server");
            break;
        }
        default:
            scriptMisc::DebugLog("scriptServerScreenLookForAGameManager::ButtonPressed() Unhandled button " +
                                 std::to_string(iD));
    }
}

// Shares the host screen's wording, the header followed by the quoted message. A further error
// replaces the text and restarts the full display time.
void Manager::ShowConnectionError(engine::ConnectionError error, std::string_view header) {
    engine::GameObject* box = m_errorBox.get();
    if (!box)
        return;
    setShown(box, true);
    if (auto* l = childLabel(*box, "text"))
        l->setText(scriptServerScreenHostAGameManager::ConnectionErrorText(error, header));
    m_errorBoxTimerS = ERROR_BOX_SECONDS;
}

bool Manager::IsFilterWindowOpen() const {
    const engine::GameObject* w = m_filterWindow.get();
    return w && w->activeSelf();
}

void Manager::OpenFilterWindow() {
    engine::GameObject* w = m_filterWindow.get();
    // Opening twice must not get past here: the focus would by then be inside the window, and
    // saving it would lose the control to return to.
    if (!w || IsFilterWindowOpen())
        return;
    auto* cam = engine().findComponent<engine::UICamera>();
    // Remembered before the focus moves to the close button. Without a UI camera the reference is
    // empty and closing leaves the focus alone.
    m_previousFocus = engine::Ref<engine::Control>(cam ? cam->selected() : nullptr);
    setShown(w, true);
    if (engine::GameObject* close = scriptMisc::FindChildRecursive(w, "ButtonClose", false))
        if (cam)
            cam->setSelected(close->getComponent<engine::Control>());
}

void Manager::CloseFilterWindow() {
    if (!IsFilterWindowOpen())
        return;
    // Hiding hands the check boxes to the settings; the list follows them.
    setShown(m_filterWindow.get(), false);
    // Must follow the hiding above, which is what passes the check boxes on; saving first would
    // write the old choices.
    scriptSaveGameManager::ROVOD_SaveGame(engine(), false);
    if (auto* cam = engine().findComponent<engine::UICamera>())
        if (engine::Control* c = m_previousFocus.get())
            cam->setSelected(c);
    RebuildList();
}
