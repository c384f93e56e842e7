#pragma once
// The connectivity test's and the NAT facilitator's datagrams, text on UDP.
//
// Connectivity test:
//   client -> tester   "CWTEST 1 <nonce> <echo|game> <gamePort> <addr>,<addr>,..."
//   tester -> client   "CWPROBE <nonce>"            (from another port, to <seen address>:<gamePort>)
//   client -> tester   "CWPROBEOK <nonce>"          (echo mode: the probe got through)
//   tester -> client   "CWRESULT <nonce> <connectable|blocked|...>"
// In echo mode the client itself listens on its game port; in game mode a game server does and
// the tester knocks with the game's own handshake.
// A client the tester sees under an address that is not one of its own is behind a NAT:
//   tester -> client   "CWMAPPED <nonce> <mapPort>"
//   client -> tester   "CWMAP <nonce>"               (to <mapPort>, from the same socket)
//   tester -> client   "CWPROBE <nonce> port"        (from a port the client never sent to)
//   tester -> client   "CWPROBE <nonce> address"     (from the tester's second address, if any)
//   client -> tester   "CWPROBEOK <nonce> <port|address>"
//   tester -> client   "CWRESULT <nonce> <fullcone|addrcone|portcone|symmetric>"
// The NAT keeps the mapping or not (symmetric when the map port saw another source port), and
// lets in datagrams from strangers (full cone), from other ports of a known address
// (address-restricted) or only from the exact endpoint written to (port-restricted).
//
// NAT facilitator (on the tester's port; every sender is taken as the address the datagram
// came from, never as what it claims):
//   host -> facilitator    "CWNATREG 1 <gamePort> [<cookie>]"   from the host's game socket
//   facilitator -> host    "CWNATCOOKIE <gamePort> <cookie>"    (no or a stale cookie given)
//   facilitator -> host    "CWNATREGOK <gamePort> <seconds>"    (registered; repeat within seconds)
//   client -> facilitator  "CWNATJOIN 1 <nonce> <hostAddress> <hostGamePort>" from its game socket
//   facilitator -> client  "CWNATGO <nonce> <hostMappedAddress> <hostMappedPort>"
//   facilitator -> host    "CWNATPEER <clientMappedAddress> <clientMappedPort>"
//   facilitator -> client  "CWNATFAIL <nonce> <unknown|lost>"
//   both -> each other     "CWNATPUNCH"                         (opens the way through each NAT)
// The cookie is a keyed hash of the endpoint the registration came from: only a host that
// receives at that endpoint can register it.
#include <string>
#include <string_view>
#include <vector>

namespace engine::connectivity {

inline constexpr std::string_view TEST = "CWTEST";
inline constexpr std::string_view PROBE = "CWPROBE";
inline constexpr std::string_view PROBE_OK = "CWPROBEOK";
inline constexpr std::string_view RESULT = "CWRESULT";
inline constexpr std::string_view MAPPED = "CWMAPPED";
inline constexpr std::string_view MAP = "CWMAP";
inline constexpr std::string_view PROBE_PORT = "port";
inline constexpr std::string_view PROBE_ADDRESS = "address";

inline constexpr std::string_view CONNECTABLE = "connectable";
inline constexpr std::string_view BLOCKED = "blocked";
inline constexpr std::string_view BEHIND_NAT = "nat";  // no NAT detail could be had
inline constexpr std::string_view FULL_CONE = "fullcone";
inline constexpr std::string_view ADDRESS_CONE = "addrcone";
inline constexpr std::string_view PORT_CONE = "portcone";
inline constexpr std::string_view SYMMETRIC = "symmetric";

inline constexpr std::string_view NAT_REGISTER = "CWNATREG";
inline constexpr std::string_view NAT_COOKIE = "CWNATCOOKIE";
inline constexpr std::string_view NAT_REGISTERED = "CWNATREGOK";
inline constexpr std::string_view NAT_JOIN = "CWNATJOIN";
inline constexpr std::string_view NAT_GO = "CWNATGO";
inline constexpr std::string_view NAT_PEER = "CWNATPEER";
inline constexpr std::string_view NAT_FAIL = "CWNATFAIL";
inline constexpr std::string_view NAT_PUNCH = "CWNATPUNCH";
inline constexpr std::string_view NAT_UNKNOWN = "unknown";
inline constexpr std::string_view NAT_LOST = "lost";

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

// A port 1..65535 from its decimal text; 0 for anything else.
inline int PortOf(std::string_view text) {
    if (text.empty() || text.size() > 5)
        return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value <= 65535 ? value : 0;
}

}  // namespace engine::connectivity
