#pragma once
// A network match started from the command line, through the lobby. The host serves the local
// match settings and opens its lobby, which starts the match once --wait-clients clients are
// in (or, auto-hosting, when it is full or a player says GOGO); a client connects and opens its
// lobby, which takes the match and follows the host into it. Each device flies one pilot; the
// host also flies the AI pilots --ai asked for, roster entries of its own device (local index 1
// and up) that every client sees like any remote ship.
//
// The game calls, in this order: MakeTransport when it builds its network, begin() once at
// start, step() after each network poll, and holdFrameRate() once per drawn frame: devices of
// one match keep to the same pace of game time even when they run without a window.
#include <chrono>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "screens/script_wait_screen_manager.h"

namespace engine {
class Engine;
class GameObject;
class InProcessHub;
class Network;
class Transport;
}  // namespace engine

namespace app {

class NatConnect;

// The AI pilots a host flies beside `clients` clients when `asked` for: as many as the player
// limit leaves room for, at most three.
int HostAiPilots(int asked, int clients);

// ENet for network play and the menus (which can host or join one), otherwise a transport of
// the in-process hub (a quick-start local match).
std::unique_ptr<engine::Transport> MakeTransport(const AppOptions& options, engine::InProcessHub& hub);

class NetworkStart {
public:
    NetworkStart(const AppOptions& options, engine::Engine& engine, engine::Network& network,
                 engine::Transport& transport);
    ~NetworkStart();
    NetworkStart(const NetworkStart&) = delete;
    NetworkStart& operator=(const NetworkStart&) = delete;

    // The host's server, or the client's connection attempt; false with the reason in error.
    bool begin(std::string& error);
    // False once the start has failed (nobody came, the host could not be reached, the host
    // went away before the match started) or a client lost its host mid-match, with the reason
    // in error.
    bool step(std::string& error);
    bool matchStarted() const;
    // Sleeps what is left of this frame's share of real time.
    void holdFrameRate();
    // The host, its match over: keeps the connections served until every client has left (they
    // leave as their results show) or `seconds` have passed, so that its last calls reach them
    // even over a lossy link instead of a closed connection.
    void letClientsLeave(double seconds);

    struct Link;  // the long-lived object that takes the start calls

private:
    // --publish: the running server advertised; false (with the reason) when that way is not there.
    bool publish(int port, std::string& error);
    // The local network's datagram: players and limit with the host's AI pilots.
    void updateLanCount();
    void reportListing();
    std::unique_ptr<NatConnect> makeNatConnect();
    bool hostThroughNat(std::string& error);
    void followConnectivityVerdict();

    AppOptions m_options;
    engine::Engine& m_engine;
    engine::Network& m_network;
    engine::Transport& m_transport;
    engine::GameObject* m_object = nullptr;
    Link* m_link = nullptr;
    LobbyAutomation m_automation;
    std::unique_ptr<NatConnect> m_nat;  // the connect step, and a NAT host's facilitator registration
    bool m_published = false;
    int m_hostPort = 0;
    int m_failuresReported = 0;
    bool m_listedReported = false;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_nextFrame;
};

}  // namespace app
