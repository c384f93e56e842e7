#pragma once
// What a game host's post to the JSON host list asks for, read and checked before anything
// touches the host list: pure functions of the form fields and the address the request came
// from, so that every refusal is decided (and tested, and fuzzed) in one place. The game-port
// probe and the country lookup come after, in the route.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "master/host_store.h"

namespace master {

using HostFormFields = std::vector<std::pair<std::string, std::string>>;

inline constexpr size_t kMaxGameTypeBytes = 64;
inline constexpr size_t kMaxMatchNameBytes = 64;
inline constexpr size_t kMaxCommentBytes = 256;
inline constexpr size_t kMaxTokenBytes = 128;  // tokens are 32 hex digits; longer is not one
inline constexpr int kMaxListedPlayers = 64;

// A refusal's HTTP status and reason (the "error" of the answer); status 0: accepted.
struct HostRequestRefusal {
    int status = 0;
    std::string reason;
    bool refused() const { return status != 0; }
};

struct RegistrationRequest {
    HostRequestRefusal refusal;
    HostRecord record;  // gameType, name, comment, address, port, players, limit, useNat
};

// Heartbeats and unregisters name a registration and prove they own it.
struct OwnedRequest {
    HostRequestRefusal refusal;
    uint64_t id = 0;
    std::string token;
    std::string address;
    int players = -1;  // heartbeat only; -1: not given, the listed count stays
};

RegistrationRequest ReadRegistration(const HostFormFields& fields, const std::string& remoteAddress);
OwnedRequest ReadHeartbeat(const HostFormFields& fields, const std::string& remoteAddress);
OwnedRequest ReadUnregister(const HostFormFields& fields, const std::string& remoteAddress);

// Four decimal parts 0..255 without leading zeros, nothing else.
bool IsIpv4Literal(const std::string& address);

}  // namespace master
