#pragma once
// The connectivity test's datagrams, text on UDP:
//   client -> tester   "CWTEST 1 <nonce> <echo|game> <gamePort> <addr>,<addr>,..."
//   tester -> client   "CWPROBE <nonce>"            (from another port, to <seen address>:<gamePort>)
//   client -> tester   "CWPROBEOK <nonce>"          (echo mode: the probe got through)
//   tester -> client   "CWRESULT <nonce> <connectable|blocked|nat>"
// In echo mode the client itself listens on its game port; in game mode a game server does and
// the tester knocks with the game's own handshake.
#include <string>
#include <string_view>
#include <vector>

namespace engine::connectivity {

inline constexpr std::string_view TEST = "CWTEST";
inline constexpr std::string_view PROBE = "CWPROBE";
inline constexpr std::string_view PROBE_OK = "CWPROBEOK";
inline constexpr std::string_view RESULT = "CWRESULT";
inline constexpr std::string_view CONNECTABLE = "connectable";
inline constexpr std::string_view BLOCKED = "blocked";
inline constexpr std::string_view BEHIND_NAT = "nat";
inline constexpr size_t MAX_DATAGRAM = 1200;

// The words of a datagram (split at single spaces).
inline std::vector<std::string_view> Words(std::string_view datagram) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= datagram.size()) {
        const size_t end = datagram.find(' ', start);
        out.push_back(
            datagram.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return out;
}

}  // namespace engine::connectivity
