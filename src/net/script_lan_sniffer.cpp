/*
 * Announces a hosted match on the local network by UDP broadcast, or listens for such
 * announcements and keeps a list of hosts. Starting either mode opens a socket and sets the mode;
 * ROVOD_Frame() then sends at intervals when hosting, or merges what arrived when searching. While
 * searching, receiveLoop() runs on a worker thread, checks the datagrams and queues them under
 * sm_lock for the next frame. closeSocket() ends both modes and returns to idle, and the start and
 * stop calls belong to the main thread.
 */
#include "net/script_lan_sniffer.h"

#include <algorithm>
#include <array>
#include <thread>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/udp_socket.h"
#include "net/lan_datagram.h"

namespace {

// The receive thread and what wakes it. Only the main thread starts and stops it.
struct ReceiveWorker {
    std::thread thread;
    std::unique_ptr<engine::UdpReceiveWaiter> waiter;

    // The order matters: wake() ends the wait, join() sees the thread out, and only then may the
    // waiter go, since the thread uses it through a plain pointer. Calling this with nothing
    // running does nothing.
    void stop() {
        if (waiter)
            waiter->wake();
        if (thread.joinable())
            thread.join();
        waiter.reset();
    }
    // Destroying a std::thread that is still joinable ends the process, so a search still running
    // at exit is stopped here.
    ~ReceiveWorker() { stop(); }
};
ReceiveWorker g_worker;

}  // namespace

// A datagram of another game still returns true, with m_isReady false; false is kept for text that
// cannot be read, and then out is untouched. m_time and m_ip are the caller's to fill in.
bool scriptLANSniffer::ReadMessage(std::string_view text, std::string_view gameTypeName,
                                   ReceivedMessage& out) {
    LanDatagramFields f;
    if (LanDatagram::Read(text, f) != LanDatagramError::None)
        return false;
    out.m_isReady = f.m_gameTypeName == gameTypeName;
    out.m_gameName = std::move(f.m_gameName);
    out.m_connectedPlayers = f.m_connectedPlayers;
    out.m_playerLimit = f.m_playerLimit;
    out.m_comment = std::move(f.m_comment);
    out.m_serverPort = f.m_serverPort;
    return true;
}

bool scriptLANSniffer::openSocket(int port, bool shareAddress, std::string& error) {
    if (port < 0 || port > 65535) {
        error = "LAN discovery port " + std::to_string(port) + " is not a port";
        return false;
    }
    // Opened as a local first and moved into sm_objUDPClient under the lock only on success, so a
    // failure leaves the shared pointer as it was.
    auto socket = std::make_unique<engine::UdpSocket>();
    engine::UdpSocketSettings settings;
    settings.port = static_cast<uint16_t>(port);
    settings.broadcast = true;
    settings.shareAddress = shareAddress;
    if (!socket->open(settings, error)) {
        error = "LAN discovery: " + error;
        scriptMisc::DebugLog(error);
        return false;
    }
    std::lock_guard lock(sm_lock);
    sm_objUDPClient = std::move(socket);
    return true;
}

void scriptLANSniffer::closeSocket() {
    {
        // The lock covers the closing but not the join below. The woken worker may need sm_lock
        // before it can leave, so joining while holding it would deadlock.
        std::lock_guard lock(sm_lock);
        if (sm_objUDPClient)
            sm_objUDPClient->close();
        sm_objUDPClient.reset();
        sm_mode = MODE_IDLE;
    }
    g_worker.stop();
}

bool scriptLANSniffer::ROVOD_StartBroadcasting(std::string_view gameTypeName, std::string_view gameName,
                                               std::string_view comment, int serverPort) {
    std::string error;
    return ROVOD_StartBroadcasting(gameTypeName, gameName, comment, serverPort, error);
}

bool scriptLANSniffer::ROVOD_StartBroadcasting(std::string_view gameTypeName, std::string_view gameName,
                                               std::string_view comment, int serverPort, std::string& error) {
    // Starting again while hosting changes nothing: the new names, comment and port are not taken
    // over until hosting has ended and started afresh.
    if (sm_mode == MODE_HOST)
        return true;
    // Hosting and searching never run together; a caller that forgot to end a search ends it here.
    if (sm_mode != MODE_IDLE)
        closeSocket();
    if (!engine::UdpSocket::IsIpv4Address(sm_broadcastAddress)) {
        error = "LAN discovery: the broadcast address " + sm_broadcastAddress + " is not an IPv4 address";
        scriptMisc::DebugLog(error);
        return false;
    }
    if (!openSocket(sm_snifferServerPort, false, error))
        return false;
    std::lock_guard lock(sm_lock);
    sm_gameTypeName.assign(gameTypeName);
    sm_gameName.assign(gameName);
    sm_comment.assign(comment);
    sm_serverPort = serverPort;
    // Counting from the current game time delays the first datagram: started at 10.0 with an
    // interval of 1.0, it is due at 11.0.
    sm_timeLastMessageSent = sm_time;
    sm_mode = MODE_HOST;
    return true;
}

