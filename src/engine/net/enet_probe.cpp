/*
 * Tests whether a server answers by starting an ENet connection from a temporary one-peer host and
 * servicing it until the handshake completes, fails or runs out of time; the host is destroyed
 * before the result is returned.
 */
#include "engine/net/enet_probe.h"

#include <enet/enet.h>

#include <chrono>
#include <mutex>

namespace engine {

bool ProbeGamePort(const std::string& host, uint16_t port, double timeoutSeconds) {
    static std::once_flag started;
    static bool ready = false;
    // Runs once per process, even when several threads probe together; a failed start is
    // remembered, so every later call returns false.
    std::call_once(started, [] { ready = enet_initialize() == 0; });
    if (!ready)
        return false;
    ENetAddress address{};
    // Parses a numeric address only: a host name returns false here instead of starting a look-up.
    if (enet_address_set_host_ip(&address, host.c_str()) != 0)
        return false;
    address.port = port;
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!client)
        return false;
    bool answered = false;
    if (ENetPeer* peer = enet_host_connect(client, &address, 2, 0)) {
        using clock = std::chrono::steady_clock;
        const auto deadline = clock::now() + std::chrono::duration_cast<clock::duration>(
                                                 std::chrono::duration<double>(timeoutSeconds));
        ENetEvent event;
        while (!answered && clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
            // Slices of 1 to 50 ms: with 120 ms left it waits up to 50; with 0.4 ms left the count
            // truncates to 0 and is raised to 1.
            const int wait = static_cast<int>(std::min<long long>(left.count(), 50));
            const int rc = enet_host_service(client, &event, static_cast<enet_uint32>(wait < 1 ? 1 : wait));
            if (rc < 0)
                break;
            if (rc > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
                answered = true;
            else if (rc > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            else if (rc > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT)
                break;
        }
        // Tell the server at once, so it does not hold the slot until a time-out.
        enet_peer_disconnect_now(peer, 0);
        enet_host_flush(client);
    }
    enet_host_destroy(client);
    return answered;
}

}  // namespace engine
