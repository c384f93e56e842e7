#pragma once
// Values that travel in remote calls and state records, and the identities of the network
// layer: a device's network player and a replicated object's view identifier.
#include <compare>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// A device in a network session. The server is player 0; clients get 1, 2, ... in the order
// they connect. The text form ("0", "1", ...) is the game's player identifier.
struct NetworkPlayer {
    int32_t id = -1;  // -1: no player (not connected)
    constexpr bool isValid() const { return id >= 0; }
    std::string toString() const { return std::to_string(id); }
    constexpr auto operator<=>(const NetworkPlayer&) const = default;
};

inline constexpr NetworkPlayer kServerPlayer{0};

// A replicated object's identity: the player that allocated it and a number unique for that
// player. Zero number: no view. Objects that every device builds with its scene (the match
// controller, the lobby) use scene view ids: the same number on every device, owned by the
// server, never handed out by allocation.
struct NetworkViewId {
    static constexpr uint32_t kSceneBit = 0x80000000u;

    NetworkPlayer owner;
    uint32_t number = 0;
    constexpr bool isValid() const { return number != 0; }
    constexpr bool isSceneView() const { return (number & kSceneBit) != 0; }
    constexpr auto operator<=>(const NetworkViewId&) const = default;

    // Scene view n (1 .. 2^31-1).
    static constexpr NetworkViewId scene(uint32_t n) { return {kServerPlayer, kSceneBit | n}; }
};

using Bytes = std::vector<uint8_t>;

// One argument of a remote call, or one field of a state record.
using NetValue = std::variant<bool, int32_t, float, std::string, Vec3, Bytes, NetworkPlayer, NetworkViewId>;
using NetArgs = std::vector<NetValue>;

// Who runs a remote call. "All" includes the sender, which runs it at once (a client whose
// server orders calls runs it when it comes back, see NetworkConfig::serverOrdersCalls); the
// buffered modes are also kept by the server and replayed, in order, to devices that connect
// later.
enum class RpcMode : uint8_t { All, Others, Server, AllBuffered, OthersBuffered };

enum class NetworkPeerType : uint8_t { Disconnected, Server, Client, Connecting };

// Limits that every packet is checked against, on sending and on receiving. A match data
// call carries three level strings as byte arguments, so a packet must hold three of the
// largest byte arguments.
inline constexpr size_t kMaxRpcNameBytes = 64;
inline constexpr size_t kMaxRpcArgs = 32;
inline constexpr size_t kMaxStateValues = 64;
inline constexpr size_t kMaxStringBytes = 64 * 1024;
inline constexpr size_t kMaxBytesArgument = 256 * 1024;
inline constexpr size_t kMaxPacketBytes = 1024 * 1024;

}  // namespace engine
