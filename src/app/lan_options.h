#pragma once
// The command-line settings of LAN discovery: where a host broadcasts and on which ports, so
// that scripts and tests on one machine can use 127.0.0.1 and ports of their own.
#include <string>

namespace CLI {
class App;
}

namespace app {

struct LanOptions {
    std::string broadcastAddress;  // --lan-broadcast; empty: the setting (255.255.255.255)
    int port = -1;                 // --lan-port: where listeners listen and hosts send; -1: 22043
    int hostPort = -1;             // --lan-host-port: a host's own port (0: any free one); -1: 22044
};

void addLanOptions(CLI::App& cli, LanOptions& options);

}  // namespace app
