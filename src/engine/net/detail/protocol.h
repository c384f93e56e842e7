#pragma once
// The packets that devices exchange, and their encoders and decoders. A packet starts with its
// type byte. Every decoder checks bounds, limits and that nothing is left over; any failure
// makes the whole packet invalid. The same functions serve every transport.
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/net/connection_error.h"
#include "engine/net/net_types.h"

namespace engine::detail {

inline constexpr uint32_t kProtocolMagic = 0x57564143u;  // "CAVW"
inline constexpr uint16_t kProtocolVersion = 2;

enum class PacketType : uint8_t {
    Hello = 1,             // client -> server: I speak this protocol
    Welcome,               // server -> client: you are this player; my clock
    Refuse,                // server -> client: why you cannot join
    Ping,                  // client -> server: my clock
    Pong,                  // server -> client: your clock back, and mine
    Rpc,                   // a remote call
    State,                 // a view's state record
    Destroy,               // a networked object ends
    DestroyPlayerObjects,  // server -> client: every object of that player ends
};

// Rpc addressing on the wire: the call modes plus "one device".
// The first five are the RpcModes. A client whose calls "to all" are ordered by the server sends
// them as AllEchoed: the server runs and relays them, back to the sender too.
enum class RpcTarget : uint8_t {
    All,
    Others,
    Server,
    AllBuffered,
    OthersBuffered,
    Player,
    AllEchoed,
    AllBufferedEchoed,
    Count
};

inline RpcTarget toTarget(RpcMode mode) {
    return static_cast<RpcTarget>(mode);
}
inline bool isBuffered(RpcTarget t) {
    return t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered || t == RpcTarget::AllBufferedEchoed;
}

struct HelloPacket {
    uint32_t magic = kProtocolMagic;
    uint16_t version = kProtocolVersion;
};
struct WelcomePacket {
    NetworkPlayer player;
    double serverTime = 0.0;
};
struct RefusePacket {
    ConnectionError error = ConnectionError::ConnectionFailed;
};
struct PingPacket {
    double clientTime = 0.0;
};
struct PongPacket {
    double clientTime = 0.0;
    double serverTime = 0.0;
};
struct RpcHeader {
    NetworkPlayer sender;  // the device that made the call (checked by the server)
    double timestamp = 0.0;
    NetworkViewId view;
    RpcTarget target = RpcTarget::All;
    NetworkPlayer targetPlayer;  // RpcTarget::Player only
    std::string_view name;       // points into the packet (decoding) or the caller's text (encoding)
};
struct StateHeader {
    NetworkViewId view;  // its owner is the claimed sender
    double timestamp = 0.0;
    uint32_t sequence = 0;  // per view, rising; older records are dropped
};
struct DestroyPacket {
    NetworkPlayer sender;
    NetworkViewId view;
};
struct DestroyPlayerObjectsPacket {
    NetworkPlayer sender;
    NetworkPlayer player;
};

// The type of a packet that is at least one byte long and names a known type; else none.
std::optional<PacketType> packetType(std::span<const uint8_t> packet);

void encode(Bytes& out, const HelloPacket& p);
void encode(Bytes& out, const WelcomePacket& p);
void encode(Bytes& out, const RefusePacket& p);
void encode(Bytes& out, const PingPacket& p);
void encode(Bytes& out, const PongPacket& p);
void encode(Bytes& out, const DestroyPacket& p);
void encode(Bytes& out, const DestroyPlayerObjectsPacket& p);
// False (out unspecified) when the call breaks a limit: name length, argument count, a value
// refused by checkValue, or the packet size.
bool encodeRpc(Bytes& out, const RpcHeader& header, std::span<const NetValue> args);
bool encodeState(Bytes& out, const StateHeader& header, std::span<const NetValue> values);

bool decode(std::span<const uint8_t> in, HelloPacket& p);
bool decode(std::span<const uint8_t> in, WelcomePacket& p);
bool decode(std::span<const uint8_t> in, RefusePacket& p);
bool decode(std::span<const uint8_t> in, PingPacket& p);
bool decode(std::span<const uint8_t> in, PongPacket& p);
bool decode(std::span<const uint8_t> in, DestroyPacket& p);
bool decode(std::span<const uint8_t> in, DestroyPlayerObjectsPacket& p);
bool decodeRpc(std::span<const uint8_t> in, RpcHeader& header, NetArgs& args);
// A state record travels in its compact form (see writeCompactValue), its time as milliseconds
// of the network clock modulo 2^24 (4.6 hours): the receiver puts it back next to its own
// network time, which is never that far off. The sequence number travels too.
bool decodeState(std::span<const uint8_t> in, StateHeader& header, NetArgs& values,
                 double referenceTime = 0.0);
inline constexpr uint32_t kStateTimePeriodMs = 1u << 24;
uint32_t wrappedStateMillis(double timestamp);
// The time nearest referenceTime that has these wrapped milliseconds.
double unwrapStateTime(uint32_t wrappedMs, double referenceTime);

}  // namespace engine::detail
