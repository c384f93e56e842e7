#pragma once
// Whether a game server answers on host:port: an ENet connection handshake that is ended at
// once. The server's network layer sees a transport connection that never introduces itself
// and drops it; no player joins.
#include <cstdint>
#include <string>

namespace engine {

// Blocks the calling thread for at most timeoutSeconds.
bool ProbeGamePort(const std::string& host, uint16_t port, double timeoutSeconds);

}  // namespace engine
