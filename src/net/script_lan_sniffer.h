#pragma once
// LAN discovery: a host broadcasts a short datagram (LanDatagram) once a second; devices that
// search listen for them and list the hosts they hear. One object per process, kept across
// scenes, in one of three modes. The network manager starts and stops hosting; the join screen
// starts and stops searching and reads the list.
//
// Threads: searching receives on a worker thread of its own, which hands each datagram over
// through sm_lock; the per-frame step merges them into the host list on the main thread. The
// socket is only used and only closed under sm_lock, so a receive never meets a closed socket.
//
// Bounds, so that a flood cannot stall the game: at most MAX_PENDING_MESSAGES datagrams wait
// for a frame (the rest are dropped and counted) and the list holds at most MAX_SERVERS hosts.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/script_host_comment.h"
#include "engine/core/component.h"
#include "engine/net/udp_socket.h"
#include "net/host_entry.h"

namespace engine {
class UdpReceiveWaiter;
}

// What LAN discovery threw away, for tests and diagnostics.
struct LanSnifferCounters {
    std::atomic<uint64_t> malformed{0};     // a number field that is not a decimal integer, or too long
    std::atomic<uint64_t> otherGame{0};     // another game type name
    std::atomic<uint64_t> overflow{0};      // too many waiting for the frame
    std::atomic<uint64_t> hostsRefused{0};  // a new host while the list was full
};

class scriptLANSniffer : public engine::Component {
public:
    static constexpr int MODE_IDLE = 0;
    static constexpr int MODE_SEARCH = 1;
    static constexpr int MODE_HOST = 2;

    static constexpr int SNIFFER_CLIENT_PORT = 22043;  // listeners receive here; hosts send to it
    static constexpr int SNIFFER_SERVER_PORT = 22044;  // a host's own port
    static constexpr std::string_view DEFAULT_BROADCAST_ADDRESS = "255.255.255.255";

    static constexpr size_t MAX_SERVERS = 64;
    static constexpr size_t MAX_PENDING_MESSAGES = 256;
    static constexpr size_t MAX_DATAGRAM_BYTES = 1024;

    // One datagram heard, and (in sm_lstServers) one host.
    struct ReceivedMessage {
        double m_time = 0.0;  // sm_time when it was received
        std::string m_ip;     // the sender's address, dotted
        int m_serverPort = 0;
        bool m_isReady = false;  // it carried the expected game type name
        std::string m_gameName;
        int m_connectedPlayers = 0;
        int m_playerLimit = 0;
        std::string m_comment;

        bool operator==(const ReceivedMessage&) const = default;
    };

    // --- settings: where a host sends and where listeners listen. Tests point them at
    // 127.0.0.1 and at ports of their own (0 for the host's: any free one).
    static inline std::string sm_broadcastAddress{DEFAULT_BROADCAST_ADDRESS};
    static inline int sm_snifferClientPort = SNIFFER_CLIENT_PORT;
    static inline int sm_snifferServerPort = SNIFFER_SERVER_PORT;

    // --- state
    static inline std::atomic<int> sm_mode{MODE_IDLE};
    static inline double sm_timeLastMessageSent = 0.0;
    static inline double sm_intervalMessageSending = 1.0;
    static inline std::unique_ptr<engine::UdpSocket> sm_objUDPClient;   // guarded by sm_lock
    static inline std::vector<ReceivedMessage> sm_lstReceivedMessages;  // guarded by sm_lock
    static inline std::vector<ReceivedMessage> sm_lstServers;           // main thread only
    static inline std::atomic<double> sm_time{0.0};
    static inline std::mutex sm_lock;
    static inline int sm_connectedPlayers = 0;
    static inline int sm_playerLimit = 0;
    static inline int sm_serverPort = 0;
    static inline std::string sm_comment = "HI";
    static inline std::string sm_gameName = "N/A";
    static inline std::string sm_gameTypeName = "?";
    static inline LanSnifferCounters sm_counters;

    static inline scriptLANSniffer* sm_this = nullptr;

    // A host that has gone silent this long leaves the list.
    double sm_timeServersLive = 5.0;

    // --- operations (main thread)

    // Hosting: the first datagram goes out one interval from now. False (staying idle, with
    // the reason in the diagnostic log and in error) when the port cannot be bound.
    static bool ROVOD_StartBroadcasting(std::string_view gameTypeName, std::string_view gameName,
                                        std::string_view comment, int serverPort);
    static bool ROVOD_StartBroadcasting(std::string_view gameTypeName, std::string_view gameName,
                                        std::string_view comment, int serverPort, std::string& error);
    static void ROVOD_EndBroadcasting();
    // Searching empties the host list. False, staying idle, when the port cannot be bound.
    static bool ROVOD_StartSearching(std::string_view gameTypeName);
    static bool ROVOD_StartSearching(std::string_view gameTypeName, std::string& error);
    static void ROVOD_EndSearching();
    static void ROVOD_UpdatePlayerCount(int connectedPlayers, int playerLimit);
    // The joinable hosts: not full, and passing the filter check against this device's own
    // country, operating system and filter settings.
    static std::vector<HostEntry> ROVOD_GetGamesList(const MatchFilterOptions& ours);

    // The per-frame work at game time `time`; update() calls it with the engine's clock.
    void ROVOD_Frame(double time);

    // The record a datagram makes, read the way the receive thread reads it. False when a
    // number field is not a decimal integer.
    static bool ReadMessage(std::string_view text, std::string_view gameTypeName, ReceivedMessage& out);

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    static bool openSocket(int port, bool shareAddress, std::string& error);
    static void closeSocket();
    static void receiveLoop(engine::UdpReceiveWaiter* waiter);
    static void merge(ReceivedMessage& record);
    static void sendDatagram();
};
