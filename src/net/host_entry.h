#pragma once
// One match the join screen can list: from the master server's host list or heard by LAN
// discovery.
#include <string>
#include <vector>

struct HostEntry {
    std::vector<std::string> m_ip;  // addresses of the host; the first is the one to connect to
    int m_port = 0;                 // the game server's port
    std::string m_gameName;         // the match name
    std::string m_comment;          // the host comment (five "^"-separated fields)
    int m_connectedPlayers = 0;
    int m_playerLimit = 0;
    bool m_useNat = false;  // the host is reached through NAT punch-through

    bool operator==(const HostEntry&) const = default;
};
