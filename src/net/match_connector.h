#pragma once
// How the menus reach a match on another machine. The game provides one as an engine service
// when it plays over sockets: it joins a host listed as using NAT through the facilitator, and
// keeps a host behind a NAT registered with it. Without one (several devices in one process),
// the menus call the network layer directly.
#include <string>

#include "engine/net/connection_error.h"

class MatchConnector {
public:
    virtual ~MatchConnector() = default;
    // Starts joining address:port; None when the attempt is under way.
    virtual engine::ConnectionError join(const std::string& address, int port, bool useNat) = 0;
    // The server just started on port sits behind a NAT: reachable through the facilitator.
    virtual engine::ConnectionError hostThroughNat(int port) = 0;
    // Why the last join failed once the lobby had opened for it (it then goes back to the join
    // screen), None when it did not; cleared by the call.
    virtual engine::ConnectionError takeJoinFailure() = 0;
};
