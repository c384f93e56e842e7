#pragma once
// The NAT facilitator: hosts behind a NAT keep a registration with it from their game socket,
// so it knows where their NAT maps that socket to; a client that wants to join such a host
// asks it, and both are told the other's mapped endpoint to send to at once (the datagrams
// each side sends open its own NAT for the other's).
//
// A registration is filed under the address its datagram came from, never under one it names,
// and only after the host has echoed a cookie sent to that endpoint: nobody registers for an
// address they cannot receive at. Thread-safe: the tester thread feeds it datagrams, the HTTP
// side asks whether a NAT host is registered before listing its match.
//
// With a share (several servers behind one Redis) every registration is also published there:
// a joiner asking this server for a host registered with another is told the host's mapped
// endpoint here, and the other server is left a notice to tell its host about the joiner. Only
// the server a host registered with ever sends to that host.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "master/redis_nat_share.h"

namespace master {

struct FacilitatorSettings {
    double keepAliveSeconds = 10.0;  // what hosts are asked for
    double lostSeconds = 25.0;       // a host silent this long is reported lost to joiners
    double expirySeconds = 60.0;     // and forgotten after this long
};

class NatFacilitator {
public:
    using Send = std::function<void(const std::string& address, uint16_t port, std::string_view text)>;

    // share: none for a server on its own; it must outlive the facilitator.
    explicit NatFacilitator(FacilitatorSettings settings = {}, RedisNatShare* share = nullptr);

    // A datagram with these words from that endpoint; false when it is not the facilitator's.
    bool onDatagram(const std::string& address, uint16_t port, const std::vector<std::string_view>& words,
                    double now, const Send& send);
    // Whether a host at that address keeps a live registration for that game port.
    // Here or, with a share, with any server behind it.
    bool isRegistered(const std::string& address, int gamePort, double now) const;
    void expire(double now);
    // Another server's notice of a joiner for a host registered here: the host is told, from
    // this facilitator, only while it keeps that registration with that mapped port.
    void onPeerNotice(const PeerNotice& notice, double now, const Send& send);

private:
    struct Registration {
        uint16_t mappedPort = 0;
        double lastSeen = 0.0;
    };
    using Key = std::pair<std::string, int>;  // the host's real address, its game port
    std::string cookie(const std::string& address, uint16_t port, int gamePort, long long bucket) const;
    void onRegister(const std::string& address, uint16_t port, const std::vector<std::string_view>& w,
                    double now, const Send& send);
    void onJoin(const std::string& address, uint16_t port, const std::vector<std::string_view>& w, double now,
                const Send& send);
    // A join for a host not live here: through another server of the share. False when the
    // share knows of no live registration either (`known`: it knows of one, silent too long).
    bool joinThroughShare(const std::string& address, uint16_t port, const std::string& nonce,
                          const std::string& hostAddress, int hostPort, bool& known, bool& reachable,
                          const Send& send);

    FacilitatorSettings m_settings;
    RedisNatShare* m_share = nullptr;
    std::string m_secret;  // random per process: cookies from another run are worthless
    mutable std::mutex m_mutex;
    std::map<Key, Registration> m_hosts;
    static constexpr size_t MAX_HOSTS = 100000;
};

}  // namespace master