void scriptLANSniffer::ROVOD_EndBroadcasting() {
    closeSocket();
}

bool scriptLANSniffer::ROVOD_StartSearching(std::string_view gameTypeName) {
    std::string error;
    return ROVOD_StartSearching(gameTypeName, error);
}

bool scriptLANSniffer::ROVOD_StartSearching(std::string_view gameTypeName, std::string& error) {
    if (sm_mode == MODE_SEARCH)
        return true;
    if (sm_mode != MODE_IDLE)
        closeSocket();
    // Shared, so that two games on one machine can both listen for broadcasts.
    if (!openSocket(sm_snifferClientPort, true, error))
        return false;
    {
        std::lock_guard lock(sm_lock);
        sm_gameTypeName.assign(gameTypeName);
        // Emptied before the worker exists, so nothing from an earlier search can show up in this
        // one.
        sm_lstReceivedMessages.clear();
        sm_lstServers.clear();
        sm_mode = MODE_SEARCH;
        // Built on the socket just opened, so it has to follow openSocket(), and it lives in
        // g_worker because the thread borrows it.
        g_worker.waiter = std::make_unique<engine::UdpReceiveWaiter>(*sm_objUDPClient);
    }
    if (!g_worker.waiter->valid()) {
        error = "LAN discovery: cannot wait for datagrams";
        closeSocket();
        return false;
    }
    // Started last, because the loop reads the mode and the game type name; with the mode not yet
    // at search it would quit after its first pass.
    g_worker.thread = std::thread(receiveLoop, g_worker.waiter.get());
    return true;
}

void scriptLANSniffer::ROVOD_EndSearching() {
    closeSocket();
}

// Only stores the numbers; they go out with the next datagram that is due.
void scriptLANSniffer::ROVOD_UpdatePlayerCount(int connectedPlayers, int playerLimit) {
    sm_connectedPlayers = connectedPlayers;
    sm_playerLimit = playerLimit;
}

// Runs on the worker thread until it is woken, the socket fails or is gone, or the mode leaves
// search. It touches only the queue and the counters, leaving sm_lstServers to the main thread.
void scriptLANSniffer::receiveLoop(engine::UdpReceiveWaiter* waiterOfThisSearch) {
    engine::UdpReceiveWaiter& waiter = *waiterOfThisSearch;
    std::array<char, MAX_DATAGRAM_BYTES> buffer{};
    engine::UdpEndpoint from;
    ReceivedMessage record;
    for (;;) {
        // Waits without holding sm_lock, otherwise the main thread could neither run its frame nor
        // close the socket while the network is quiet.
        if (waiter.wait(-1) == engine::UdpReceiveWaiter::Wake::Woken)
            return;
        std::lock_guard lock(sm_lock);
        // closeSocket() may have taken the lock between the wait and this point, so the socket has
        // to be checked again.
        if (!sm_objUDPClient)
            return;  // closed and forgotten: nothing more to do
        size_t length = 0;
        const engine::UdpReceiveResult got = sm_objUDPClient->receive(buffer, length, from);
        if (got == engine::UdpReceiveResult::TooLong) {
            ++sm_counters.malformed;
        } else if (got == engine::UdpReceiveResult::Datagram && length > 0) {
            const std::string_view text(buffer.data(), length);
            if (!ReadMessage(text, sm_gameTypeName, record)) {
                ++sm_counters.malformed;
                scriptMisc::DebugLog("LAN: dropped a datagram with a malformed number from " + from.address);
            } else if (!record.m_isReady) {
                // Another game's: it would only be dropped at the next frame.
                ++sm_counters.otherGame;
            } else if (sm_lstReceivedMessages.size() >= MAX_PENDING_MESSAGES) {
                ++sm_counters.overflow;
            } else {
                // The game time of the latest frame, not the moment of arrival, so datagrams
                // received between two frames carry the same time.
                record.m_time = sm_time;
                record.m_ip = from.address;
                sm_lstReceivedMessages.push_back(record);
            }
        } else if (got == engine::UdpReceiveResult::Failed) {
            scriptMisc::DebugLog("LAN: the socket failed; searching stops receiving");
            return;
        }
        if (sm_mode != MODE_SEARCH)
            return;
    }
}

