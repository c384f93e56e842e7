#pragma once
// One registered match as the master server host list (or LAN discovery) gives it.
#include <string>
#include <vector>

namespace engine {

struct HostData {
    std::vector<std::string> ip;  // the first address is the one to use
    int port = 0;
    std::string gameType;
    std::string gameName;  // the match name
    std::string comment;   // the host comment
    int connectedPlayers = 0;
    int playerLimit = 0;
    bool useNat = false;
    std::string country;  // as the master server sees the host; "00" when unknown
};

}  // namespace engine
