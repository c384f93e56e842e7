/*
 * Fills, marks, opens and closes the slot windows for choosing a server, and applies the choice
 * sent from them. The Refresh functions pass the saved lists to show; the Select and Update
 * functions check the message texts first, then touch the network or the save only if their mode
 * flag is set, and finally record and mark the slot. The match-making choice lives in two static
 * indices of the host screen, the direct one in a static index of the join screen.
 */
#include "screens/server_selection_boxes.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "common/direct_address.h"
#include "engine/core/engine.h"
#include "net/script_network_manager.h"
#include "players/script_save_game_manager.h"
#include "screens/script_selection_box_ui.h"
#include "screens/script_server_screen_host_a_game_manager.h"
#include "screens/script_server_screen_look_for_a_game_manager.h"

namespace ServerSelectionBoxes {
namespace {

using Host = scriptServerScreenHostAGameManager;
using Join = scriptServerScreenLookForAGameManager;
using Save = scriptSaveGameManager;

// Copies a fixed array into a vector, so lists of different lengths can go through the one show
// function.
template <size_t N>
std::vector<std::string> names(const std::array<std::string, N>& list) {
    return {list.begin(), list.end()};
}

void show(scriptSelectionBoxUI* box, bool open, const std::vector<std::string>& entries, int marked,
          std::string_view mode) {
    if (!box)
        return;
    // A box that is already closed is not told to close again.
    if (!open) {
        if (box->IsOpen())
            box->CloseMyself();
        return;
    }
    // Names and mark are set before the box is told to open, so it opens with the current entries.
    box->UpdateSelectionNames(entries);
    box->MarkSlot(marked);
    box->OnMessageOpenInMode(mode);
}

}  // namespace

// The marks follow the server in use.
void markInUse(engine::Engine& engine) {
    // After a selection one of the two indices is -1, so both boxes have to be told, not only the
    // one that was used.
    if (scriptSelectionBoxUI* box = Find(engine, SYSTEM))
        box->MarkSlot(Host::sm_selectedMatchMakingSystem);
    if (scriptSelectionBoxUI* box = Find(engine, PERSONAL))
        box->MarkSlot(Host::sm_selectedMatchMakingUser);
}

scriptSelectionBoxUI* Find(engine::Engine& engine, std::string_view name) {
    engine::GameObject* o = engine.find(name, true);
    return o ? o->getComponent<scriptSelectionBoxUI>() : nullptr;
}

void RefreshMatchMaking(engine::Engine& engine, bool matchMaking) {
    // Has to come first: names() copies the list, so a later update would not reach the box.
    Save::ROVOD_UpdateMatchMakingServerSystem();
    show(Find(engine, SYSTEM), matchMaking, names(Save::sm_systemMatchMakingServerList),
         Host::sm_selectedMatchMakingSystem, MODE_MATCH_MAKING);
    show(Find(engine, PERSONAL), matchMaking, names(Save::sm_myMatchMakingServerList),
         Host::sm_selectedMatchMakingUser, MODE_MATCH_MAKING);
}

void RefreshDirect(engine::Engine& engine, bool direct) {
    show(Find(engine, DIRECT), direct, names(Save::sm_myDirectConnectServerList),
         Join::sm_serverSelectionIndex, MODE_DIRECT);
}

int SlotIndex(const engine::MessageTexts& vals) {
    if (vals.empty())
        return -1;
    const std::string& t = vals[0];
    int index = -1;
    // from_chars stops at the first character that is no digit, so the end check refuses "3x".
    // "-2" parses but fails the test for index >= 0, and a number too large for int gives an error
    // code. "12" gives 12.
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), index);
    return ec == std::errc() && p == t.data() + t.size() && !t.empty() && index >= 0 ? index : -1;
}

bool SelectMatchMakingSystem(engine::Engine& engine, const engine::MessageTexts& vals, bool matchMakingMode) {
    const int index = SlotIndex(vals);
    if (index < 0)
        return false;
    // Outside match-making mode the choice is still recorded and marked below, but the network is
    // left as it is.
    if (matchMakingMode)
        scriptNetworkManager::ROVOD_ReInitNetwork(index, scriptNetworkManager::ServerMode::System);
    Host::sm_selectedMatchMakingSystem = index;
    Host::sm_selectedMatchMakingUser = -1;
    markInUse(engine);
    return true;
}

bool SelectAndUpdateMatchMakingPersonal(engine::Engine& engine, const engine::MessageTexts& vals,
                                        bool matchMakingMode) {
    const int index = SlotIndex(vals);
    if (vals.size() < 2 || index < 0 || index >= Save::MY_MATCH_MAKING_SERVERS)
        return false;
    // A personal server is a host name or address; its ports are the personal ones.
    std::string host;
    int port = 0;
    // The parsed port must equal the personal one, so an address that names another port is
    // refused before anything has changed.
    if (!ParseDirectAddress(vals[1], Save::PERSONAL_MASTER_SERVER_PORT, host, port) ||
        port != Save::PERSONAL_MASTER_SERVER_PORT)
        return false;
    // The slot gets its address before the network restarts, because the restart is given only the
    // index. The game is saved after both.
    if (matchMakingMode) {
        Save::ROVOD_UpdateMatchMakingServerPersonal(index, host);
        scriptNetworkManager::ROVOD_ReInitNetwork(index, scriptNetworkManager::ServerMode::Personal);
        Save::ROVOD_SaveGame(engine, false);
    }
    // A personal choice cancels the system one, as SelectMatchMakingSystem does the other way
    // round; only one of the two indices names a slot.
    Host::sm_selectedMatchMakingSystem = -1;
    Host::sm_selectedMatchMakingUser = index;
    // A typed address selects its slot as its button would.
    markInUse(engine);
    return true;
}

bool UpdateDirectConnectServerName(engine::Engine& engine, const engine::MessageTexts& vals,
                                   bool directMode) {
    const int index = SlotIndex(vals);
    if (vals.size() < 2 || index < 0 || index >= Save::MY_DIRECT_CONNECT_SERVERS)
        return false;
    // Checked in either mode and before any change, so a refused text leaves the save, the chosen
    // slot and the mark as they were.
    if (!IsDirectAddressOrEmpty(vals[1]))
        return false;
    // The text is stored as typed, unlike the personal server, where only the parsed host is kept.
    // Outside direct mode only the chosen slot changes.
    if (directMode) {
        Save::ROVOD_UpdateDirectConnectServer(index, vals[1]);
        Save::ROVOD_SaveGame(engine, false);
    }
    Join::sm_serverSelectionIndex = index;
    if (scriptSelectionBoxUI* box = Find(engine, DIRECT))
        box->MarkSlot(index);
    return true;
}

}  // namespace ServerSelectionBoxes