// Hosts are told apart by sender address alone, so one machine takes up one entry whatever port it
// announces. record may be moved from; the caller clears the queue afterwards.
void scriptLANSniffer::merge(ReceivedMessage& record) {
    const auto same = std::find_if(sm_lstServers.begin(), sm_lstServers.end(),
                                   [&](const ReceivedMessage& e) { return e.m_ip == record.m_ip; });
    if (same != sm_lstServers.end()) {
        // The newest datagram speaks for the host: a match that filled up or moved port shows so.
        if (same->m_time <= record.m_time)
            *same = std::move(record);
        return;
    }
    // Reached just for addresses not yet listed, so known hosts keep being updated when the list
    // is full.
    if (sm_lstServers.size() >= MAX_SERVERS) {
        ++sm_counters.hostsRefused;
        return;
    }
    sm_lstServers.push_back(std::move(record));
}

// The caller holds sm_lock and has checked that the socket exists; neither is tested again here.
void scriptLANSniffer::sendDatagram() {
    LanDatagramFields f;
    f.m_gameTypeName = sm_gameTypeName;
    f.m_gameName = sm_gameName;
    f.m_connectedPlayers = sm_connectedPlayers;
    f.m_playerLimit = sm_playerLimit;
    f.m_comment = sm_comment;
    f.m_serverPort = sm_serverPort;
    const std::string datagram = LanDatagram::Make(f);
    if (!sm_objUDPClient->sendTo(sm_broadcastAddress, static_cast<uint16_t>(sm_snifferClientPort), datagram))
        scriptMisc::DebugLog("LAN: could not send to " + sm_broadcastAddress + ":" +
                             std::to_string(sm_snifferClientPort));
}

// Stores the time even when idle, because starting to host and the receive thread both read
// sm_time.
void scriptLANSniffer::ROVOD_Frame(double time) {
    sm_time = time;
    if (sm_mode == MODE_IDLE)
        return;
    std::lock_guard lock(sm_lock);
    if (sm_mode == MODE_SEARCH) {
        for (ReceivedMessage& record : sm_lstReceivedMessages)
            if (record.m_isReady)
                merge(record);
        // Expiry runs after merging, so a host whose fresh datagram was waiting is renewed first.
        // Last heard at 10.0 with a life of 5.0, it is still listed at 15.0 and goes at the first
        // frame after that.
        std::erase_if(sm_lstServers,
                      [&](const ReceivedMessage& e) { return e.m_time + sm_timeServersLive < time; });
        sm_lstReceivedMessages.clear();
    } else if (sm_mode == MODE_HOST && sm_objUDPClient) {
        if (time >= sm_timeLastMessageSent + sm_intervalMessageSending) {
            // Set to the actual time rather than the due time, so a long stall is followed by one
            // datagram and not a burst to catch up.
            sm_timeLastMessageSent = time;
            sendDatagram();
        }
    }
}

// Reads sm_lstServers without the lock, which holds because only the main thread changes it. Hosts
// left out here stay in the list and can reappear once a slot frees up.
std::vector<HostEntry> scriptLANSniffer::ROVOD_GetGamesList(const MatchFilterOptions& ours) {
    std::vector<HostEntry> list;
    for (const ReceivedMessage& e : sm_lstServers) {
        if (e.m_connectedPlayers >= e.m_playerLimit)
            continue;
        if (!scriptHostComment::ROVOD_AreMatchFilterOptionsOk(e.m_comment, ours))
            continue;
        // m_useNat keeps its default of false, as a host heard on the local network is joined at
        // its own address.
        HostEntry h;
        h.m_comment = e.m_comment;
        h.m_connectedPlayers = e.m_connectedPlayers;
        h.m_gameName = e.m_gameName;
        h.m_ip = {e.m_ip};
        h.m_playerLimit = e.m_playerLimit;
        h.m_port = e.m_serverPort;
        list.push_back(std::move(h));
    }
    return list;
}

void scriptLANSniffer::awake() {
    // A later copy, such as one from a reloaded scene, removes its own game object and leaves the
    // first in charge.
    if (sm_this && sm_this != this) {
        engine().destroy(&gameObject());
        return;
    }
    sm_this = this;
    engine().dontDestroyOnLoad(gameObject());
}

void scriptLANSniffer::update() {
    if (sm_this == this)
        ROVOD_Frame(engine().clock().time);
}

// A surplus copy being destroyed must not end the hosting or searching of the registered object,
// so it leaves before touching the shared state.
void scriptLANSniffer::onDestroy() {
    if (sm_this != this)
        return;
    if (sm_mode == MODE_HOST)
        ROVOD_EndBroadcasting();
    else if (sm_mode == MODE_SEARCH)
        ROVOD_EndSearching();
    sm_this = nullptr;
}
